#pragma once

#include "report/definition.h"
#include "report/layout.h"
#include "report/printer_output.h"
#include "report/template_check.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QSpinBox;
class QPrinter;
class QAbstractButton;
class TfrmAlignment;

namespace platform {
class PageHost;
}

namespace printing {
class PreviewArea;
}

// The print preview page: the pages that the current template's report makes from the print
// rows, one at a time, with printing and export. The pages are laid out when the page opens.
class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    // Lays the definition out over the `check` table, with a progress dialog for long runs; a
    // cancelled run keeps the pages made so far. Throws the report's or the store's error when
    // the report cannot be laid out.
    TfrmPreview(platform::PageHost& host, const report::Definition& definition, QWidget* parent = nullptr);
    ~TfrmPreview() override;

    // The page for the host's current template; none when no template has that key.
    static QWidget* create(platform::PageHost& host, QWidget* parent);

    static constexpr int HelpTopic = 18;
    static constexpr int ZoomStep = 20;

    // What the export's save dialog answered.
    struct ExportChoice {
        QString fileName;
        int formatIndex = 0;  // position in report::exportFormats()
    };

    // The stored preview zoom, "Preview"/"Zoom": 100 when missing or outside what the preview
    // area takes.
    static int storedZoom();

    int currentPage() const { return currentPage_; }
    int pageCount() const { return int(pages_.pages.size()); }
    int zoom() const;
    // The place on the first sheet that the first check takes (1 when a sheet holds one check).
    int startPosition() const;
    const report::PageCollector& pages() const { return pages_; }

    void btnBackClick();
    void btnPrintClick();
    void btnExportClick();
    void btnAlignmentClick();

    // The offset that printing on `printer` moves the pages by: the stored one of its printer,
    // none when printing to a file.
    static report::PrinterOffset printerOffset(const QPrinter& printer);
    void btnFirstClick();
    void btnPreviousClick();
    void btnNextPageClick();
    void btnLastClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnHelpClick();

protected:
    // The print dialog, with the range and the report's settings already on the printer. Returns
    // true on OK; the printer then holds the user's choices.
    virtual bool execPrintDialog(QPrinter& printer);

    // The save dialog of the export; none when it is cancelled.
    virtual std::optional<ExportChoice> execExportDialog();

    // Runs the alignment dialog opened on the chosen printer.
    virtual void execAlignmentDialog(TfrmAlignment& dialog);

    // The printer the alignment test page goes to, named in the dialog; false when it cannot print.
    virtual bool execAlignmentTestPrinter(QPrinter& printer);

    void closeEvent(QCloseEvent* event) override;

private:
    void layOut();
    void startPositionChanged(int position);
    // "Print Alignment Test": the test page on plain paper, moved by the offsets being tried.
    void printAlignmentTest(const QString& printerName, report::PrinterOffset offset);
    // The printer the last print went to, else the system's default printer.
    QString chosenPrinterName() const;
    void pageAvailable();
    void goToPage(int page);
    void updateControls();
    void applyZoom(int zoom);
    void exportPages(const ExportChoice& choice);
    void showPageProblem();
    // Asks before checks with errors leave the program (`action` is "print" or "export"); refuses
    // MICR lines a bank could not read. True when the action may go on.
    bool acceptProblems(const QString& action);

    platform::PageHost& host_;
    report::Definition definition_;
    report::PageCollector pages_;
    std::vector<report::CheckProblem> problems_;
    int currentPage_ = 0;
    std::unique_ptr<QPrinter> printer_;

    printing::PreviewArea* preview_ = nullptr;
    QLabel* lblPage_ = nullptr;
    QSpinBox* spnStartPosition_ = nullptr;
    int checksPerSheet_ = 1;
    QLabel* lblZoom_ = nullptr;
    QLabel* lblProblem_ = nullptr;
    QAbstractButton* btnPrevious_ = nullptr;
    QAbstractButton* btnNextPage_ = nullptr;
};
