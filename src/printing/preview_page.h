// SPDX-License-Identifier: GPL-3.0-or-later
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
class QProgressBar;
class QAbstractButton;
class QTimer;

namespace platform {
class PageHost;
}

namespace printing {

class CheckTableRows;
class PreviewArea;
class TfrmAlignment;

// The print preview page: the pages that the current template's report makes from the print
// rows, one at a time, with printing and export. The first page is laid out and shown when the page
// opens; the rest are counted in the background, with a progress bar and Cancel in the header (a
// cancelled count keeps the pages counted whole). Only the page shown is held: every other page is
// laid out again when it is wanted, and printing and export lay the pages out as they write them,
// so a run of any length takes the same memory.
class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    // Lays the first page of the definition out over the `check` table and starts counting the
    // rest. Throws the report's or the store's error when the report cannot be laid out.
    TfrmPreview(platform::PageHost& host, const report::Definition& definition, QWidget* parent = nullptr);
    ~TfrmPreview() override;

    // The page for the host's current template; when no template has that key, a page that says
    // there is nothing to preview, with Back and Help.
    static QWidget* create(platform::PageHost& host, QWidget* parent);
    static QWidget* nothingToPreview(platform::PageHost& host, QWidget* parent);

    static constexpr int kHelpTopic = 18;
    static constexpr int kZoomStep = 20;

    // What the export's save dialog answered.
    struct ExportChoice {
        QString fileName;
        int formatIndex = 0;  // position in report::exportFormats()
    };

    // The stored preview zoom, "Preview"/"Zoom": 100 when missing or outside what the preview
    // area takes.
    static int storedZoom();

    int currentPage() const { return currentPage_; }
    // The pages counted so far (at least the first while counting goes on).
    int pageCount() const;
    int zoom() const;
    // The place on the first sheet that the first check takes (1 when a sheet holds one check).
    int startPosition() const;
    // The page on show; none before the first.
    const report::Page* shownPage() const;
    bool counting() const;
    // Counts the remaining pages at once.
    void finishCounting();
    // What Cancel beside the progress bar does: the pages counted whole so far make the report.
    void btnCancelCountClick();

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

    // The save dialog of the export; none when it is cancelled. The dialog itself does not ask
    // about files to overwrite: the page asks once about every file the export replaces.
    virtual std::optional<ExportChoice> execExportDialog();

    // Runs the alignment dialog opened on the chosen printer.
    virtual void execAlignmentDialog(TfrmAlignment& dialog);

    // The printer the alignment test page goes to, named in the dialog; false when it cannot print.
    virtual bool execAlignmentTestPrinter(QPrinter& printer);
    // Shows the folder of a finished export in the desktop's file manager.
    virtual void openFolder(const QString& folder);

    void closeEvent(QCloseEvent* event) override;

private:
    void layOut();
    void startPositionChanged(int position);
    // "Print Alignment Test": the test page on plain paper, moved by the offsets being tried.
    void printAlignmentTest(const QString& printerName, report::PrinterOffset offset);
    // The printer the last print went to, else the system's default printer.
    QString chosenPrinterName() const;
    void countSlice();
    void countingDone();
    // Counts the rest with a progress dialog; false when the user cancels it.
    bool countWithProgress();
    void goToPage(int page);
    void updateControls();
    void applyZoom(int zoom);
    void exportPages(const ExportChoice& choice);
    void showPageProblem();
    const std::vector<report::CheckProblem>& checkProblems();
    // Asks before checks with errors leave the program (`action` is "print" or "export"); refuses
    // MICR lines a bank could not read. True when the action may go on.
    bool acceptProblems(const QString& action);

    platform::PageHost& host_;
    report::Definition definition_;
    report::Definition laidOut_;  // the definition as laid out: it prints even without rows
    std::unique_ptr<printing::CheckTableRows> rows_;
    std::unique_ptr<report::PagedLayout> layout_;
    std::optional<report::Page> shown_;
    // Checks that cannot print as they should; looked for only when a page or a command needs them,
    // so that a long run still shows its first page at once.
    std::optional<std::vector<report::CheckProblem>> problems_;
    int currentPage_ = 0;
    QTimer* countTimer_ = nullptr;
    QProgressBar* prgCount_ = nullptr;
    QAbstractButton* btnCancelCount_ = nullptr;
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

} // namespace printing
