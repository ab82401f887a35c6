// SPDX-License-Identifier: GPL-3.0-or-later
// From a typed record to a PDF through the real window and its real pages, as a user goes: the
// record dialog, the template list, the designer, the check information page, the preview and its
// export. The PDF is read back with pdftotext.

#include "app_fixture.h"
#include "page_registry.h"
#include "printing/config_row.h"
#include "store/table_rows.h"
#include "text/numwords.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

namespace app::test {

namespace {

const QString kTemplateId = QStringLiteral("1B0FFBABE2C648DABE88F06B7F8609C7");

class CheckRouteWindowTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        us = QLocale(QLocale::English, QLocale::UnitedStates);
        QLocale::setDefault(us);
        GlobalNumWords.SetUserLocale(us);
        useFolder({}, false);
        window = makeWindow();
        window->setPageRegistry(PageRegistry::standard());
        ASSERT_TRUE(window->startUp());
        QFile definition(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/blank_stock_check_on_top.json"));
        ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
        store::TableRows::insert(window->database(), QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), kTemplateId},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Blank Stock Check on Top (MICR)")},
                                  {QStringLiteral("Template"), definition.readAll()}});
        window->setCurrentTemplateID(kTemplateId);
        window->resize(1000, 700);
        window->show();
    }

    void TearDown() override
    {
        window.reset();
        QLocale::setDefault(QLocale::c());
    }

    QWidget* page() const { return window->currentPage(); }

    template <typename T = QWidget>
    T* child(QWidget* parent, const char* name) const
    {
        T* w = parent ? parent->findChild<T*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void next() const
    {
        auto* button = child<QAbstractButton>(page(), "btnNext");
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // Runs `work` on the modal dialog of type T once it is up.
    template <typename T>
    static void whenModal(std::function<void(T*)> work, int triesLeft = 500)
    {
        QTimer::singleShot(10, [work, triesLeft] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()))
                work(dialog);
            else if (triesLeft > 0)
                whenModal<T>(work, triesLeft - 1);
        });
    }

    // Types into a box as a user does: over what it holds, then on to the next box.
    static void typeOver(QWidget* dialog, const char* name, const QString& text)
    {
        auto* box = dialog->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        // Focus moves, and leaving a box finishes its editing, only in the active window.
        QApplication::setActiveWindow(box->window());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    static QString pdfText(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QLocale us;
    std::unique_ptr<TfrmMain> window;
};

} // namespace

TEST_F(CheckRouteWindowTest, ATypedRecordReachesThePdfWithItsDatePayeeFiguresAndMatchingWords)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Checks with data.
    ASSERT_NE(page(), nullptr);
    next();
    ASSERT_NE(child(page(), "btnAdd"), nullptr) << "the check data page";

    QString wordsBefore, wordsAfter;
    whenModal<QDialog>([&](QDialog* dialog) {
        typeOver(dialog, "edtDate", QStringLiteral("12/16/25"));
        typeOver(dialog, "edtPayee1", QStringLiteral("Jane Payee"));
        typeOver(dialog, "edtAmount", QStringLiteral("1234.56"));
        dialog->findChild<QAbstractButton*>(QStringLiteral("btnCreateAmountInWords"))->click();
        wordsBefore = dialog->findChild<QLineEdit*>(QStringLiteral("edtAmountInWords"))->text();
        // The user changes the amount after the words were written: they follow it.
        typeOver(dialog, "edtAmount", QStringLiteral("4321.09"));
        wordsAfter = dialog->findChild<QLineEdit*>(QStringLiteral("edtAmountInWords"))->text();
        dialog->findChild<QAbstractButton*>(QStringLiteral("btnOk"))->click();
    });
    child<QAbstractButton>(page(), "btnAdd")->click();
    EXPECT_EQ(wordsBefore, QStringLiteral("One Thousand, Two Hundred, Thirty Four Dollars and Fifty Six Cents"));
    EXPECT_EQ(wordsAfter, QStringLiteral("Four Thousand, Three Hundred, Twenty One Dollars and Nine Cents"));
    EXPECT_TRUE(box.shown().isEmpty()) << box.texts().join(u'\n').toStdString();

    next();  // the template list
    next();  // the designer
    next();  // the check information page
    // Bare digits, as the help shows them: the page offers the MICR symbols, and Yes takes them.
    typeOver(page(), "edtRoutingNumber", QStringLiteral("021000021"));
    typeOver(page(), "edtAccountNumber", QStringLiteral("123456789"));
    box.answerYes();
    next();
    ASSERT_NE(child(page(), "btnExport"), nullptr) << "the preview: " << box.texts().join(u'\n').toStdString();
    const QVariantMap config = printing::ConfigRow::read(window->database());
    EXPECT_EQ(config.value(QStringLiteral("ConfigRoutingNumber")).toString(), QStringLiteral("A021000021A"));
    EXPECT_EQ(config.value(QStringLiteral("ConfigAccountNumber")).toString(), QStringLiteral("123456789C"));

    const QString pdf = root.filePath(QStringLiteral("checks.pdf"));
    whenModal<QFileDialog>([pdf](QFileDialog* dialog) {
        for (const QString& filter : dialog->nameFilters())
            if (filter.contains(QLatin1String("PDF"), Qt::CaseInsensitive))
                dialog->selectNameFilter(filter);
        dialog->selectFile(pdf);
        static_cast<QDialog*>(dialog)->accept();
    });
    box.clear();
    child<QAbstractButton>(page(), "btnExport")->click();
    ASSERT_TRUE(QFile::exists(pdf)) << box.texts().join(u'\n').toStdString();
    ASSERT_FALSE(box.shown().isEmpty());
    EXPECT_EQ(box.shown().constLast().kind, platform::MessageBox::Kind::Information) << "no question about problems";

    const QString text = pdfText(pdf);
    for (const char* expected : {"12/16/2025", "Jane Payee", "4,321.09",
                                 "Four Thousand, Three Hundred, Twenty One Dollars and Nine Cents"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Thirty Four"))) << "no stale words";
    EXPECT_FALSE(text.contains(QLatin1String("1,234.56")));
}

} // namespace app::test
