#include "printing/preview_page.h"

#include "printing/alignment_dialog.h"
#include "report/alignment_test.h"
#include "printing/check_table_rows.h"
#include "printing/printer_alignment.h"
#include "printing/preview_area.h"
#include "printing/print_template.h"

#include "platform/hint.h"
#include "platform/message_box.h"
#include "platform/page_host.h"
#include "platform/settings.h"
#include "report/exporters.h"
#include "report/printer_output.h"
#include "report/report_error.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QProgressDialog>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>

namespace {

const QString SettingsGroup = QStringLiteral("Preview");
const QString ZoomKey = QStringLiteral("Zoom");
// The place on the sheet the first check of a run takes, per template: "StartPosition"/<TemplateID>.
const QString StartPositionGroup = QStringLiteral("StartPosition");

// Hands every finished page to the collector and tells the page about it.
class NotifyingSink : public report::PageSink {
public:
    NotifyingSink(report::PageCollector& target, std::function<void()> pageDone)
        : target_(target)
        , pageDone_(std::move(pageDone))
    {
    }
    void begin(const report::DocumentInfo& info) override { target_.begin(info); }
    void addPage(const report::Page& page) override
    {
        target_.addPage(page);
        pageDone_();
    }
    void end() override { target_.end(); }

private:
    report::PageCollector& target_;
    std::function<void()> pageDone_;
};

// A progress dialog that shows itself only when the work takes a while and is not redrawn more
// often than the eye can follow.
class Progress {
public:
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
        if (clock_.elapsed() >= 50 || done >= dialog_.maximum()) {
            dialog_.setValue(done);
            clock_.restart();
        }
        return !dialog_.wasCanceled();
    }
    bool cancelled() const { return dialog_.wasCanceled(); }

private:
    QProgressDialog dialog_;
    QElapsedTimer clock_;
};

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

} // namespace

TfrmPreview::TfrmPreview(platform::PageHost& host, const report::Definition& definition, QWidget* parent)
    : QWidget(parent)
    , host_(host)
    , definition_(definition)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Quillmere - Print Preview"));

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(panel);
    bar->setContentsMargins(6, 6, 6, 6);
    bar->setSpacing(4);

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
    // Sheets of several checks: the first checks of a partly used sheet can be skipped.
    checksPerSheet_ = report::LayoutEngine::detailBandsPerPage(definition_);
    separator();
    auto* startLabel = new QLabel(QStringLiteral("Start at check position"), panel);
    startLabel->setObjectName(QStringLiteral("lblStartPosition"));
    spnStartPosition_ = new QSpinBox(panel);
    spnStartPosition_->setObjectName(QStringLiteral("spnStartPosition"));
    spnStartPosition_->setRange(1, checksPerSheet_);
    spnStartPosition_->setValue(std::clamp(
        platform::Settings::intValue(StartPositionGroup, host_.CurrentTemplateID(), 1), 1, checksPerSheet_));
    startLabel->setBuddy(spnStartPosition_);
    bar->addWidget(startLabel);
    bar->addWidget(spnStartPosition_);
    startLabel->setVisible(checksPerSheet_ > 1);
    spnStartPosition_->setVisible(checksPerSheet_ > 1);
    connect(spnStartPosition_, &QSpinBox::valueChanged, this, &TfrmPreview::startPositionChanged);
    bar->addStretch(1);

    preview_ = new printing::PreviewArea(this);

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

    applyZoom(storedZoom());
    layOut();
}

TfrmPreview::~TfrmPreview()
{
    // The area points into the pages, which go first.
    preview_->setPage(nullptr);
}

QWidget* TfrmPreview::create(platform::PageHost& host, QWidget* parent)
{
    const std::optional<report::Definition> definition =
        printing::PrintTemplate::definition(host.database(), host.CurrentTemplateID());
    if (!definition)
        return nullptr;
    return new TfrmPreview(host, *definition, parent);
}

int TfrmPreview::storedZoom()
{
    const int zoom = platform::Settings::intValue(SettingsGroup, ZoomKey, 100);
    return zoom < printing::PreviewArea::MinZoom || zoom > printing::PreviewArea::MaxZoom ? 100 : zoom;
}

int TfrmPreview::zoom() const
{
    return preview_->zoom();
}

