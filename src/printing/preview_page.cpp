// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/preview_page.h"
#include "printing/print_run_hooks.h"

#include "printing/alignment_dialog.h"
#include "printing/check_table_rows.h"
#include "printing/printer_alignment.h"
#include "printing/preview_actions.h"
#include "printing/preview_area.h"
#include "printing/print_problems.h"
#include "printing/print_rows.h"
#include "printing/print_template.h"
#include "printing/report_print_dialog.h"

#include "platform/error_box.h"
#include "platform/hint.h"
#include "platform/message_box.h"
#include "platform/page_host.h"
#include "platform/page_keys.h"
#include "platform/settings.h"
#include "report/alignment_test.h"
#include "report/exporters.h"
#include "report/printer_output.h"
#include "text/error.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>

namespace printing {

namespace {

// Where the save dialog of the export opens next time.
const QString kExportFolderKey = QStringLiteral("Report Export Folder");

// Zoom is kept under Preview/Zoom; it is read in the constructor and written when the window
// closes.
const QString kSettingsGroup = QStringLiteral("Preview");
const QString kZoomKey = QStringLiteral("Zoom");
// The place on the sheet the first check of a run takes, per template: "StartPosition"/<TemplateID>.
const QString kStartPositionGroup = QStringLiteral("StartPosition");

// A progress dialog that shows itself only when the work takes a while and is not redrawn more
// often than the eye can follow.
class Progress {
public:
    // The box appears only when the work is still running after 500 ms. Auto-reset and auto-close
    // are off, so reaching the maximum neither resets nor hides the box; it stays until the
    // Progress object goes out of scope.
    Progress(const QString& label, int maximum, QWidget* parent)
        : dialog_(label, QStringLiteral("Cancel"), 0, maximum, parent)
    {
        dialog_.setWindowTitle(QStringLiteral("Quillmere"));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        clock_.start();
    }

