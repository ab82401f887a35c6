// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview page through its widgets: paging, zoom and its memory, printing and export.

#include "printing_fixture.h"

#include "printing/alignment_dialog.h"
#include "printing/blank_or_data_page.h"
#include "printing/preview_area.h"
#include "printing/printer_alignment.h"
#include "printing/preview_page.h"
#include "printing/print_rows.h"
#include "platform/settings.h"
#include "report/definition.h"
#include "report/exporters.h"
#include "support/recording_page_host.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <optional>

namespace printing::test {

namespace {

// The id under which SetUp stores the template row and which the recording host starts with as its
// current template; NoPageWithoutItsTemplate switches the host to an unknown id and then back to
// this one.
const QString kTemplateId = QStringLiteral("94DE7D7EFBEE49BF88574FA8D07A7C5C");

// The page with its two dialogs answered from the test.
class ScriptedPreview : public TfrmPreview {
public:
    using TfrmPreview::TfrmPreview;

    // Print dialog: what the printer held when it opened, then the answer.
    struct PrinterState {
        // What the page preset before the dialog opened: the tests expect the whole run (1 to the
        // page count) and one copy on every opening, even after a run with a range and several
        // copies.
        int fromPage = 0, toPage = 0, copies = 0;
        QString docName;
        // Orientation and page size come from the definition's page settings, so a landscape
        // template must reach the printer as landscape.
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        QPageSize pageSize;
    };
    // Stays empty until the print dialog has been reached at least once, so a test can tell a
    // print that was stopped earlier (a declined or refused error question) from one that got to
    // the dialog.
    std::optional<PrinterState> seen;
    // Any other value accepts the dialog and sends the job to a PDF at that path, which
    // pdfPageCount can read back.
    QString printTo;           // empty: the dialog is cancelled
    int printFrom = 0, printUntil = 0;  // a page range, or 0 for all
    // These answers stay set across clicks and only reach the printer when the dialog is accepted;
    // a cancelled dialog ignores them.
    int copies = 1;
    bool collate = false;

    // The export dialog's answer as the next click will see it; reset() makes that click a cancel,
    // after which the page shows nothing and writes nothing.
    std::optional<ExportChoice> exportChoice;
    // Folders the page asked to open after an export, kept here so that no file manager is
    // started; tests check for emptiness or compare the last entry.
    QStringList openedFolders;

protected:
    void openFolder(const QString& folder) override { openedFolders << folder; }
    // The printer state is taken before the cancel check, so a cancelled dialog still shows what
    // was preset. On accept the answers go to the printer; for example printFrom 2, printUntil 3,
    // copies 2 and collate give 2 pages × 2 copies = 4 PDF pages.
    bool execPrintDialog(QPrinter& printer) override
    {
        seen = PrinterState{printer.fromPage(), printer.toPage(), printer.copyCount(), printer.docName(),
                            printer.pageLayout().orientation(), printer.pageLayout().pageSize()};
        if (printTo.isEmpty())
            return false;
        // PDF output lets the run go ahead without a real printer and gives a file whose pages can
        // be counted.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        // Only a positive printFrom sets a page range; with 0 the range the page preset is left
        // unchanged, which is how the whole run gets printed.
        if (printFrom > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(printFrom, printUntil);
        }
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        return true;
    }

    // Hands back the scripted choice as it is, with no dialog shown.
    std::optional<ExportChoice> execExportDialog() override { return exportChoice; }

public:
    // Called with the live alignment dialog so that a test can type into its widgets and press its
    // buttons; when it is unset the dialog is left as it opened.
    std::function<void(TfrmAlignment&)> onAlignment;
    // Output file for "Print Alignment Test"; an empty path declines the printer choice.
    QString alignmentTestTo;

protected:
    // Same contract as execPrintDialog: an empty path cancels, and otherwise the output is PDF, so
    // a test can check that exactly one sheet was printed.
    bool execAlignmentTestPrinter(QPrinter& printer) override
    {
        if (alignmentTestTo.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(alignmentTestTo);
        return true;
    }

    // Runs the test's script in place of waiting for the user; the script's own button click then
    // decides between Ok and Cancel.
    void execAlignmentDialog(TfrmAlignment& dialog) override
    {
        if (onAlignment)
            onAlignment(dialog);
    }
};

// Returns the whole file, or an empty array if it cannot be opened; the folder snapshots compare
// these contents, so a file that was replaced or emptied shows as changed.
QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a text of the page reads `text`.
bool pageShows(const report::Page& page, const QString& text)
{
    // Walks every band and item but compares only text items, and it needs an exact match, so
    // "1001" does not match "10011". The tests look for 1000 plus the page number because checks
    // start at 1001, one to a page.
    for (const auto& band : page.bands)
        for (const auto& item : band.items)
            if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == text)
                return true;
    return false;
}

// Pages of a PDF file, counted from its page objects.
int pdfPageCount(const QString& fileName)
{
    // An unreadable or missing file gives -1, which fails every page-count expectation in these
    // tests, since each expects at least one page.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    int count = 0;
    // Each match of "/Type /Page" is counted unless the next byte is 's'. The offset 11 is the
    // length of "/Type /Page", so "/Type /Pages" at offset 100 puts an 's' at 111 and is skipped
    // as the page tree. Only this exact spacing is matched. The next search starts at at + 1.
    for (qsizetype at = data.indexOf("/Type /Page"); at >= 0; at = data.indexOf("/Type /Page", at + 1))
        if (data.mid(at + 11, 1) != "s")
            ++count;
    return count;
}

class PreviewPageTest : public PrintingFixture {
protected:
    // The three settings groups are cleared so that a zoom, a per-printer offset or a start
    // position stored by an earlier test cannot change how a page opens.
    void SetUp() override
    {
        PrintingFixture::SetUp();
        QSettings().remove(QStringLiteral("Preview"));
        QSettings().remove(QStringLiteral("PrinterAlignment"));
        QSettings().remove(QStringLiteral("StartPosition"));
        // One check a page, from the shipped templates.
        definition = report::Definition::load(
            QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/check_on_top.json"));
        // Stores the template under kTemplateId with its JSON so that a lookup by id finds it.
        // openAgain passes the in-memory definition, so edits a test makes to it take effect
        // without rewriting this row.
        store::TableRows::insert(db, QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), kTemplateId},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Check on Top")},
                                  {QStringLiteral("Template"), definition.toJson()}});
    }