void TfrmPreview::layOut()
{
    // The checks print even when there are no rows to fill them.
    report::Definition definition = definition_;
    definition.page.printIfEmpty = true;

    const printing::CheckTableRows rows(host_.database());
    problems_ = report::findCheckProblems(definition, rows);
    report::LayoutEngine engine(definition, rows);
    engine.setStartPosition(startPosition());
    std::unique_ptr<Progress> progress;
    if (rows.rowCount() > 0) {
        progress = std::make_unique<Progress>(QStringLiteral("Preparing the checks..."), rows.rowCount(),
                                              host_.hostWidget());
        engine.setProgress([&progress](int done, int) { return progress->step(done); });
    }
    NotifyingSink sink(pages_, [this] { pageAvailable(); });
    try {
        engine.run(sink);
    } catch (const report::ReportError&) {
        // A cancelled run keeps the pages made so far.
        if (!progress || !progress->cancelled())
            throw;
    }
    pageAvailable();
}

int TfrmPreview::startPosition() const
{
    return spnStartPosition_->value();
}

void TfrmPreview::startPositionChanged(int position)
{
    if (!host_.CurrentTemplateID().isEmpty())
        platform::Settings::setValue(StartPositionGroup, host_.CurrentTemplateID(), position);
    try {
        preview_->setPage(nullptr);
        pages_ = report::PageCollector();
        layOut();
    } catch (const std::exception& e) {
        host_.messageBox().error(errorText(e));
    }
}

void TfrmPreview::pageAvailable()
{
    goToPage(1);
}

void TfrmPreview::goToPage(int page)
{
    const int count = pageCount();
    currentPage_ = count == 0 ? 0 : std::clamp(page, 1, count);
    preview_->setPage(currentPage_ == 0 ? nullptr : &pages_.pages[size_t(currentPage_ - 1)]);
    updateControls();
    showPageProblem();
}

void TfrmPreview::showPageProblem()
{
    QString text;
    if (const report::Page* page = preview_->page()) {
        for (const report::PrintedBand& band : page->bands) {
            for (const report::Item& item : band.items) {
                const auto* t = std::get_if<report::TextItem>(&item);
                if (!t || !t->error)
                    continue;
                QString check = QStringLiteral("A check");
                for (const report::CheckProblem& p : problems_)
                    if (p.row == band.row && p.element == t->elementName)
                        check = p.check.left(1).toUpper() + p.check.mid(1);
                text = QStringLiteral("%1 on this page cannot print as it should: element \"%2\": %3")
                           .arg(check, t->elementName, t->problem);
                break;
            }
            if (!text.isEmpty())
                break;
        }
    }
    lblProblem_->setText(text);
    lblProblem_->setVisible(!text.isEmpty());
}

bool TfrmPreview::acceptProblems(const QString& action)
{
    for (const report::CheckProblem& p : problems_)
        if (p.kind == report::CheckProblem::Kind::Micr) {
            host_.messageBox().error(QStringLiteral("Nothing was sent: %1.\n\nA bank could not read this MICR line. "
                                                    "Correct the routing or account number first.")
                                         .arg(p.describe()));
            return false;
        }
    if (problems_.empty())
        return true;
    return host_.messageBox().confirm(QStringLiteral("%1.\n\nThe checks would carry \"%2\" there. %3 them anyway?")
                                          .arg(problems_.front().describe(), report::ErrorMark,
                                               action == QLatin1String("print") ? QStringLiteral("Print")
                                                                                 : QStringLiteral("Export")));
}

void TfrmPreview::updateControls()
{
    btnPrevious_->setEnabled(currentPage_ > 1);
    btnNextPage_->setEnabled(currentPage_ < pageCount());
    lblPage_->setText(QStringLiteral("%1 of %2").arg(currentPage_).arg(pageCount()));
}

void TfrmPreview::applyZoom(int zoom)
{
    lblZoom_->setText(QStringLiteral("%1%").arg(preview_->setZoom(zoom)));
}

void TfrmPreview::btnBackClick()
{
    host_.ShowCheckOptions();
}

void TfrmPreview::btnHelpClick()
{
    host_.showHelp(HelpTopic);
}

void TfrmPreview::btnFirstClick()
{
    goToPage(1);
}

void TfrmPreview::btnPreviousClick()
{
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
    applyZoom(zoom() + ZoomStep);
}

void TfrmPreview::btnZoomOutClick()
{
    applyZoom(zoom() - ZoomStep);
}

