// SPDX-License-Identifier: GPL-3.0-or-later
// The register's questions in a real print run of the preview page: the guard before the print
// dialog, and "Did every check print correctly?" once the run reached its last page.

#include "platform/settings.h"
#include "printing/config_row.h"
#include "printing/preview_page.h"
#include "printing/print_rows.h"
#include "register/check_register.h"
#include "register/print_run_questions.h"
#include "report/definition.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"
#include "support/recording_page_host.h"

#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using platform::MessageBox;

const QString kTemplateId = QStringLiteral("94DE7D7EFBEE49BF88574FA8D07A7C5C");

// The print dialog answered with a PDF file.
class PdfPreview : public printing::TfrmPreview {
public:
    using printing::TfrmPreview::TfrmPreview;
    QString printTo;
    int dialogs = 0;

protected:
    bool execPrintDialog(QPrinter& printer) override
    {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo);
        return true;
    }
};

class PreviewRegisterTest : public testsupport::DataFolderTest {
protected:
    void SetUp() override
    {
        QSettings().clear();
        DataFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::addStartRows(db);
        definition = report::Definition::load(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/check_on_top.json"));
        store::TableRows::insert(db, QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), kTemplateId},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Check on Top")},
                                  {QStringLiteral("Template"), definition.toJson()}});
        printing::ConfigRow::write(db, {{QStringLiteral("ConfigBlank"), true}, {QStringLiteral("ConfigTemplateID"), kTemplateId}});
        checkregister::installPrintRunQuestions(std::make_shared<checkregister::PrintRunQuestions>());
        // The run goes to a PDF file: it enters the register because the setting asks.
        checkregister::PrintRunQuestions::setRecordsExports(true);
    }

    void TearDown() override { checkregister::installPrintRunQuestions(nullptr); }

    std::unique_ptr<PdfPreview> printBlank(int start, int count, const QString& file)
    {
        printing::PrintRows::MakeBlankRows(db, start, count);
        auto page = std::make_unique<PdfPreview>(host, definition);
        page->printTo = file;
        page->findChild<QToolButton*>(QStringLiteral("btnPrint"))->click();
        return page;
    }

    report::Definition definition;
    testsupport::RecordingPageHost host{db, kTemplateId};
    QTemporaryDir out;
};

} // namespace

TEST_F(PreviewRegisterTest, PrintedRunIsAskedAboutAndARepeatIsAskedBeforeTheDialog)
{
    host.messages.answerYes(); // every check printed correctly
    auto first = printBlank(1001, 2, out.filePath(QStringLiteral("first.pdf")));
    ASSERT_FALSE(host.messages.shown().isEmpty());
    EXPECT_EQ(host.messages.shown().last().text, QStringLiteral("Did every check print correctly?"));
    const QList<checkregister::Entry> entries = checkregister::list(db);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.first().templateName, QStringLiteral("Check on Top"));
    EXPECT_TRUE(entries.first().output.endsWith(QStringLiteral("first.pdf")));

    // The same numbers again: asked before the print dialog; No prints nothing.
    host.messages.clear();
    host.messages.answerNo();
    auto again = printBlank(1002, 1, out.filePath(QStringLiteral("again.pdf")));
    EXPECT_EQ(again->dialogs, 0);
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("again.pdf"))));
    ASSERT_EQ(host.messages.shown().size(), 1);
    EXPECT_TRUE(host.messages.shown().first().text.contains(QStringLiteral("check number 1002")));
    EXPECT_EQ(checkregister::list(db).size(), 2);
}