    // The same groups are removed again so that settings written during a test do not leak into
    // the next one.
    void TearDown() override
    {
        QSettings().remove(QStringLiteral("Preview"));
        QSettings().remove(QStringLiteral("PrinterAlignment"));
        QSettings().remove(QStringLiteral("StartPosition"));
    }

    // Blank checks: held to the MICR rules only, which a template without a MICR line meets.
    std::unique_ptr<ScriptedPreview> open(int checks)
    {
        // ConfigBlank selects blank checks; MakeBlankRows then adds `checks` rows numbered from
        // 1001. With one check to a page, page n shows 1000 + n.
        setConfig({{QStringLiteral("ConfigBlank"), true}});
        printing::PrintRows::MakeBlankRows(db, 1001, checks);
        return openAgain();
    }
    // Builds a fresh page from whatever rows and settings exist now. It is used to reopen after a
    // close, after changing `definition`, or to read stored settings. The fixed size keeps the
    // layout and scroll range the same on every run.
    std::unique_ptr<ScriptedPreview> openAgain()
    {
        auto page = std::make_unique<ScriptedPreview>(host, definition);
        page->resize(900, 700);
        return page;
    }

    // T defaults to QToolButton, the type of the toolbar lookups. A missing child is reported as a
    // failure under its name, but null is still returned, which is why several tests ASSERT on the
    // result before using it.
    template <typename T = QToolButton>
    static T* child(QWidget* page, const char* name)
    {
        T* w = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget* page, const char* name) { child(page, name)->click(); }
    static QString label(QWidget* page, const char* name) { return child<QLabel>(page, name)->text(); }
    static bool enabled(QWidget* page, const char* name) { return child(page, name)->isEnabled(); }

    // The definition pages are built from; tests change it before open or openAgain.
    report::Definition definition;
    // Records the host calls, help topics and message boxes. Answers queued with answerYes or
    // answerNo are used in order by the questions the page asks.
    testsupport::RecordingPageHost host{db, kTemplateId};
};

} // namespace

// Each hint is checked, and so is left-to-right order by x position.
TEST_F(PreviewPageTest, ToolbarInOrderWithItsHints)
{
    auto page = open(1);
    const struct {
        const char* name;
        const char* hint;
    } buttons[] = {
        {"btnBack", "Previous Step"}, {"btnPrint", "Print"},      {"btnExport", "Export"},
        {"btnFirst", "First"},        {"btnPrevious", "Previous"}, {"btnNextPage", "Next"},
        {"btnLast", "Last"},          {"btnZoomIn", "Zoom In"},    {"btnZoomOut", "Zoom Out"},
    };
    // The toolbar has to be shown so it is laid out; before that the x positions say nothing about
    // order.
    page->show();
    // -1 lets a first button at x = 0 pass the strictly-greater check.
    int lastX = -1;
    for (const auto& b : buttons) {
        QToolButton* button = child(page.get(), b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(b.hint)) << b.name;
        EXPECT_GT(button->x(), lastX) << b.name << " is out of order";
        lastX = button->x();
    }
    EXPECT_EQ(child(page.get(), "btnPrint")->statusTip(), QStringLiteral("Print Report"));
    EXPECT_EQ(child(page.get(), "btnNextPage")->statusTip(), QStringLiteral("Next Page"));
    EXPECT_TRUE(child(page.get(), "btnPrint")->isEnabled());
    EXPECT_TRUE(child(page.get(), "btnExport")->isEnabled());
    EXPECT_FALSE(child(page.get(), "btnHelp")->isVisible());
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Quillmere - Print Preview"));

    // Back leaves the preview through the host, which records the call by name.
    click(page.get(), "btnBack");
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("ShowCheckOptions")});
}

// With a single page Previous and Next turn off, while First and Last stay on; every click leaves
// the label at "1 of 1".
TEST_F(PreviewPageTest, OnePageDisablesPreviousAndNext)
{
    auto page = open(1);
    ASSERT_EQ(page->pageCount(), 1);
    EXPECT_EQ(label(page.get(), "lblPage"), QStringLiteral("1 of 1"));
    for (const char* name : {"btnFirst", "btnLast", "btnNextPage", "btnPrevious"}) {
        click(page.get(), name);
        EXPECT_EQ(label(page.get(), "lblPage"), QStringLiteral("1 of 1")) << name;
        EXPECT_FALSE(enabled(page.get(), "btnPrevious"));
        EXPECT_FALSE(enabled(page.get(), "btnNextPage"));
        EXPECT_TRUE(enabled(page.get(), "btnFirst"));
        EXPECT_TRUE(enabled(page.get(), "btnLast"));
    }
}