void TfrmPreview::btnPrintClick()
{
    if (!acceptProblems(QStringLiteral("print")))
        return;
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *printer_;
    const int last = std::max(1, pageCount());
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, last);
    try {
        report::applyPrinterSettings(printer, definition_.page);
        printer.setDocName(definition_.page.title);
        if (execPrintDialog(printer))
            report::printPages(printer, pages_.pages, printerOffset(printer));
    } catch (const std::exception& e) {
        host_.messageBox().error(errorText(e));
    }
    // The next print starts from one copy of every page again.
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(1, 1);
}

report::PrinterOffset TfrmPreview::printerOffset(const QPrinter& printer)
{
    // Printing to a file is an export by another name: it stays at the design position.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    return printing::storedPrinterOffset(printer.printerName());
}

QString TfrmPreview::chosenPrinterName() const
{
    if (printer_ && printer_->outputFormat() == QPrinter::NativeFormat && !printer_->printerName().isEmpty())
        return printer_->printerName();
    return QPrinterInfo::defaultPrinterName();
}

void TfrmPreview::btnAlignmentClick()
{
    TfrmAlignment dialog(chosenPrinterName(), host_.hostWidget() ? host_.hostWidget() : this);
    connect(&dialog, &TfrmAlignment::alignmentTestRequested, this, &TfrmPreview::printAlignmentTest);
    execAlignmentDialog(dialog);
}

void TfrmPreview::printAlignmentTest(const QString& printerName, report::PrinterOffset offset)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    try {
        report::applyPrinterSettings(printer, definition_.page);
        printer.setDocName(QStringLiteral("Alignment test"));
        if (!execAlignmentTestPrinter(printer)) {
            host_.messageBox().error(QStringLiteral("The printer \"%1\" is not available").arg(printerName));
            return;
        }
        // The offsets typed in the dialog, not yet kept, are the ones being tried.
        const report::PrinterOffset by = printer.outputFormat() == QPrinter::NativeFormat ? offset : report::PrinterOffset{};
        report::printPages(printer, {report::alignmentTestPage(definition_)}, 1, 0, by);
    } catch (const std::exception& e) {
        host_.messageBox().error(errorText(e));
    }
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
    QPrintDialog dialog(&printer, host_.hostWidget() ? host_.hostWidget() : this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, std::max(1, pageCount()));
    return dialog.exec() == QDialog::Accepted;
}

void TfrmPreview::btnExportClick()
{
    if (!acceptProblems(QStringLiteral("export")))
        return;
    const std::optional<ExportChoice> choice = execExportDialog();
    if (!choice)
        return;
    try {
        exportPages(*choice);
    } catch (const std::exception& e) {
        host_.messageBox().error(errorText(e));
    }
}

std::optional<TfrmPreview::ExportChoice> TfrmPreview::execExportDialog()
{
    const auto& formats = report::exportFormats();
    QStringList entries;
    for (const auto& f : formats)
        entries << f.dialogEntry;
    const int initial = report::defaultExportIndex();

    QFileDialog dialog(host_.hostWidget() ? host_.hostWidget() : this, QStringLiteral("Save Report"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(entries);
    dialog.selectNameFilter(entries[initial]);
    // A typed name without extension gets the one of the chosen format before the dialog checks
    // for a file to overwrite.
    dialog.setDefaultSuffix(formats[size_t(initial)].extension);
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &entries, &formats](const QString& entry) {
        const int index = int(entries.indexOf(entry));
        if (index >= 0)
            dialog.setDefaultSuffix(formats[size_t(index)].extension);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const int index = int(entries.indexOf(dialog.selectedNameFilter()));
    return ExportChoice{dialog.selectedFiles().constFirst(), index < 0 ? initial : index};
}

void TfrmPreview::exportPages(const ExportChoice& choice)
{
    const auto& formats = report::exportFormats();
    const report::ExportFormat format =
        formats[size_t(std::clamp(choice.formatIndex, 0, int(formats.size()) - 1))].format;
    const QString fileName = report::withExportExtension(choice.fileName, format);

    const std::unique_ptr<report::PageSink> exporter = report::makeExporter(format, fileName);
    Progress progress(QStringLiteral("Exporting the checks..."), pageCount(), host_.hostWidget());
    exporter->begin(pages_.info);
    for (int i = 0; i < pageCount(); ++i) {
        exporter->addPage(pages_.pages[size_t(i)]);
        // Dropping an unfinished exporter leaves no file behind.
        if (!progress.step(i + 1))
            return;
    }
    exporter->end();
}

void TfrmPreview::closeEvent(QCloseEvent* event)
{
    platform::Settings::setValue(SettingsGroup, ZoomKey, zoom());
    QWidget::closeEvent(event);
}
