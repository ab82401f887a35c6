// SPDX-License-Identifier: GPL-3.0-or-later
// Printing from the preview on a real printer queue of the test's own print server: the checks go
// out on the template's paper even when the print dialog left the queue's A4 on the printer, moved
// by the printer's stored offsets; a queue without the template's paper is used only when the user
// says so, at full size.

#include "printing_fixture.h"

#include "printing/preview_page.h"
#include "printing/print_rows.h"
#include "printing/report_print_dialog.h"
#include "printing/printer_alignment.h"
#include "report/definition.h"
#include "support/print_server.h"
#include "support/recording_page_host.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPageSize>
#include <QPushButton>
#include <QTimer>
#include <QPrinter>
#include <QSettings>
#include <QToolButton>

#include <gtest/gtest.h>

namespace printing::test {

namespace {

const QString kTemplateId = QStringLiteral("94DE7D7EFBEE49BF88574FA8D07A7C5C");

// The print dialog answered as a user answers it on this queue: it leaves the queue's default
// paper (A4) on the printer, whatever the report asked for.
class QueuePreview : public TfrmPreview {
public:
    using TfrmPreview::TfrmPreview;
    QString queue;    // empty: print to `file`
    QString file;

protected:
    bool execPrintDialog(QPrinter& printer) override
    {
        if (queue.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
        } else {
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(queue);
        }
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    }
};

class PreviewQueue : public PrintingFixture {
protected:
    static void SetUpTestSuite()
    {
        server_ = testsupport::PrintServer::start(whyNot_);
        if (server_)
            qputenv("CUPS_SERVER", server_->socket().toLocal8Bit());
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        if (!server_)
            GTEST_SKIP() << "no print server of the test's own: " << whyNot_.toStdString();
        PrintingFixture::SetUp();
        QSettings().remove(QStringLiteral("PrinterAlignment"));
        definition = report::Definition::load(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/check_on_top.json"));
        store::TableRows::insert(db, QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), kTemplateId},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Check on Top")},
                                  {QStringLiteral("Template"), definition.toJson()}});
        setConfig({{QStringLiteral("ConfigBlank"), true}});
        printing::PrintRows::MakeBlankRows(db, 1001, 1);
        printing::storePrinterOffset(testsupport::kPdfQueue, {0.12, 0.07});
        ASSERT_TRUE(out.isValid());
    }

    void TearDown() override { QSettings().remove(QStringLiteral("PrinterAlignment")); }

    // Prints the one check on `queue` (empty: to a file, at the design position); the PDF made,
    // waited for when `awaited`.
    QString print(const QString& queue, bool awaited = true)
    {
        QueuePreview page(host, definition);
        page.resize(900, 700);
        page.queue = queue;
        page.file = out.filePath(QStringLiteral("design.pdf"));
        const QStringList before = server_->pdfs();
        page.findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        if (queue.isEmpty() || !awaited)
            return page.file;
        return server_->awaitNewPdf(before);
    }

    report::Definition definition;
    testsupport::RecordingPageHost host{db, kTemplateId};
    QTemporaryDir out;
    static inline std::unique_ptr<testsupport::PrintServer> server_;
    static inline QString whyNot_;
};

} // namespace

TEST_F(PreviewQueue, ChecksGoOutOnTheTemplatesPaperMovedByTheOffset)
{
    const QString design = print(QString());
    const QString printed = print(testsupport::kPdfQueue);
    ASSERT_FALSE(printed.isEmpty()) << "the queue wrote no PDF";
    EXPECT_TRUE(testsupport::pdfInfo(printed, "Page size").startsWith(QLatin1String("612 x 792")))
        << testsupport::pdfInfo(printed, "Page size").toStdString();
    const QRect at = testsupport::inkBox(design, 1, out.path());
    const QRect ink = testsupport::inkBox(printed, 1, out.path());
    ASSERT_FALSE(at.isEmpty());
    EXPECT_NEAR(ink.left() - at.left(), 36, 2);
    EXPECT_NEAR(ink.top() - at.top(), 21, 2);
    EXPECT_NEAR(ink.width(), at.width(), 2);
    EXPECT_NEAR(ink.height(), at.height(), 2);
    EXPECT_TRUE(host.messages.shown().isEmpty());
}

// A queue that takes A4 only: the user is asked first. No prints nothing; Yes prints on A4 at full
// size, each mark where it would be on Letter.
TEST_F(PreviewQueue, QueueWithoutThePaperAsksAndNeverScales)
{
    const QString design = print(QString());
    const QStringList jobs{QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), testsupport::kA4OnlyQueue};
    const QString jobsBefore = server_->tool("lpstat", jobs).out;
    host.messages.answerNo();
    print(testsupport::kA4OnlyQueue, false);
    ASSERT_EQ(host.messages.shown().size(), 1);
    EXPECT_TRUE(host.messages.shown().front().text.contains(QLatin1String("does not offer the paper of these checks")))
        << host.messages.shown().front().text.toStdString();
    EXPECT_EQ(server_->tool("lpstat", jobs).out, jobsBefore) << "No sent a job";

    host.messages.clear();
    host.messages.answerYes();
    const QString printed = print(testsupport::kA4OnlyQueue);
    ASSERT_FALSE(printed.isEmpty()) << "the queue wrote no PDF";
    EXPECT_TRUE(testsupport::pdfInfo(printed, "Page size").startsWith(QLatin1String("595 x 842")));
    const QRect at = testsupport::inkBox(design, 1, out.path());
    const QRect ink = testsupport::inkBox(printed, 1, out.path());
    EXPECT_NEAR(ink.left(), at.left(), 2);
    EXPECT_NEAR(ink.top(), at.top(), 2);
    EXPECT_NEAR(ink.width(), at.width(), 2);
    EXPECT_NEAR(ink.height(), at.height(), 2);
}

// The print dialog's printer properties, where the paper is chosen, open on the template's paper,
// not on the queue's A4; printing from the dialog untouched keeps it.
TEST_F(PreviewQueue, PrintDialogOpensOnTheTemplatesPaper)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(testsupport::kPdfQueue);
    QString shown;
    QDialog* printDialog = nullptr;
    QTimer::singleShot(200, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                printDialog = d;
        ASSERT_NE(printDialog, nullptr);
        QTimer::singleShot(200, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* properties = qobject_cast<QDialog*>(w); properties && properties->isVisible() && properties != printDialog) {
                    if (auto* paper = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
                        shown = paper->currentText();
                    properties->accept();
                }
            QTimer::singleShot(100, printDialog, [&] { printDialog->accept(); });
        });
        auto* button = printDialog->findChild<QPushButton*>(QStringLiteral("properties"));
        ASSERT_NE(button, nullptr);
        button->click();
    });
    ASSERT_TRUE(printing::execReportPrintDialog(printer, definition.page, 1, nullptr));
    EXPECT_TRUE(shown.contains(QLatin1String("Letter"))) << shown.toStdString();
    EXPECT_EQ(printer.pageLayout().pageSize().size(QPageSize::Point).toSize(), QSize(612, 792));
}

} // namespace printing::test