// Each step names the button clicked (none for the opening state) and the expected label and
// button states. Next on the last page and Previous on the first change nothing.
TEST_F(PreviewPageTest, SeveralPagesStepThroughWithTheirLabelAndButtons)
{
    auto page = open(3);
    ASSERT_EQ(page->pageCount(), 3);
    const auto* area = child<printing::PreviewArea>(page.get(), "QRPreview1");
    const struct {
        const char* click;
        const char* label;
        bool previous, next;
    } steps[] = {
        {nullptr, "1 of 3", false, true},
        {"btnNextPage", "2 of 3", true, true},
        {"btnNextPage", "3 of 3", true, false},
        {"btnNextPage", "3 of 3", true, false},
        {"btnPrevious", "2 of 3", true, true},
        {"btnFirst", "1 of 3", false, true},
        {"btnPrevious", "1 of 3", false, true},
        {"btnLast", "3 of 3", true, false},
    };
    for (const auto& s : steps) {
        if (s.click)
            click(page.get(), s.click);
        const QString what = QString::fromLatin1(s.click ? s.click : "opening");
        EXPECT_EQ(label(page.get(), "lblPage"), QString::fromLatin1(s.label)) << qPrintable(what);
        EXPECT_EQ(enabled(page.get(), "btnPrevious"), s.previous) << qPrintable(what);
        EXPECT_EQ(enabled(page.get(), "btnNextPage"), s.next) << qPrintable(what);
        // The area shows the page the label names, laid out again for it.
        ASSERT_NE(area->page(), nullptr);
        // The area must hold the same page object the preview reports, numbered as the label says
        // and showing that page's check number (1000 + page), which proves it was laid out again
        // and not only relabelled.
        EXPECT_EQ(area->page(), page->shownPage());
        EXPECT_EQ(area->page()->number, page->currentPage());
        EXPECT_TRUE(pageShows(*area->page(), QString::number(1000 + page->currentPage())));
    }
}