    // False once the user has cancelled.
    bool step(int done)
    {
        // The box is redrawn at most every 50 ms, but the final value is always shown, so a
        // finished run is never left short. Cancelling is still noticed between redraws, because
        // wasCanceled() is checked on every call.
        if (clock_.elapsed() >= 50 || done >= dialog_.maximum()) {
            dialog_.setValue(done);
            clock_.restart();
        }
        return !dialog_.wasCanceled();
    }
    void setMaximum(int maximum) { dialog_.setMaximum(maximum); }

private:
    QProgressDialog dialog_;
    QElapsedTimer clock_;
};

// Bands counted at once as the page opens: short runs are whole before the page is shown.
constexpr int kOpeningSteps = 2000;
// Bands counted between two looks at the clock, and how long one slice of counting may hold the
// window.
constexpr int kStepsPerLook = 256;
// A slice of background counting stops at the first look at the clock that finds 40 ms or more
// have passed, so it can run over by up to one batch of kStepsPerLook bands.
constexpr int kSliceMilliseconds = 40;

} // namespace

// Builds the button bar, the problem label and the preview area, then the keys. Only then does it
// apply the stored zoom and lay out: layOut() and goToPage() use preview_, the spin box, the
// labels and the counting controls, so all of them must exist first.
TfrmPreview::TfrmPreview(platform::PageHost& host, const report::Definition& definition, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , definition_(definition)
{
    setObjectName(QStringLiteral("frmPreview"));
    platform::HelpTopic::set(this, kHelpTopic);
    setWindowTitle(QStringLiteral("Quillmere - Print Preview"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(panel);
    bar->setContentsMargins(6, 6, 6, 6);
    bar->setSpacing(4);

    // A button given no text shows its icon alone; the others show text beside the icon. Every
    // button calls its handler on the page.
    auto addButton = [&](const char* name, const QString& text, const QIcon& icon, const QString& hint,
                         void (TfrmPreview::*handler)()) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setIcon(icon);
        button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(false);
        platform::Hint::set(button, hint);
        connect(button, &QToolButton::clicked, this, handler);
        bar->addWidget(button);
        return button;
    };
    auto themed = [this](const char* name, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QLatin1String(name), style()->standardIcon(fallback));
    };
    auto addLabel = [&](const char* name, const QString& text) {
        auto* label = new QLabel(text, panel);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        // The label is never narrower than half the width of "00000 of 00000" plus 24 pixels, so
        // the bar does not jump as the page numbers grow.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00000 of 00000")) / 2 + 24);
        bar->addWidget(label);
        return label;
    };
    auto separator = [&] { bar->addSpacing(12); };

    addButton("btnBack", QStringLiteral("Back"), style()->standardIcon(QStyle::SP_ArrowBack),
              QStringLiteral("Previous Step|Previous Step"), &TfrmPreview::btnBackClick);
    separator();
    addButton("btnPrint", QStringLiteral("Print"), themed("document-print", QStyle::SP_DialogOkButton),
              QStringLiteral("Print|Print Report"), &TfrmPreview::btnPrintClick);
    addButton("btnExport", QStringLiteral("Export"), themed("document-save-as", QStyle::SP_DialogSaveButton),
              QStringLiteral("Export|Export Report"), &TfrmPreview::btnExportClick);
    addButton("btnAlignment", QStringLiteral("Alignment..."), QIcon(),
              QStringLiteral("Alignment|Correct where the chosen printer puts the checks"), &TfrmPreview::btnAlignmentClick);
    separator();
    addButton("btnFirst", QString(), themed("go-first", QStyle::SP_MediaSkipBackward),
              QStringLiteral("First|First Page"), &TfrmPreview::btnFirstClick);
    btnPrevious_ = addButton("btnPrevious", QString(), themed("go-previous", QStyle::SP_MediaSeekBackward),
                             QStringLiteral("Previous|Previous Page"), &TfrmPreview::btnPreviousClick);
    lblPage_ = addLabel("lblPage", QStringLiteral("0 of 0"));
    btnNextPage_ = addButton("btnNextPage", QString(), themed("go-next", QStyle::SP_MediaSeekForward),
                             QStringLiteral("Next|Next Page"), &TfrmPreview::btnNextPageClick);
    addButton("btnLast", QString(), themed("go-last", QStyle::SP_MediaSkipForward), QStringLiteral("Last|Last Page"),
              &TfrmPreview::btnLastClick);
    separator();
    QToolButton* zoomIn = addButton("btnZoomIn", QStringLiteral("+"), QIcon::fromTheme(QStringLiteral("zoom-in")),
                                    QStringLiteral("Zoom In|Zoom In"), &TfrmPreview::btnZoomInClick);
    lblZoom_ = addLabel("lblZoom", QStringLiteral("100%"));
    QToolButton* zoomOut = addButton("btnZoomOut", QStringLiteral("\u2212"), QIcon::fromTheme(QStringLiteral("zoom-out")),
                                     QStringLiteral("Zoom Out|Zoom Out"), &TfrmPreview::btnZoomOutClick);
    // With icons from the desktop's theme the signs are not needed.
    for (QToolButton* b : {zoomIn, zoomOut})
        if (!b->icon().isNull())
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The page has help, but the bar has no room to offer it.
    QToolButton* help = addButton("btnHelp", QStringLiteral("Help"), style()->standardIcon(QStyle::SP_DialogHelpButton),
                                  QStringLiteral("Open Help|Open Help"), &TfrmPreview::btnHelpClick);
    help->setVisible(false);
    separator();
    // Counting the pages of a long run: how far it has come, and a way to stop it.
    prgCount_ = new QProgressBar(panel);
    prgCount_->setObjectName(QStringLiteral("prgCount"));
    prgCount_->setFormat(QStringLiteral("Counting pages: %p%"));
    prgCount_->setMinimumWidth(prgCount_->fontMetrics().horizontalAdvance(QStringLiteral("Counting pages: 100%")) + 40);
    prgCount_->setVisible(false);
    bar->addWidget(prgCount_);
    btnCancelCount_ = addButton("btnCancelCount", QStringLiteral("Cancel"), QIcon(),
                                QStringLiteral("Cancel|Stop counting; the pages counted so far make the report"),
                                &TfrmPreview::btnCancelCountClick);
    btnCancelCount_->setVisible(false);
    // Sheets of several checks: the first checks of a partly used sheet can be skipped.
    checksPerSheet_ = report::LayoutEngine::detailBandsPerPage(definition_);
    separator();
    auto* startLabel = new QLabel(QStringLiteral("Start at check position"), panel);
    startLabel->setObjectName(QStringLiteral("lblStartPosition"));
    spnStartPosition_ = new QSpinBox(panel);
    spnStartPosition_->setObjectName(QStringLiteral("spnStartPosition"));
    spnStartPosition_->setRange(1, checksPerSheet_);
    // The stored position is clamped to the sheet, so a stored 5 on a three-check sheet gives 3.
    // It is set before the valueChanged connection, so restoring it does not start a second
    // layout.
    spnStartPosition_->setValue(std::clamp(
        platform::Settings::intValue(kStartPositionGroup, host_.CurrentTemplateID(), 1), 1, checksPerSheet_));
    startLabel->setBuddy(spnStartPosition_);
    bar->addWidget(startLabel);
    bar->addWidget(spnStartPosition_);
    startLabel->setVisible(checksPerSheet_ > 1);
    spnStartPosition_->setVisible(checksPerSheet_ > 1);
    connect(spnStartPosition_, &QSpinBox::valueChanged, this, &TfrmPreview::startPositionChanged);
    bar->addStretch(1);

    preview_ = new printing::PreviewArea(this);
    connect(preview_, &printing::PreviewArea::zoomStepWanted, this,
            [this](int direction) { direction > 0 ? btnZoomInClick() : btnZoomOutClick(); });
    countTimer_ = new QTimer(this);
    // An interval of 0 runs countSlice whenever the event loop is idle, so counting goes on
    // between the user's own events without a thread.
    countTimer_->setInterval(0);
    connect(countTimer_, &QTimer::timeout, this, &TfrmPreview::countSlice);

    // Says which element of the shown page printed an error and why; the page marks it in red.
    lblProblem_ = new QLabel(this);
    lblProblem_->setObjectName(QStringLiteral("lblProblem"));
    lblProblem_->setWordWrap(true);
    lblProblem_->setContentsMargins(8, 4, 8, 4);
    lblProblem_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lblProblem_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(lblProblem_);
    layout->addWidget(preview_, 1);

    // The keys of a document viewer, wherever the focus is on the page. They press the buttons,
    // so that a key does nothing while its button is off.
    const std::pair<QKeySequence, const char*> keys[] = {
        {QKeySequence(Qt::Key_PageUp), "btnPrevious"}, {QKeySequence(Qt::Key_PageDown), "btnNextPage"},
        {QKeySequence(Qt::Key_Home), "btnFirst"},      {QKeySequence(Qt::CTRL | Qt::Key_Home), "btnFirst"},
        {QKeySequence(Qt::Key_End), "btnLast"},        {QKeySequence(Qt::CTRL | Qt::Key_End), "btnLast"},
        {QKeySequence::Print, "btnPrint"}};
    // Each shortcut works while the focus is anywhere inside the page. Print does not repeat when
    // its key is held, so one press opens one dialog; the paging keys repeat.
    for (const auto& [sequence, name] : keys) {
        QToolButton* button = panel->findChild<QToolButton*>(QLatin1String(name));
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(button->objectName() != QLatin1String("btnPrint"));
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
    preview_->setFocusPolicy(Qt::StrongFocus);
    platform::focusWhenShown(this, preview_);

    // Zoom is applied before the first layout, so the first page appears at the stored size.
    applyZoom(storedZoom());
    layOut();
}

TfrmPreview::~TfrmPreview()
{
    // The area points at the page on show, which goes first.
    countTimer_->stop();
    preview_->setPage(nullptr);
}

QWidget* TfrmPreview::create(platform::PageHost& host, QWidget* parent)
{
    // With no definition for the current template, the placeholder page is shown instead of a
    // preview.
    const std::optional<report::Definition> definition =
        printing::PrintTemplate::definition(host.database(), host.CurrentTemplateID());
    if (!definition)
        return nothingToPreview(host, parent);
    return new TfrmPreview(host, *definition, parent);
}

QWidget* TfrmPreview::nothingToPreview(platform::PageHost& host, QWidget* parent)
{
    // Rather than an empty window: what is missing, and the way back to where it can be mended.
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("frmPreviewNothing"));
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel(QStringLiteral("There is nothing to preview: no check template is chosen.\n"
                                           "Go Back, then choose or add a check template."),
                            page);
    text->setObjectName(QStringLiteral("lblNothing"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("< &Back"), page);
    back->setObjectName(QStringLiteral("btnBack"));
    back->setDefault(true);
    auto* help = new QPushButton(QStringLiteral("&Help"), page);
    help->setObjectName(QStringLiteral("btnHelp"));
    // Both buttons capture the host by reference, so the host must outlive the page.
    QObject::connect(back, &QPushButton::clicked, page, [&host] { host.ShowCheckOptions(); });
    QObject::connect(help, &QPushButton::clicked, page, [&host] { host.showHelp(kHelpTopic); });
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(help);
    buttons->addStretch(1);
    layout->addStretch(1);
    layout->addWidget(text);
    layout->addLayout(buttons);
    layout->addStretch(1);
    platform::HelpTopic::set(page, kHelpTopic);
    platform::PageKeys::install(page, back, back);
    return page;
}

int TfrmPreview::storedZoom()
{
    const int zoom = platform::Settings::intValue(kSettingsGroup, kZoomKey, 100);
    // A stored zoom outside the area's range, e.g. 5000, falls back to 100 rather than being
    // clamped.
    return zoom < printing::PreviewArea::kMinZoom || zoom > printing::PreviewArea::kMaxZoom ? 100 : zoom;
}

int TfrmPreview::zoom() const
{
    return preview_->zoom();
}

void TfrmPreview::layOut()
{
    // The checks print even when there are no rows to fill them.
    laidOut_ = definition_;
    laidOut_.page.printIfEmpty = true;
    // Each layout gets a fresh row source and a fresh problem list, so a start-position change
    // picks up the table as it is now.
    rows_ = std::make_unique<printing::CheckTableRows>(host_.database());
    problems_.reset();
    layout_ = std::make_unique<report::PagedLayout>(laidOut_, *rows_, QDateTime(), startPosition());
    // Counts up to kOpeningSteps bands at once, so a short run is fully counted before page 1 is
    // shown. A longer run continues in slices from the timer, with the progress bar and its Cancel
    // button.
    layout_->count(kOpeningSteps);
    goToPage(1);
    if (!layout_->counted()) {
        // The range is at least 0 to 1, so a table with no rows still gives a valid bar.
        prgCount_->setRange(0, std::max(1, layout_->rowCount()));
        prgCount_->setValue(layout_->rowsCounted());
        prgCount_->setVisible(true);
        btnCancelCount_->setVisible(true);
        countTimer_->start();
    }
}

int TfrmPreview::startPosition() const
{
    return spnStartPosition_->value();
}

void TfrmPreview::startPositionChanged(int position)
{
    // The position is stored per template ID, and only when a template is chosen.
    if (!host_.CurrentTemplateID().isEmpty())
        platform::Settings::setValue(kStartPositionGroup, host_.CurrentTemplateID(), position);
    // Everything built on the old layout is dropped and rebuilt. An error is reported in a message
    // box instead of leaving the handler.
    platform::reportErrors(host_.messageBox(), [this] {
        countTimer_->stop();
        // The page on show belongs to the old layout.
        preview_->setPage(nullptr);
        shown_.reset();
        currentPage_ = 0;
        problems_.reset();
        layOut();
    });
}

void TfrmPreview::countSlice()
{
    QElapsedTimer clock;
    clock.start();
    try {
        // count() returns true once the run is fully counted. Until then it is fed batches of
        // kStepsPerLook bands, with the clock checked after each batch.
        while (!layout_->count(kStepsPerLook))
            if (clock.elapsed() >= kSliceMilliseconds)
                break;
    } catch (const std::exception& e) {
        // On a failure the bands counted so far become the report, as with Cancel, before the
        // error is shown.
        layout_->stopCounting();
        countingDone();
        platform::showError(host_.messageBox(), e);
        return;
    }
    prgCount_->setValue(layout_->rowsCounted());
    if (layout_->counted())
        countingDone();
    else
        updateControls();
}

void TfrmPreview::countingDone()
{
    countTimer_->stop();
    prgCount_->setVisible(false);
    btnCancelCount_->setVisible(false);
    // When the final count is below the page on show, the view moves to the last page; a count of
    // 0 clears it.
    if (currentPage_ > pageCount())
        goToPage(pageCount());
    updateControls();
}

bool TfrmPreview::counting() const
{
    return !layout_->counted();
}

void TfrmPreview::finishCounting()
{
    // Counts to the end in the foreground, with no box and no way to cancel.
    while (!layout_->count(kStepsPerLook)) {
    }
    countingDone();
}

void TfrmPreview::btnCancelCountClick()
{
    if (!counting())
        return;
    // Stops counting where it is; the pages counted so far make the report.
    layout_->stopCounting();
    countingDone();
}

bool TfrmPreview::countWithProgress()
{
    if (!counting())
        return true;
    // The background timer is paused while the box counts in the foreground.
    countTimer_->stop();
    Progress progress(QStringLiteral("Counting the pages..."), std::max(1, layout_->rowCount()), host_.hostWidget());
    while (!layout_->count(kStepsPerLook)) {
        // Cancelling the box restarts the background timer and returns false, so the print or
        // export that asked for the full count is dropped while the preview keeps counting.
        if (!progress.step(layout_->rowsCounted())) {
            // The count goes on in the background; only the command is given up.
            countTimer_->start();
            return false;
        }
    }
    countingDone();
    return true;
}

int TfrmPreview::pageCount() const
{
    if (!layout_)
        return 0;
    // While counting, at least 1 is reported, so page 1 can be shown and paged from. Once counted,
    // the true count is reported, which may be 0.
    return layout_->counted() ? layout_->pageCount() : std::max(1, layout_->pageCount());
}

const report::Page* TfrmPreview::shownPage() const
{
    return shown_ ? &*shown_ : nullptr;
}

void TfrmPreview::goToPage(int page)
{
    const int count = pageCount();
    // Asked-for pages are clamped to the run, e.g. page 7 of 5 gives 5. With no pages the result
    // is 0, which shows nothing.
    const int wanted = count == 0 ? 0 : std::clamp(page, 1, count);
    // The page is rebuilt even when it is the same one if nothing is on show, e.g. after a page
    // that failed to build.
    if (wanted != currentPage_ || !shown_) {
        // The area lets go of the page before shown_ is reset, so it never points at a destroyed
        // page.
        preview_->setPage(nullptr);
        shown_.reset();
        currentPage_ = 0;
        if (wanted > 0) {
            // If building the page fails, currentPage_ stays 0 and the area stays empty; the error
            // is shown in a message box.
            platform::reportErrors(host_.messageBox(), [&] {
                shown_ = layout_->page(wanted);
                PrintProblems::markPage(*shown_, laidOut_, checkProblems());
                currentPage_ = wanted;
            });
        }
        preview_->setPage(shownPage());
    }
    updateControls();
    showPageProblem();
}

void TfrmPreview::showPageProblem()
{
    // Every problem of the run, by check and field: the checks at fault print red on their pages.
    const QString text = PrintProblems::listText(checkProblems());
    // The label lists every problem of the run, not only those of the page on show, and hides
    // itself when there are none.
    lblProblem_->setText(text);
    lblProblem_->setVisible(!text.isEmpty());
}

const std::vector<report::CheckProblem>& TfrmPreview::checkProblems()
{
    // The problems are searched once per layout and then cached. The list is created before the
    // search, so a failed search leaves an empty list cached and is not retried on every page
    // turn.
    if (!problems_) {
        problems_.emplace();
        platform::reportErrors(host_.messageBox(), [&] {
            *problems_ = report::findCheckProblems(laidOut_, *rows_, PrintProblems::options(host_.database()));
        });
    }
    return *problems_;
}

bool TfrmPreview::acceptProblems(const QString& action)
{
    // The action text only tells printing from exporting. Go continues, Refuse shows the message
    // and stops, and Ask lets the user choose.
    const PrintProblems::Answer answer =
        PrintProblems::beforeOutput(checkProblems(), action == QLatin1String("print"));
    switch (answer.decision) {
    case PrintProblems::Decision::Go: return true;
    case PrintProblems::Decision::Refuse: host_.messageBox().error(answer.message); return false;
    case PrintProblems::Decision::Ask: return host_.messageBox().confirm(answer.message);
    }
    return false;
}

void TfrmPreview::updateControls()
{
    btnPrevious_->setEnabled(currentPage_ > 1);
    // While counting, pageCount() is a lower bound, so Next becomes enabled as more pages are
    // counted.
    btnNextPage_->setEnabled(currentPage_ < pageCount());
    lblPage_->setText(QStringLiteral("%1 of %2").arg(currentPage_).arg(pageCount()));
}

void TfrmPreview::applyZoom(int zoom)
{
    // The label shows the zoom the area accepted. A step past kMinZoom or kMaxZoom leaves both the
    // zoom and the label as they were.
    lblZoom_->setText(QStringLiteral("%1%").arg(preview_->setZoom(zoom)));
}

void TfrmPreview::btnBackClick()
{
    host_.ShowCheckOptions();
}

void TfrmPreview::btnHelpClick()
{
    host_.showHelp(kHelpTopic);
}

void TfrmPreview::btnFirstClick()
{
    goToPage(1);
}

void TfrmPreview::btnPreviousClick()
{
    // Outside the range, nothing moves, but the controls are refreshed all the same.
    if (currentPage_ > 1)
        goToPage(currentPage_ - 1);
    updateControls();
}

void TfrmPreview::btnNextPageClick()
{
    if (currentPage_ < pageCount())
        goToPage(currentPage_ + 1);
    updateControls();
}

void TfrmPreview::btnLastClick()
{
    if (currentPage_ < pageCount())
        goToPage(pageCount());
    updateControls();
}

void TfrmPreview::btnZoomInClick()
{
    applyZoom(zoom() + kZoomStep);
}

void TfrmPreview::btnZoomOutClick()
{
    applyZoom(zoom() - kZoomStep);
}

void TfrmPreview::btnPrintClick()
{
    // The problems are checked before the count, so a refused print does not wait for a long
    // count. The count must be complete before the dialog, because the dialog offers the range of
    // every page.
    if (!acceptProblems(QStringLiteral("print")))
        return;
    // The dialog offers the range of every page.
    if (!countWithProgress())
        return;
    // One printer object lives as long as the page, so the printer chosen in the dialog is offered
    // again on the next print and by the alignment dialog.
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *printer_;
    // The range offered is all pages 1 to last, with at least one page even for an empty run.
    const int last = std::max(1, pageCount());
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, last);
    platform::reportErrors(host_.messageBox(), [&] {
        report::applyPrinterSettings(printer, definition_.page);
        printer.setDocName(definition_.page.title);
        // The check register's guard against paying twice.
        const printing::PrintRunHooks& hooks = printing::printRunHooks();
        // beforePrint may stop the print before any dialog appears.
        if (hooks.beforePrint && !hooks.beforePrint(host_.hostWidget(), host_.messageBox(), host_.database()))
            return;
        // The checks go out on the template's paper, whatever the dialog or the queue chose.
        if (execPrintDialog(printer) && printing::putReportPaper(printer, definition_.page, host_.messageBox())) {
            {
                // One box for the whole job, closed before any message; Cancel drops the job.
                Progress progress(QStringLiteral("Printing the checks..."), pageCount(), host_.hostWidget());
                // Before page n is built the box shows n - 1 pages done. Cancel aborts the printer
                // job and throws text::Cancelled out of printPages, so no further page is built.
                report::printPages(printer, pageCount(), [&](int n) {
                    if (!progress.step(n - 1)) {
                        printer.abort();
                        throw text::Cancelled();
                    }
                    return layout_->page(n);
                }, printerOffset(printer));
            }
            // Check numbers move on only when the run reached the last page. afterPrint is then
            // told the output file name for output to a file, or the printer's name otherwise.
            if (printing::PreviewActions::printAdvancesCheckNumber(printer.printRange() == QPrinter::PageRange,
                                                                   printer.toPage(), pageCount())) {
                printing::PrintRows::FollowLastPrinted(host_.database());
                // The run reached its last page: the check register asks how it went.
                if (hooks.afterPrint) {
                    const bool toFile = printer.outputFormat() != QPrinter::NativeFormat;
                    hooks.afterPrint(host_.hostWidget(), host_.messageBox(), host_.database(),
                                     toFile ? printer.outputFileName() : printer.printerName(), toFile);
                }
            }
        }
    });
    // The next print starts from one copy of every page again.
    printer.setCopyCount(1);
    // Copies, collation and range are reset whether the print went through, was cancelled or
    // failed.
    printer.setCollateCopies(false);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, 1);
}

report::PrinterOffset TfrmPreview::printerOffset(const QPrinter& printer)
{
    // Printing to a file is an export by another name: it stays at the design position.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    // The offset is the one stored for this printer's name, so each printer keeps its own
    // correction.
    return printing::storedPrinterOffset(printer.printerName());
}

QString TfrmPreview::chosenPrinterName() const
{
    // Uses the printer of the last print only when it went to a named printer and not to a file;
    // otherwise uses the system's default printer.
    if (printer_ && printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty())
        return printer_->printerName();
    return QPrinterInfo::defaultPrinterName();
}

void TfrmPreview::btnAlignmentClick()
{
    // The dialog belongs to the host window when there is one. Its test requests are printed by
    // printAlignmentTest with the offsets typed so far.
    TfrmAlignment dialog(chosenPrinterName(), host_.hostWidget() ? host_.hostWidget() : this);
    dialog.setMessageBox(&host_.messageBox());
    connect(&dialog, &TfrmAlignment::alignmentTestRequested, this, &TfrmPreview::printAlignmentTest);
    execAlignmentDialog(dialog);
}

void TfrmPreview::printAlignmentTest(const QString& printerName, report::PrinterOffset offset)
{
    QPrinter printer(QPrinter::HighResolution);
    // An empty name keeps the printer that QPrinter chooses by default.
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    platform::reportErrors(host_.messageBox(), [&] {
        report::applyPrinterSettings(printer, definition_.page);
        printer.setDocName(QStringLiteral("Alignment test"));
        // Only checks that the named printer is usable; no print dialog is shown for the test.
        if (!execAlignmentTestPrinter(printer)) {
            host_.messageBox().error(QStringLiteral("The printer \"%1\" is not available").arg(printerName));
            return;
        }
        if (!printing::putReportPaper(printer, definition_.page, host_.messageBox()))
            return;
        // The offsets typed in the dialog, not yet kept, are the ones being tried.
        const report::PrinterOffset by = printer.outputFormat() == QPrinter::NativeFormat ? offset : report::PrinterOffset{};
        // Prints the template's alignment test page as a single page.
        report::printPages(printer, {report::alignmentTestPage(definition_)}, 1, 0, by);
    });
}

bool TfrmPreview::execAlignmentTestPrinter(QPrinter& printer)
{
    return printer.isValid();
}

void TfrmPreview::execAlignmentDialog(TfrmAlignment& dialog)
{
    dialog.exec();
}

bool TfrmPreview::execPrintDialog(QPrinter& printer)
{
    return printing::execReportPrintDialog(printer, definition_.page, pageCount(),
                                           host_.hostWidget() ? host_.hostWidget() : this);
}

void TfrmPreview::openFolder(const QString& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// The problems are checked before the save dialog, so a refused export never asks for a file name.
void TfrmPreview::btnExportClick()
{
    if (!acceptProblems(QStringLiteral("export")))
        return;
    const std::optional<ExportChoice> choice = execExportDialog();
    if (!choice)
        return;
    // exported becomes true only when exportPages returns without throwing. afterPrint then gets
    // the name the user typed, with true for output to a file.
    bool exported = false;
    platform::reportErrors(host_.messageBox(), [&] {
        exportPages(*choice);
        exported = true;
    });
    // A run written to a file enters the check register only when the user's setting asks for it.
    if (exported && printing::printRunHooks().afterPrint)
        printing::printRunHooks().afterPrint(host_.hostWidget(), host_.messageBox(), host_.database(), choice->fileName, true);
}

std::optional<TfrmPreview::ExportChoice> TfrmPreview::execExportDialog()
{
    const auto& formats = report::exportFormats();
    QStringList entries;
    for (const auto& f : formats)
        entries << f.dialogEntry;
    // The list starts at the format report::defaultExportIndex() gives, with its extension as the
    // default suffix.
    const int initial = report::defaultExportIndex();

    QFileDialog dialog(host_.hostWidget() ? host_.hostWidget() : this, QStringLiteral("Save Report"),
                       platform::Settings::startFolder(QStringLiteral("General"), kExportFolderKey));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Overwrite confirmation is left to planExport's single question, which also covers the extra
    // files of a page-per-file export.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(entries);
    dialog.selectNameFilter(entries[initial]);
    // A typed name without extension gets the one of the chosen format before the dialog checks
    // for a file to overwrite.
    dialog.setDefaultSuffix(formats[size_t(initial)].extension);
    // Choosing another filter changes the suffix added to a typed name without extension; an entry
    // not in the list leaves it as it was.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &entries, &formats](const QString& entry) {
        const int index = int(entries.indexOf(entry));
        if (index >= 0)
            dialog.setDefaultSuffix(formats[size_t(index)].extension);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // A selected filter that is not one of the entries falls back to the initial format.
    const int index = int(entries.indexOf(dialog.selectedNameFilter()));
    return ExportChoice{dialog.selectedFiles().constFirst(), index < 0 ? initial : index};
}

void TfrmPreview::exportPages(const ExportChoice& choice)
{
    // The name's own extension may change the format, and the name gets the format's extension, so
    // all later steps use target.fileName rather than the typed name.
    const printing::PreviewActions::ExportTarget target =
        printing::PreviewActions::exportTarget(choice.fileName, choice.formatIndex);
    const QString& fileName = target.fileName;
    // One question for every file the export replaces or removes; a file per page needs the count.
    if (printing::PreviewActions::needsPageCount(target.format) && !countWithProgress())
        return;
    const printing::PreviewActions::ExportPlan plan = printing::PreviewActions::planExport(target, pageCount());
    // Declining the question leaves every existing file untouched, because nothing has been
    // written yet.
    if (const QString question = plan.question(); !question.isEmpty() && !host_.messageBox().confirm(question))
        return;

    const std::unique_ptr<report::PageSink> exporter = report::makeExporter(target.format, fileName);
    {
        // Closed before any message: a finished export's box never stays over the result.
        Progress progress(QStringLiteral("Exporting the checks..."), counting() ? 0 : pageCount(), host_.hostWidget());
        try {
            // The callback returns false after the user cancels, and the layout then ends the run
            // with text::Cancelled. A different exception leaves this method and reaches the
            // caller's error report.
            layout_->run(*exporter, [&progress](int done) { return progress.step(done); });
        } catch (const text::Cancelled&) {
            // Dropping an unfinished exporter leaves no file behind.
            return;
        }
    }

    // The folder is remembered only after a finished export, so the next save dialog opens there.
    platform::Settings::rememberFolder(QStringLiteral("General"), kExportFolderKey, fileName);

    const QString text = plan.doneMessage(fileName, exporter->notice());
    // Answering Yes opens the folder that holds the file in the desktop's file manager.
    if (host_.messageBox().show(text, platform::MessageBox::Kind::Information, platform::MessageBox::Buttons::YesNo)
        == platform::MessageBox::Button::Yes)
        openFolder(QFileInfo(fileName).absolutePath());
}

void TfrmPreview::closeEvent(QCloseEvent* event)
{
    // The zoom is saved only when the window closes, not on every change.
    platform::Settings::setValue(kSettingsGroup, kZoomKey, zoom());
    QWidget::closeEvent(event);
}

} // namespace printing