// The keys of a document viewer turn the pages from the preview area, and Ctrl+P prints.
TEST_F(PreviewPageTest, PageKeysStepThroughAndCtrlPPrints)
{
    auto page = open(3);
    page->show();
    // An active window is needed before key clicks reach the focus widget; opening is expected to
    // put the focus on the preview area itself.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    auto* area = child<printing::PreviewArea>(page.get(), "QRPreview1");
    EXPECT_EQ(QApplication::focusWidget(), area);
    const struct {
        QKeyCombination key;
        const char* label;
    } steps[] = {
        {Qt::Key_PageDown, "2 of 3"}, {Qt::Key_PageDown, "3 of 3"}, {Qt::Key_PageDown, "3 of 3"},
        {Qt::Key_PageUp, "2 of 3"},   {Qt::Key_Home, "1 of 3"},     {Qt::Key_End, "3 of 3"},
        {Qt::CTRL | Qt::Key_Home, "1 of 3"},
    };
    for (const auto& step : steps) {
        // Keys go to the area, not to the page, so the area must pass them on. Ctrl+Home acts like
        // Home, and PageDown on the last page stays there.
        QTest::keyClick(area, step.key.key(), step.key.keyboardModifiers());
        EXPECT_EQ(label(page.get(), "lblPage"), QString::fromLatin1(step.label)) << step.key.toCombined();
    }
    QTemporaryDir out;
    page->printTo = out.filePath(QStringLiteral("keys.pdf"));
    // Ctrl+P goes through execPrintDialog; printFrom is still 0, so all three pages go to the PDF.
    QTest::keyClick(area, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(page->seen);
    EXPECT_EQ(pdfPageCount(page->printTo), 3);
}

TEST_F(PreviewPageTest, EmptyPrintRowsStillMakeAPage)
{
    // The report prints when empty even though the template says otherwise.
    definition.page.printIfEmpty = false;
    // openAgain skips MakeBlankRows, so there are no rows to print, yet one page is still expected
    // even though printIfEmpty is false.
    auto page = openAgain();
    EXPECT_EQ(page->pageCount(), 1);
    EXPECT_EQ(label(page.get(), "lblPage"), QStringLiteral("1 of 1"));
}

TEST_F(PreviewPageTest, ZoomStepsByTwentyWithinTheAreaLimits)
{
    auto page = open(1);
    auto* area = child<printing::PreviewArea>(page.get(), "QRPreview1");
    EXPECT_EQ(label(page.get(), "lblZoom"), QStringLiteral("100%"));
    // Each Zoom Out takes 20 off: 100 → 80 → 60 → 40 → 20, and the fifth click stays at the lower
    // limit of 20.
    for (const char* expected : {"80%", "60%", "40%", "20%", "20%"}) {
        click(page.get(), "btnZoomOut");
        EXPECT_EQ(label(page.get(), "lblZoom"), QString::fromLatin1(expected));
    }
    EXPECT_EQ(area->zoom(), 20);
    // 100 % is 96 pixels per inch whatever the screen: the sheet grows with the zoom.
    const int widthAt20 = area->widget()->width();
    // From 20 % to 40 % a Letter sheet 8.5 in wide grows by 0.2 × 96 × 8.5 ≈ 163 pixels; the
    // tolerance of 2 absorbs rounding.
    click(page.get(), "btnZoomIn");
    EXPECT_NEAR(area->widget()->width() - widthAt20, 0.2 * 96 * 8.5, 2);

    // Setting 1980 directly lets one click reach 2000; the next click is held at that upper limit.
    area->setZoom(1980);
    click(page.get(), "btnZoomIn");
    EXPECT_EQ(label(page.get(), "lblZoom"), QStringLiteral("2000%"));
    click(page.get(), "btnZoomIn");
    EXPECT_EQ(label(page.get(), "lblZoom"), QStringLiteral("2000%"));
    EXPECT_EQ(page->zoom(), 2000);
}

TEST_F(PreviewPageTest, ZoomIsStoredOnCloseAndUsedOnOpen)
{
    auto page = open(1);
    // Two Zoom Out clicks from the default 100 give 60.
    click(page.get(), "btnZoomOut");
    click(page.get(), "btnZoomOut");
    // Closing is what writes the zoom; reset() then destroys the page before the stored value is
    // read.
    page->close();
    page.reset();
    EXPECT_EQ(platform::Settings::intValue(QStringLiteral("Preview"), QStringLiteral("Zoom"), 0), 60);

    page = openAgain();
    EXPECT_EQ(page->zoom(), 60);
    EXPECT_EQ(label(page.get(), "lblZoom"), QStringLiteral("60%"));
}

TEST_F(PreviewPageTest, StoredZoomOutsideTheLimitsIsIgnored)
{
    const struct {
        int stored;
        int opens;
    } cases[] = {{2, 2}, {2000, 2000}, {1, 100}, {2001, 100}, {-40, 100}, {0, 100}};
    for (const auto& c : cases) {
        platform::Settings::setValue(QStringLiteral("Preview"), QStringLiteral("Zoom"), c.stored);
        auto page = openAgain();
        EXPECT_EQ(page->zoom(), c.opens) << c.stored;
        EXPECT_EQ(label(page.get(), "lblZoom"), QStringLiteral("%1%").arg(c.opens)) << c.stored;
    }
}

TEST_F(PreviewPageTest, WheelMovesTheViewOneStepPerEvent)
{
    auto page = open(1);
    page->show();
    auto* area = child<printing::PreviewArea>(page.get(), "QRPreview1");
    QScrollBar* bar = area->verticalScrollBar();
    // There must be room for more than three single steps, or the value would stop at the maximum
    // and the step counts below would not hold.
    ASSERT_GT(bar->maximum(), 3 * bar->singleStep());
    // Sends one wheel event to the centre of the viewport and reports whether it was accepted. A
    // delta of -120 is one notch downwards.
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(area->viewport()->width() / 2.0, area->viewport()->height() / 2.0);
        QWheelEvent event(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &event);
        return event.isAccepted();
    };
    // -360 is three notches in one event, yet the bar moves by a single step.
    EXPECT_TRUE(wheel(-360));  // a fast turn is still one step
    EXPECT_EQ(bar->value(), bar->singleStep());
    wheel(-120);
    EXPECT_EQ(bar->value(), 2 * bar->singleStep());
    wheel(120);
    EXPECT_EQ(bar->value(), bar->singleStep());

    // With Ctrl the wheel zooms, a step per event, as the zoom buttons do; the view stays put.
    const int zoom = page->zoom();
    EXPECT_TRUE(wheel(120, Qt::ControlModifier));
    EXPECT_EQ(page->zoom(), zoom + TfrmPreview::kZoomStep);
    wheel(-360, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(page->zoom(), zoom - TfrmPreview::kZoomStep);
    EXPECT_EQ(child<QLabel>(page.get(), "lblZoom")->text(), QStringLiteral("%1%").arg(zoom - TfrmPreview::kZoomStep));
}

TEST_F(PreviewPageTest, ExportWritesTheChosenFormatAndAddsItsExtension)
{
    auto page = open(2);
    QTemporaryDir out;
    const struct {
        const char* name;
        int format;
        const char* written;
        const char* starts;
    } cases[] = {
        {"checks", report::defaultExportIndex(), "checks.pdf", "%PDF"},
        {"checks.pdf", report::defaultExportIndex(), "checks.pdf", "%PDF"},
        {"rows", 4, "rows.csv", ""},
    };
    for (const auto& c : cases) {
        page->exportChoice = TfrmPreview::ExportChoice{out.filePath(QLatin1String(c.name)), c.format};
        // The second case writes checks.pdf again over the file from the first, so its replace
        // question gets Yes before the open-folder question gets No.
        if (QFile::exists(out.filePath(QLatin1String(c.written))))
            host.messages.answerYes();  // replace it
        host.messages.answerNo();       // leave the folder closed
        click(page.get(), "btnExport");
        QFile written(out.filePath(QLatin1String(c.written)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(written.readAll().startsWith(c.starts)) << c.written;
    }
    // checks.pdf was last written by the second case and holds one page for each of the 2 checks.
    EXPECT_EQ(pdfPageCount(out.filePath(QStringLiteral("checks.pdf"))), 2);
    for (const auto& shown : host.messages.shown())
        EXPECT_NE(shown.kind, platform::MessageBox::Kind::Error) << shown.text.toStdString();
    EXPECT_TRUE(page->openedFolders.isEmpty());
    // The next save dialog opens where this export went.
    EXPECT_EQ(platform::Settings::startFolder(QStringLiteral("General"), QStringLiteral("Report Export Folder")),
              out.path() + u'/');
}

// Once the checks went to the printer, the next run proposes the number after the highest one
// printed. A cancelled print, or a range that stops before the last page, leaves the proposal.
TEST_F(PreviewPageTest, NextRunStartsAfterTheLastPrintedCheck)
{
    // Reads the next starting check number as the next run will propose it.
    auto storedStart = [this] { return printing::ConfigRow::read(db).value(QStringLiteral("ConfigCheckNo")); };
    setConfig({{QStringLiteral("ConfigBlank"), true}, {QStringLiteral("ConfigCheckNo"), 1001}});
    auto page = open(3);  // checks 1001 to 1003, one a page
    QTemporaryDir out;

    // printTo is empty, so the dialog is cancelled and the proposal stays at 1001.
    click(page.get(), "btnPrint");  // cancelled
    EXPECT_EQ(storedStart(), QVariant(1001));

    page->printTo = out.filePath(QStringLiteral("part.pdf"));
    // Pages 1 to 2 of 3 stop short of the last page, so the proposal is left alone.
    page->printFrom = 1;
    page->printUntil = 2;
    click(page.get(), "btnPrint");
    EXPECT_EQ(storedStart(), QVariant(1001));

    page->printTo = out.filePath(QStringLiteral("all.pdf"));
    // The whole run of 1001 to 1003 went out, so the proposal becomes 1003 + 1 = 1004, and a new
    // blank-or-data page shows it.
    page->printFrom = 0;
    click(page.get(), "btnPrint");
    EXPECT_EQ(storedStart(), QVariant(1004));
    TfrmBlankorData nextRun(host);
    EXPECT_EQ(nextRun.findChild<QLineEdit*>(QStringLiteral("edtStartingCheckNo"))->text(), QStringLiteral("1004"));

    // The largest check number has no next one: the stored start stays.
    printing::PrintRows::MakeBlankRows(db, 2147483647, 1);
    // 2147483647 is the largest int, so it has no next number; the stored 1004 stays, and no
    // message is shown for it.
    auto last = openAgain();
    last->printTo = out.filePath(QStringLiteral("last.pdf"));
    click(last.get(), "btnPrint");
    EXPECT_EQ(storedStart(), QVariant(1004));
    EXPECT_TRUE(host.messages.shown().isEmpty());
}

TEST_F(PreviewPageTest, ExportFailureIsShownAndLeavesNoFile)
{
    auto page = open(1);
    QTemporaryDir out;
    // The subfolders do not exist, so writing fails; one error is expected and no partial file is
    // left behind.
    const QString target = out.filePath(QStringLiteral("missing/folder/checks.pdf"));
    page->exportChoice = TfrmPreview::ExportChoice{target, report::defaultExportIndex()};
    click(page.get(), "btnExport");
    ASSERT_EQ(host.messages.shown().size(), 1);
    EXPECT_EQ(host.messages.shown().first().kind, platform::MessageBox::Kind::Error);
    EXPECT_FALSE(QFile::exists(target));

    // A cancelled dialog does nothing at all.
    page->exportChoice.reset();
    click(page.get(), "btnExport");
    EXPECT_EQ(host.messages.shown().size(), 1);
}

TEST_F(PreviewPageTest, PrintPresetsTheWholeRangeAndTheReportSettings)
{
    // The landscape orientation and the title are expected to reach the dialog, the title as the
    // document name.
    definition.page.orientation = report::Orientation::Landscape;
    definition.page.title = QStringLiteral("March checks");
    auto page = open(3);
    QTemporaryDir out;

    page->printTo = out.filePath(QStringLiteral("all.pdf"));
    click(page.get(), "btnPrint");
    ASSERT_TRUE(page->seen);
    EXPECT_EQ(page->seen->fromPage, 1);
    EXPECT_EQ(page->seen->toPage, 3);
    EXPECT_EQ(page->seen->copies, 1);
    EXPECT_EQ(page->seen->docName, QStringLiteral("March checks"));
    EXPECT_EQ(page->seen->orientation, QPageLayout::Landscape);
    EXPECT_EQ(page->seen->pageSize.id(), QPageSize::Letter);
    EXPECT_EQ(pdfPageCount(page->printTo), 3);

    // A range with collated copies; the next dialog opens with one copy and the whole range again.
    page->printTo = out.filePath(QStringLiteral("range.pdf"));
    // Pages 2 to 3 with 2 collated copies give 2 × 2 = 4 pages in the PDF.
    page->printFrom = 2;
    page->printUntil = 3;
    page->copies = 2;
    page->collate = true;
    click(page.get(), "btnPrint");
    EXPECT_EQ(pdfPageCount(page->printTo), 4);

    // Cancelling the next dialog only records what was preset: again 1 to 3 with one copy.
    page->printTo.clear();
    click(page.get(), "btnPrint");
    EXPECT_EQ(page->seen->fromPage, 1);
    EXPECT_EQ(page->seen->toPage, 3);
    EXPECT_EQ(page->seen->copies, 1);
    EXPECT_TRUE(host.messages.shown().isEmpty());
}

TEST_F(PreviewPageTest, NoPageWithoutItsTemplate)
{
    printing::PrintRows::MakeBlankRows(db, 1001, 1);
    // An id with no template row, so create has no preview to build.
    host.current = QStringLiteral("NOSUCHTEMPLATE");
    {
        // Not an empty window: it says why and leads back.
        std::unique_ptr<QWidget> nothing(TfrmPreview::create(host, nullptr));
        // create then returns a plain widget that is not a TfrmPreview; it explains why, and its
        // Back button is the default one.
        ASSERT_NE(nothing, nullptr);
        EXPECT_EQ(dynamic_cast<TfrmPreview*>(nothing.get()), nullptr);
        auto* text = nothing->findChild<QLabel*>(QStringLiteral("lblNothing"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->text().contains(QStringLiteral("nothing to preview")));
        auto* back = nothing->findChild<QPushButton*>(QStringLiteral("btnBack"));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isDefault());
        // Back and Help both go to the host: one ShowCheckOptions call and the preview's help
        // topic.
        back->click();
        nothing->findChild<QPushButton*>(QStringLiteral("btnHelp"))->click();
        EXPECT_EQ(host.calls, QStringList{QStringLiteral("ShowCheckOptions")});
        EXPECT_EQ(host.helpTopics, QList<int>{TfrmPreview::kHelpTopic});
    }

    // With the real id restored, create builds a preview with its single check page.
    host.current = kTemplateId;
    std::unique_ptr<QWidget> page(TfrmPreview::create(host, nullptr));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(label(page.get(), "lblPage"), QStringLiteral("1 of 1"));
}

// A page with a failing expression names the element and the reason above the page and asks before
// the checks leave; a MICR line a bank could not read stops printing and export outright.
TEST_F(PreviewPageTest, ChecksWithErrorsAreNamedAndAskedAbout)
{
    // The expression names a field that does not exist, so every check fails on it and is listed
    // in the problem label.
    report::Element typo;
    typo.name = QStringLiteral("MemoTypo");
    typo.kind = report::ElementKind::Expression;
    typo.text = QStringLiteral("Check.Memmo1");
    typo.geometry = QRectF(0.5, 2.5, 3.0, 0.2);
    definition.addElement(typo);
    auto page = open(2);
    QLabel* problem = child<QLabel>(page.get(), "lblProblem");
    EXPECT_FALSE(problem->isHidden());
    // Every check with a problem is listed, by check and field.
    for (const char* check : {"check 1001, text (element \"MemoTypo\"): Unknown field 'Memmo1'", "check 1002, "})
        EXPECT_TRUE(problem->text().contains(QLatin1String(check))) << problem->text().toStdString();

    // Writes to the fixture's folder; No to the warning means the print dialog is never reached.
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    page->printTo = pdf;
    host.messages.answerNo();
    click(page.get(), "btnPrint");
    ASSERT_EQ(host.messages.shown().size(), 1);
    EXPECT_EQ(host.messages.shown()[0].kind, platform::MessageBox::Kind::Confirmation);
    EXPECT_TRUE(host.messages.texts()[0].contains(QLatin1String("check 1001, text (element \"MemoTypo\")")))
        << host.messages.texts()[0].toStdString();
    EXPECT_FALSE(page->seen) << "No sends nothing";
    // Yes lets the run continue: the dialog opens and both checks are printed despite the error.
    host.messages.answerYes();
    click(page.get(), "btnPrint");
    EXPECT_TRUE(page->seen);
    EXPECT_EQ(pdfPageCount(pdf), 2);

    // A MICR line with a character outside E-13B: refused with the check and the character.
    definition.removeElement(definition.findElement(QStringLiteral("MemoTypo"))->id);
    // Copies the element's kind and other settings from the typo, then sets a MICR font, size and
    // place. The problem label is expected to name the hyphen inside the quoted literal.
    report::Element micr = typo;
    micr.name = QStringLiteral("MICR");
    micr.text = QStringLiteral("'A0210-0021A'");
    micr.style.font.family = QStringLiteral("GnuMICR");
    micr.style.font.pointSize = 12;
    micr.geometry = QRectF(2.8125, 3.125, 5.375, 1.0 / 6.0);
    definition.addElement(micr);
    page = openAgain();
    EXPECT_TRUE(child<QLabel>(page.get(), "lblProblem")->text().contains(QLatin1String("\"-\"")));
    // Messages are cleared so the count below holds only the two errors, one from Print and one
    // from Export; neither reaches its dialog or writes a file.
    host.messages.clear();
    page->printTo = pdf;
    page->exportChoice = TfrmPreview::ExportChoice{dir.filePath(QStringLiteral("out.pdf")), report::defaultExportIndex()};
    click(page.get(), "btnPrint");
    click(page.get(), "btnExport");
    ASSERT_EQ(host.messages.shown().size(), 2);
    for (const auto& shown : host.messages.shown()) {
        EXPECT_EQ(shown.kind, platform::MessageBox::Kind::Error);
        EXPECT_TRUE(shown.text.contains(QLatin1String("check 1001, MICR line (element \"MICR\"): MICR line: \"-\"")))
            << shown.text.toStdString();
    }
    EXPECT_FALSE(page->seen);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
}

// "Alignment..." opens the dialog; what is typed there is kept per printer, in inches or
// millimetres as the locale measures, within half an inch; Cancel keeps nothing.
TEST_F(PreviewPageTest, AlignmentIsKeptPerPrinter)
{
    auto page = open(1);
    page->show();
    // Types an offset given in inches, converted to millimetres (× 25.4) when the dialog measures
    // metrically, for the chosen printer, then presses the given button.
    const auto typeOffset = [&](const QString& printer, double x, double y, QDialogButtonBox::StandardButton answer) {
        page->onAlignment = [&](TfrmAlignment& dialog) {
            const double scale = dialog.metric() ? 25.4 : 1.0;
            EXPECT_TRUE(child<QLabel>(&dialog, "lblAlignmentRule")->text().contains(QLatin1String("positive")));
            EXPECT_EQ(child<QDoubleSpinBox>(&dialog, "spnHorizontal")->suffix(),
                      dialog.metric() ? QStringLiteral(" mm") : QStringLiteral(" in"));
            child<QComboBox>(&dialog, "cmbPrinter")->setCurrentText(printer);
            child<QDoubleSpinBox>(&dialog, "spnHorizontal")->setValue(x * scale);
            child<QDoubleSpinBox>(&dialog, "spnVertical")->setValue(y * scale);
            child<QDialogButtonBox>(&dialog, "buttons")->button(answer)->click();
        };
        click(page.get(), "btnAlignment");
    };
    typeOffset(QStringLiteral("Office Laser"), 0.05, -0.03, QDialogButtonBox::Ok);
    // -0.6 in is held at -0.5. The name's slash and backslash stay part of a single key: "Back"
    // alone has no stored offset.
    typeOffset(QStringLiteral("Back\\Office/Inkjet"), -0.6, 0.07, QDialogButtonBox::Ok);
    // Cancel keeps the earlier 0.05 and -0.03 for this printer.
    typeOffset(QStringLiteral("Office Laser"), 0.2, 0.2, QDialogButtonBox::Cancel);
    EXPECT_EQ(printing::storedPrinterOffset(QStringLiteral("Office Laser")), (report::PrinterOffset{0.05, -0.03}));
    EXPECT_EQ(printing::storedPrinterOffset(QStringLiteral("Back\\Office/Inkjet")), (report::PrinterOffset{-0.5, 0.07}))
        << "held at half an inch";
    EXPECT_EQ(printing::storedPrinterOffset(QStringLiteral("Back")), report::PrinterOffset{});

    // Choosing a printer in the dialog shows its own offsets.
    page->onAlignment = [&](TfrmAlignment& dialog) {
        // Picking a printer loads its own stored offsets; an unknown printer shows zeros. The test
        // button prints through execAlignmentTestPrinter.
        child<QComboBox>(&dialog, "cmbPrinter")->setCurrentText(QStringLiteral("Office Laser"));
        EXPECT_EQ(dialog.offset(), (report::PrinterOffset{0.05, -0.03}));
        child<QComboBox>(&dialog, "cmbPrinter")->setCurrentText(QStringLiteral("New Printer"));
        EXPECT_EQ(child<QDoubleSpinBox>(&dialog, "spnHorizontal")->value(), 0.0);
        EXPECT_EQ(dialog.offset(), report::PrinterOffset{});
        child<QPushButton>(&dialog, "btnAlignmentTest")->click();
    };
    QTemporaryDir out;
    page->alignmentTestTo = out.filePath(QStringLiteral("align.pdf"));
    click(page.get(), "btnAlignment");
    EXPECT_EQ(pdfPageCount(page->alignmentTestTo), 1) << "Print Alignment Test prints one sheet";
    EXPECT_TRUE(host.messages.shown().isEmpty());

    // Printing to a file keeps the design position.
    QPrinter file(QPrinter::HighResolution);
    // A printer that writes to a PDF file gets no offset.
    file.setOutputFormat(QPrinter::PdfFormat);
    EXPECT_EQ(TfrmPreview::printerOffset(file), report::PrinterOffset{});
}

// A sheet of three checks with two used: started at place 3, the first check takes the third
// place of sheet 1 and the next the top of sheet 2, in the preview and in what is printed; the
// choice is kept for the template. A template of one check a sheet offers no choice.
TEST_F(PreviewPageTest, StartPositionSkipsTheUsedPlacesOfTheFirstSheet)
{
    {
        // open(2) also creates the two rows used for the rest of this test.
        auto single = open(2);
        // isVisibleTo is used because this page is never shown.
        EXPECT_FALSE(child<QSpinBox>(single.get(), "spnStartPosition")->isVisibleTo(single.get()));
        EXPECT_EQ(single->startPosition(), 1);
    }
    definition = report::Definition::load(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/three_per_page.json"));
    // Collects the top of each detail band on a page; each band is one check place.
    const auto detailTops = [](const report::Page& page) {
        std::vector<double> tops;
        for (const auto& band : page.bands)
            if (band.kind == report::BandKind::Detail)
                tops.push_back(band.area.top());
        return tops;
    };
    auto page = openAgain();
    page->show();
    auto* start = child<QSpinBox>(page.get(), "spnStartPosition");
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(start->maximum(), 3);
    // finishCounting completes the count before the page total is read.
    page->finishCounting();
    ASSERT_EQ(page->pageCount(), 1);
    const double firstPlace = detailTops(*page->shownPage()).at(0);
    const double place = definition.band(report::BandKind::Detail).height;

    // Start place 3 puts check 1001 at firstPlace + 2 × place on sheet 1 and check 1002 at the top
    // of sheet 2, so two pages are needed where one was enough before.
    start->setValue(3);
    page->finishCounting();
    ASSERT_EQ(page->pageCount(), 2);
    EXPECT_EQ(detailTops(*page->shownPage()), std::vector<double>{firstPlace + 2 * place});
    click(page.get(), "btnNextPage");
    EXPECT_EQ(detailTops(*page->shownPage()), std::vector<double>{firstPlace});
    click(page.get(), "btnFirst");
    EXPECT_EQ(label(page.get(), "lblPage"), QStringLiteral("1 of 2"));

    QTemporaryDir out;
    page->printTo = out.filePath(QStringLiteral("start3.pdf"));
    click(page.get(), "btnPrint");
    EXPECT_EQ(pdfPageCount(page->printTo), 2);

    page.reset();
    // The start position is read back when the preview reopens for the same template.
    auto again = openAgain();
    EXPECT_EQ(child<QSpinBox>(again.get(), "spnStartPosition")->value(), 3) << "kept for the template";
    again->finishCounting();
    EXPECT_EQ(again->pageCount(), 2);
}

TEST_F(PreviewPageTest, ExportFollowsTheTypedExtensionAndSaysWhereItWrote)
{
    auto page = open(2);
    QTemporaryDir out;
    // Every case picks PDF in the list; only a known extension typed in the name changes the
    // format.
    const int pdf = report::defaultExportIndex();
    const struct {
        const char* name;
        const char* starts;
    } cases[] = {
        {"checks.rtf", "{\\rtf1"},   // PDF chosen in the list, RTF typed
        {"rows.CSV", "\xEF\xBB\xBF"},  // any letter case
        {"page.html", "<!DOCTYPE html>"},
        {"checks.backup", "%PDF"},  // an extension of no format keeps the chosen one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        // Yes opens the folder, so the last opened folder must be the written file's folder.
        host.messages.answerYes();  // open the folder
        page->exportChoice = TfrmPreview::ExportChoice{out.filePath(QLatin1String(c.name)), pdf};
        click(page.get(), "btnExport");
        QFile written(out.filePath(QLatin1String(c.name)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith(c.starts));
        ASSERT_EQ(host.messages.shown().size(), 1);
        EXPECT_EQ(host.messages.shown().first().kind, platform::MessageBox::Kind::Information);
        EXPECT_TRUE(host.messages.shown().first().text.contains(QDir::toNativeSeparators(written.fileName())));
        EXPECT_EQ(page->openedFolders.last(), QFileInfo(written.fileName()).absolutePath());
    }
    // Four cases, four files: nothing else was written beside them.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 4);
}

TEST_F(PreviewPageTest, MetafileExportAsksOnceForEveryFileItReplacesAndLeavesNoStaleOnes)
{
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("checks.wmf"));
    // Index 2 in the export list is the one-file-per-page metafile format.
    const int wmf = 2;
    auto exportChecks = [&](TfrmPreview* p) {
        auto* scripted = static_cast<ScriptedPreview*>(p);
        scripted->exportChoice = TfrmPreview::ExportChoice{target, wmf};
        click(p, "btnExport");
    };
    // Maps each file name, hidden files included, to its contents, so a file changed, added or
    // removed by a declined export shows up in the comparison.
    auto folder = [&] {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
            files[name] = readFile(out.filePath(name));
        return files;
    };

    auto five = open(5);
    host.messages.answerNo();  // the folder stays closed
    exportChecks(five.get());
    // The first page keeps the given name and each later page adds _n.
    EXPECT_EQ(folder().keys(), (QStringList{"checks.wmf", "checks_2.wmf", "checks_3.wmf", "checks_4.wmf", "checks_5.wmf"}));
    ASSERT_EQ(host.messages.shown().size(), 1);  // only the confirmation: nothing was there to replace
    EXPECT_TRUE(host.messages.shown().first().text.contains(QLatin1String("5 files")));
    five.reset();

    // Three checks over the five files: one question names the three replaced and the two removed.
    auto three = open(3);
    // The snapshot before the export lets a declined question be checked to leave every file as it
    // was.
    const auto before = folder();
    host.messages.clear();
    host.messages.answerNo();
    exportChecks(three.get());
    ASSERT_EQ(host.messages.shown().size(), 1);
    const QString question = host.messages.shown().first().text;
    EXPECT_EQ(host.messages.shown().first().kind, platform::MessageBox::Kind::Confirmation);
    for (const char* name : {"checks.wmf", "checks_2.wmf", "checks_3.wmf", "checks_4.wmf", "checks_5.wmf"})
        EXPECT_TRUE(question.contains(QDir::toNativeSeparators(out.filePath(QLatin1String(name))))) << name;
    EXPECT_EQ(folder(), before);  // No leaves every file as it was

    host.messages.clear();
    // Yes to replacing and removing, then No to opening the folder; checks_4 and checks_5 are
    // gone.
    host.messages.answerYes();
    host.messages.answerNo();
    exportChecks(three.get());
    EXPECT_EQ(folder().keys(), (QStringList{"checks.wmf", "checks_2.wmf", "checks_3.wmf"}));
}

TEST_F(PreviewPageTest, LongRunShowsItsFirstPageAtOnceAndCountsTheRestWithCancel)
{
    // The run is large enough that counting is still under way when open returns.
    const int checks = 5000;
    auto page = open(checks);
    // The first page is on show while the rest is still being counted.
    ASSERT_TRUE(page->counting());
    // The first check is already laid out and on show while counting goes on.
    ASSERT_NE(page->shownPage(), nullptr);
    EXPECT_TRUE(pageShows(*page->shownPage(), QStringLiteral("1001")));
    page->show();
    EXPECT_TRUE(child<QWidget>(page.get(), "prgCount")->isVisible());
    EXPECT_TRUE(child(page.get(), "btnCancelCount")->isVisible());
    EXPECT_LT(page->pageCount(), checks);

    // Counting goes on between other work until every page is known.
    QElapsedTimer clock;
    // Events are pumped for up to a minute so that counting can run between other work.
    clock.start();
    while (page->counting() && clock.elapsed() < 60000)
        QCoreApplication::processEvents();
    ASSERT_FALSE(page->counting());
    EXPECT_EQ(page->pageCount(), checks);
    EXPECT_FALSE(child<QWidget>(page.get(), "prgCount")->isVisible());
    EXPECT_FALSE(child(page.get(), "btnCancelCount")->isVisible());
    EXPECT_EQ(label(page.get(), "lblPage"), QStringLiteral("1 of %1").arg(checks));
    click(page.get(), "btnLast");
    EXPECT_TRUE(pageShows(*page->shownPage(), QString::number(1000 + checks)));

    // Cancel keeps the pages counted whole so far, and an export writes just those.
    auto cut = openAgain();
    // Reopening over the same 5000 rows starts a new count, cancelled at once.
    ASSERT_TRUE(cut->counting());
    click(cut.get(), "btnCancelCount");
    EXPECT_FALSE(cut->counting());
    const int kept = cut->pageCount();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, checks);
    EXPECT_EQ(label(cut.get(), "lblPage"), QStringLiteral("1 of %1").arg(kept));
    QTemporaryDir out;
    // No to opening the folder; the export writes only the kept pages.
    host.messages.answerNo();
    cut->exportChoice = TfrmPreview::ExportChoice{out.filePath(QStringLiteral("cut.pdf")), report::defaultExportIndex()};
    click(cut.get(), "btnExport");
    EXPECT_EQ(pdfPageCount(out.filePath(QStringLiteral("cut.pdf"))), kept);
}

} // namespace printing::test
