// SPDX-License-Identifier: GPL-3.0-or-later
// The two printing pages through their widgets, with a host that records where they lead.

#include "printing_fixture.h"

#include "printing/blank_or_data_page.h"
#include "printing/check_options_page.h"
#include "printing/print_rows.h"
#include "support/recording_page_host.h"
#include "report/micr_font.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QRegularExpression>
#include <QValidator>
#include <memory>
#include <optional>

namespace printing::test {

namespace {

// Runs both printing pages against the fixture database and a host that records where they lead.
class PagesTest : public PrintingFixture {
protected:
    void SetUp() override
    {
        PrintingFixture::SetUp();
        // Pages open in data mode unless a test stores otherwise.
        setConfig({{QStringLiteral("ConfigBlank"), false}});
        addTemplate(QStringLiteral("T1"));
        // Template T1 exists and is the host's chosen one, so Next on the options page has a
        // template to lead to.
        host.current = QStringLiteral("T1");
    }

    template <typename T>
    T* child(QWidget* page, const char* name)
    {
        // Looks the widget up by object name; a missing one is reported with that name.
        T* w = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void click(QWidget* page, const char* name) { child<QPushButton>(page, name)->click(); }
    // Reads the config row again on each call, so it shows what the page has stored by then.
    QVariant configValue(const char* column) { return printing::ConfigRow::read(db).value(QLatin1String(column)); }

    // Records navigation calls, help topics and messages shown, and answers a message with
    // whatever a test queued.
    testsupport::RecordingPageHost host{db};
};

// Whether a case expects no message or a confirmation first.
enum class MessageKind { None, Confirmation };

QRadioButton* radioItem(QGroupBox* group, int index)
{
    const auto items = group->findChildren<QRadioButton*>();
    // Gives nullptr when the group holds fewer buttons than index, instead of failing.
    return index < items.size() ? items[index] : nullptr;
}

} // namespace

TEST_F(PagesTest, BlankOrDataOpensWithStoredChoicesAndShowsNumbersOnlyForBlankChecks)
{
    auto page = std::make_unique<TfrmBlankorData>(host);
    page->show();
    auto* group = child<QGroupBox>(page.get(), "DBRadioGroup1");
    ASSERT_TRUE(group);
    ASSERT_EQ(group->findChildren<QRadioButton*>().size(), 2);
    // Item 0 is data and item 1 blank checks; with ConfigBlank false, item 0 starts checked.
    EXPECT_EQ(radioItem(group, 1)->text(), "Print Blank Checks");
    EXPECT_TRUE(radioItem(group, 0)->isChecked());
    // A first run: no stored numbers.
    EXPECT_EQ(child<QLineEdit>(page.get(), "edtStartingCheckNo")->text(), "1");
    EXPECT_EQ(child<QLineEdit>(page.get(), "edtNumberofChecks")->text(), "");
    EXPECT_EQ(child<QLabel>(page.get(), "lblStartingCheckNo")->text(), "Starting Check No.");
    EXPECT_EQ(child<QLabel>(page.get(), "lblNumberofChecks")->text(), "Number of Checks");
    // The first page has no Back button.
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("btnBack")), nullptr);
    EXPECT_EQ(child<QPushButton>(page.get(), "btnNext")->toolTip(), "Next Step");
    EXPECT_EQ(child<QPushButton>(page.get(), "btnHelp")->statusTip(), "Open Help");

    // The number boxes and their labels are hidden in data mode and shown as soon as blank checks
    // are chosen.
    const char* numberWidgets[] = {"lblStartingCheckNo", "edtStartingCheckNo", "lblNumberofChecks", "edtNumberofChecks"};
    for (const char* name : numberWidgets)
        EXPECT_FALSE(child<QWidget>(page.get(), name)->isVisible()) << name;
    radioItem(group, 1)->click();
    for (const char* name : numberWidgets)
        EXPECT_TRUE(child<QWidget>(page.get(), name)->isVisible()) << name;

    // The stored choice is applied as the page opens.
    setConfig({{QStringLiteral("ConfigBlank"), true}, {QStringLiteral("ConfigCheckNo"), 1500}, {QStringLiteral("ConfigNoOfChecks"), 25}});
    // A page opened after the config is stored shows it: blank mode checked, with the boxes filled
    // from ConfigCheckNo and ConfigNoOfChecks.
    auto again = std::make_unique<TfrmBlankorData>(host);
    again->show();
    EXPECT_TRUE(radioItem(child<QGroupBox>(again.get(), "DBRadioGroup1"), 1)->isChecked());
    EXPECT_TRUE(child<QWidget>(again.get(), "edtStartingCheckNo")->isVisible());
    EXPECT_EQ(child<QLineEdit>(again.get(), "edtStartingCheckNo")->text(), "1500");
    EXPECT_EQ(child<QLineEdit>(again.get(), "edtNumberofChecks")->text(), "25");

    click(again.get(), "btnHelp");
    // Help on this page opens topic 12.
    EXPECT_EQ(host.helpTopics, QList<int>{12});
}

TEST_F(PagesTest, BlankOrDataNextStoresNumbersAndMakesBlankRows)
{
    struct Case {
        const char* name;
        QString start, count;
        // startAfter is the start box's text after Next; storedCount is 1 when the count box is
        // left empty.
        QString startAfter;
        QVariant storedStart;
        int storedCount;
        QStringList checkNos;
    };
    // An empty start makes unnumbered rows, listed as "<null>", and stores a null start; "0" is
    // rewritten to "1" in the box itself.
    const Case cases[] = {
        {"first run", "1", "", "1", 1, 1, {"1"}},
        {"zero start becomes 1", "0", "2", "1", 1, 2, {"1", "2"}},
        {"empty start: unnumbered", "", "2", "", QVariant(), 2, {"<null>", "<null>"}},
        {"empty count makes one", "10", "", "10", 10, 1, {"10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        setConfig({{QStringLiteral("ConfigBlank"), true}});
        // Rows 900 to 904 from an earlier run must be replaced by the new ones, not added to.
        printing::PrintRows::MakeBlankRows(db, 900, 5); // rows of an earlier run
        auto page = std::make_unique<TfrmBlankorData>(host);
        page->show();
        child<QLineEdit>(page.get(), "edtStartingCheckNo")->setText(c.start);
        child<QLineEdit>(page.get(), "edtNumberofChecks")->setText(c.count);
        click(page.get(), "btnNext");
        EXPECT_EQ(child<QLineEdit>(page.get(), "edtStartingCheckNo")->text(), c.startAfter);
        EXPECT_EQ(configValue("ConfigCheckNo"), c.storedStart);
        EXPECT_EQ(configValue("ConfigNoOfChecks"), QVariant(c.storedCount));
        EXPECT_EQ(configValue("ConfigBlank"), QVariant(true));
        EXPECT_EQ(column(QStringLiteral("CheckNo")), c.checkNos);
        // In each case Next in blank mode calls ShowTypeOfCheck and shows no message.
        EXPECT_EQ(host.calls, QStringList{"ShowTypeOfCheck"});
        EXPECT_TRUE(host.messages.shown().isEmpty());
        if (c.storedStart.isNull()) {
            // An emptied start shows "1" again next time.
            TfrmBlankorData reopened(host);
            // A stored null start shows "1" again, the same fallback as a first run.
            EXPECT_EQ(child<QLineEdit>(&reopened, "edtStartingCheckNo")->text(), "1");
        }
    }

    // Digits only.
    auto page = std::make_unique<TfrmBlankorData>(host);
    auto* start = child<QLineEdit>(page.get(), "edtStartingCheckNo");
    // The start box's validator accepts only text made wholly of ASCII digits; the regular
    // expression works out the expected answer for each typed string.
    for (const char* typed : {"12", "1a", "-2", "2 3"}) {
        QString text = QLatin1String(typed);
        int pos = 0;
        const bool digits = QString(QLatin1String(typed)).contains(QRegularExpression(QStringLiteral("^[0-9]*$")));
        EXPECT_EQ(start->validator()->validate(text, pos) == QValidator::Acceptable, digits) << typed;
    }
}

TEST_F(PagesTest, BlankOrDataAsksBeforeALargeRunAndRefusesNumbersPastTheLargest)
{
    struct Case {
        const char* name;
        QString start, count;
        std::optional<bool> answer;  // the question about a large run, when one is asked
        MessageKind message;         // what is shown first
        bool made;                   // new rows made and the page left
        const char* reason;          // the start of the reason shown under the boxes
    };
    // Above 10000 checks, Next asks first. The last number must fit: 2147483640 + 8 - 1 =
    // 2147483647, while 9 checks would reach 2147483648. Counts and starts past the largest number
    // are refused with a reason under the boxes.
    const Case cases[] = {
        {"ten thousand: no question", "1", "10000", std::nullopt, MessageKind::None, true, ""},
        {"large run, Yes", "1", "10001", true, MessageKind::Confirmation, true, ""},
        {"large run, No", "1", "10001", false, MessageKind::Confirmation, false, ""},
        {"last number just fits", "2147483640", "8", std::nullopt, MessageKind::None, true, ""},
        {"last number one past", "2147483640", "9", std::nullopt, MessageKind::None, false,
         "The check numbers from 2147483640 on would pass"},
        {"a count no check number holds", "", "99999999999", std::nullopt, MessageKind::None, false, "At most"},
        {"more digits than any number", "1", "123456789012345678901234", std::nullopt, MessageKind::None, false,
         "At most"},
        {"a twenty-digit start", "12345678901234567890", "3", std::nullopt, MessageKind::None, false,
         "The largest check number is 2147483647."},
        {"zero checks", "5", "0", std::nullopt, MessageKind::None, false, "Make at least one check."},
        {"letters pasted into the count", "5", "3x", std::nullopt, MessageKind::None, false, "The number of checks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        host.messages.clear();
        // Stored numbers 77 and 3, plus two earlier rows, let a refused or declined Next be shown
        // to change none of them.
        setConfig({{QStringLiteral("ConfigBlank"), true}, {QStringLiteral("ConfigCheckNo"), 77}, {QStringLiteral("ConfigNoOfChecks"), 3}});
        printing::PrintRows::MakeBlankRows(db, 900, 2);  // rows of an earlier run
        // The answer is queued before the page exists, so the host returns it to the large-run
        // question.
        if (c.answer)
            host.messages.answer(*c.answer ? platform::MessageBox::Button::Yes : platform::MessageBox::Button::No);
        auto page = std::make_unique<TfrmBlankorData>(host);
        page->show();
        auto* start = child<QLineEdit>(page.get(), "edtStartingCheckNo");
        auto* count = child<QLineEdit>(page.get(), "edtNumberofChecks");
        start->setText(c.start);
        count->setText(c.count);
        click(page.get(), "btnNext");
        const auto& shown = host.messages.shown();
        // Refusals show only in the reason label; a message box appears only for the large-run
        // question.
        if (c.message == MessageKind::None) {
            EXPECT_TRUE(shown.isEmpty()) << "the reason belongs at the box, not in a message";
        } else {
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.first().kind, platform::MessageBox::Kind::Confirmation);
        }
        auto* reason = child<QLabel>(page.get(), "lblNumbersProblem");
        // The reason label is visible exactly when the case expects a reason.
        EXPECT_EQ(reason->isVisible(), *c.reason != 0);
        if (*c.reason) {
            EXPECT_TRUE(reason->text().startsWith(QLatin1String(c.reason))) << reason->text().toStdString();
        }
        if (c.made) {
            EXPECT_EQ(host.calls, QStringList{"ShowTypeOfCheck"});
            // A made run replaces the old rows with exactly the typed number of new ones.
            EXPECT_EQ(printing::PrintRows::Count(db), c.count.toLongLong());
        } else {
            // Refused or declined: the page stays with what was typed, and nothing is stored or made.
            EXPECT_TRUE(host.calls.isEmpty());
            EXPECT_EQ(printing::PrintRows::Count(db), 2);
            EXPECT_EQ(configValue("ConfigCheckNo"), QVariant(77));
            EXPECT_EQ(configValue("ConfigNoOfChecks"), QVariant(3));
            EXPECT_EQ(start->text(), c.start);
            EXPECT_EQ(count->text(), c.count);
        }
    }
}

// Keystrokes that would make a number the boxes cannot hold are refused as they are typed, and
// the reason shows under the boxes at once.
TEST_F(PagesTest, BlankOrDataBoxesRefuseKeystrokesAndSayWhy)
{
    // Keys go in one at a time, each checked against the text so far. The start keeps ten digits
    // because an eleventh would pass 2147483647, letters and "-" are dropped, and a count of "0"
    // is refused outright.
    setConfig({{QStringLiteral("ConfigBlank"), true}});
    auto page = std::make_unique<TfrmBlankorData>(host);
    page->show();
    auto* reason = child<QLabel>(page.get(), "lblNumbersProblem");
    const struct {
        const char* box;
        QString typed;
        QString kept;
        const char* reason;
    } cases[] = {
        {"edtStartingCheckNo", QStringLiteral("1234567890123"), QStringLiteral("1234567890"), "The starting check number"},
        {"edtStartingCheckNo", QStringLiteral("12a-"), QStringLiteral("12"), "The starting check number"},
        {"edtStartingCheckNo", QStringLiteral("1001"), QStringLiteral("1001"), ""},
        {"edtNumberofChecks", QStringLiteral("0"), QString(), "The number of checks"},
        {"edtNumberofChecks", QStringLiteral("25"), QStringLiteral("25"), ""},
    };
    for (const auto& c : cases) {
        auto* box = child<QLineEdit>(page.get(), c.box);
        // Each case starts from an empty box; a refused key shows the reason, and the next case's
        // accepted input hides it again.
        box->clear();
        box->setFocus();
        for (const QChar ch : c.typed) {
            // A key event carrying the character as its text reaches the line edit as typed input,
            // so it passes through the box's validator.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(box, &key);
        }
        EXPECT_EQ(box->text(), c.kept) << c.box << " " << c.typed.toStdString();
        if (*c.reason) {
            EXPECT_TRUE(reason->isVisible()) << c.typed.toStdString();
            EXPECT_TRUE(reason->text().startsWith(QLatin1String(c.reason))) << reason->text().toStdString();
        } else {
            EXPECT_FALSE(reason->isVisible()) << c.typed.toStdString();
        }
    }
}

TEST_F(PagesTest, BlankOrDataNextWithDataStoresNumbersAndLeavesPrintRowsAlone)
{
    // Two blank rows from an earlier run stand for print rows that data mode must not touch.
    printing::PrintRows::MakeBlankRows(db, 900, 2);
    auto page = std::make_unique<TfrmBlankorData>(host);
    page->show();
    auto* group = child<QGroupBox>(page.get(), "DBRadioGroup1");
    radioItem(group, 1)->click();
    child<QLineEdit>(page.get(), "edtStartingCheckNo")->setText(QStringLiteral("0"));
    child<QLineEdit>(page.get(), "edtNumberofChecks")->setText(QStringLiteral("7"));
    // Numbers typed while blank checks were chosen stay in the boxes after switching back to data.
    radioItem(group, 0)->click();
    EXPECT_FALSE(child<QWidget>(page.get(), "edtNumberofChecks")->isVisible());
    // Next still stores those numbers, turning "0" into 1, but keeps ConfigBlank false and leaves
    // the blank rows as they were.
    click(page.get(), "btnNext");
    // In data mode Next leads to the data step instead.
    EXPECT_EQ(host.calls, QStringList{"ShowData"});
    EXPECT_EQ(configValue("ConfigBlank"), QVariant(false));
    EXPECT_EQ(configValue("ConfigCheckNo"), QVariant(1));
    EXPECT_EQ(configValue("ConfigNoOfChecks"), QVariant(7));
    EXPECT_EQ(column(QStringLiteral("CheckNo")), (QStringList{"900", "901"}));
}

TEST_F(PagesTest, CheckOptionsShowsEveryFieldInOrderWithItsLengthAndFont)
{
    setConfig({{QStringLiteral("ConfigPersonalInfo2"), QStringLiteral("12 Main St")},
               {QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
               {QStringLiteral("ConfigFractional"), QStringLiteral("1-2/210")}});
    auto page = std::make_unique<TfrmCheckOptions>(host);
    page->show();

    // The eleven boxes in their expected tab order: four personal lines, four banking lines, then
    // routing, account and fractional.
    QStringList order;
    for (int i = 1; i <= 4; ++i)
        order << QStringLiteral("edtConfigPersonalInfo%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        order << QStringLiteral("edtConfigBankingInfo%1").arg(i);
    order << "edtRoutingNumber" << "edtAccountNumber" << "edtConfigFractional";
    QLineEdit* previous = nullptr;
    for (const QString& name : order) {
        auto* edit = page->findChild<QLineEdit*>(name);
        ASSERT_TRUE(edit) << name.toStdString();
        // Info lines take 200 characters, the three numbers 20.
        EXPECT_EQ(edit->maxLength(), name.contains(QLatin1String("Info")) ? 200 : 20) << name.toStdString();
        const bool micr = name == QLatin1String("edtRoutingNumber") || name == QLatin1String("edtAccountNumber");
        // Only routing and account use the MICR font family, and QFontInfo checks that the family
        // was actually resolved, not just requested.
        EXPECT_EQ(edit->font().family() == report::micrFontFamily(), micr) << name.toStdString();
        if (micr) {
            EXPECT_EQ(QFontInfo(edit->font()).family(), report::micrFontFamily()) << "the MICR font is really used";
        }
        // Each box must follow the previous one in the focus chain, so Tab walks them in this
        // order.
        if (previous) {
            EXPECT_EQ(previous->nextInFocusChain(), edit) << name.toStdString();
        }
        previous = edit;
    }
    EXPECT_EQ(child<QLineEdit>(page.get(), "edtConfigPersonalInfo2")->text(), "12 Main St");
    EXPECT_EQ(child<QLineEdit>(page.get(), "edtRoutingNumber")->text(), "A021000021A");
    EXPECT_EQ(child<QLineEdit>(page.get(), "edtConfigFractional")->text(), "1-2/210");
    // With no account number stored, its box opens empty.
    EXPECT_EQ(child<QLineEdit>(page.get(), "edtAccountNumber")->text(), "");

    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* l : labels)
        texts << l->text();
    for (const char* caption : {"Personal Info:", "Banking Info:", "Routing Number:", "Account Number:", "Fractional Number:",
                                "A = ", "B = ", "C = ", "D = "})
        EXPECT_TRUE(texts.contains(QLatin1String(caption))) << caption;
    // The legend symbols A to D are drawn in the MICR font beside their plain captions.
    for (const char* letter : {"A", "B", "C", "D"}) {
        auto* symbol = child<QLabel>(page.get(), (std::string("lblLegendSymbol") + letter).c_str());
        EXPECT_EQ(symbol->text(), QLatin1String(letter));
        EXPECT_EQ(symbol->font().family(), report::micrFontFamily());
    }
    EXPECT_EQ(child<QPushButton>(page.get(), "btnBack")->toolTip(), "Previous Step ");
    click(page.get(), "btnHelp");
    // Help on this page opens topic 34.
    EXPECT_EQ(host.helpTopics, QList<int>{34});
}

// A screen reader names every box of the page: by its caption, or by its own name where one
// caption stands over several lines.
TEST_F(PagesTest, EveryBoxOfTheCheckInformationPageHasAName)
{
    auto page = std::make_unique<TfrmCheckOptions>(host);
    page->show();
    const QList<QLineEdit*> boxes = page->findChildren<QLineEdit*>();
    // At least the eleven boxes checked above.
    ASSERT_GE(boxes.size(), 11);
    QStringList names;
    for (QLineEdit* box : boxes) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(a, nullptr);
        const QString name = a->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << box->objectName().toStdString();
        names << name;
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Banking Info, line 3")));
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(u'|').toStdString();
}

// Without a template Next leads nowhere: the page stays, says why, and keeps what was typed.
TEST_F(PagesTest, CheckOptionsNextWithoutATemplateStaysOnThePage)
{
    addData(QStringLiteral("On"), {{QStringLiteral("CheckNo"), 2}});
    // Neither an empty choice nor a name that does not exist counts as chosen, since only T1 was
    // added.
    for (const QString& chosen : {QString(), QStringLiteral("GONE")}) {
        SCOPED_TRACE(chosen.toStdString());
        host.current = chosen;
        host.messages.clear();
        auto page = std::make_unique<TfrmCheckOptions>(host);
        page->show();
        child<QLineEdit>(page.get(), "edtConfigPersonalInfo1")->setText(QStringLiteral("Typed ") + chosen);
        click(page.get(), "btnNext");
        EXPECT_TRUE(host.calls.isEmpty());
        ASSERT_EQ(host.messages.texts().size(), 1);
        EXPECT_TRUE(host.messages.texts()[0].startsWith(QLatin1String("No check template is chosen.")));
        // The typed edit is still posted to the config even though Next goes nowhere, and no print
        // rows are made.
        EXPECT_EQ(configValue("ConfigPersonalInfo1").toString(), QStringLiteral("Typed ") + chosen);
        EXPECT_EQ(printing::PrintRows::Count(db), 0);
    }
}

TEST_F(PagesTest, CheckOptionsNextPostsEditsAndOpensThePreviewOnlyWithRows)
{
    auto page = std::make_unique<TfrmCheckOptions>(host);
    page->show();
    child<QLineEdit>(page.get(), "edtConfigPersonalInfo1")->setText(QStringLiteral("Jane Holder"));
    child<QLineEdit>(page.get(), "edtRoutingNumber")->setText(QStringLiteral("A021000021A"));
    child<QLineEdit>(page.get(), "edtAccountNumber")->setText(QStringLiteral("55C"));

    // Data mode, nothing marked for printing.
    addData(QStringLiteral("Off"), {{QStringLiteral("Print"), false}, {QStringLiteral("CheckNo"), 1}});
    // In data mode a record with Print false gives no print row, so Next shows an error and stays,
    // after the edits have already been posted.
    click(page.get(), "btnNext");
    EXPECT_EQ(host.messages.texts(), QStringList{"No check records to print"});
    ASSERT_EQ(host.messages.shown().size(), 1);
    EXPECT_EQ(host.messages.shown()[0].kind, platform::MessageBox::Kind::Error);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(configValue("ConfigPersonalInfo1").toString(), "Jane Holder") << "posted before the build";
    EXPECT_EQ(printing::PrintRows::Count(db), 0);

    host.messages.clear();
    addData(QStringLiteral("On"), {{QStringLiteral("CheckNo"), 2}});
    click(page.get(), "btnNext");
    EXPECT_TRUE(host.messages.shown().isEmpty());
    EXPECT_EQ(host.calls, QStringList{"ShowPreview"});
    EXPECT_EQ(column(QStringLiteral("DataID")), QStringList{"On"});
    // The MICR line joins routing, account and the record's check number with two spaces each.
    EXPECT_EQ(column(QStringLiteral("MICR")), QStringList{"A021000021A  55C  2"});
    EXPECT_EQ(column(QStringLiteral("DataPersonalInfo1")), QStringList{"Jane Holder"});

    // Blank mode completes the rows the first page made.
    host.calls.clear();
    // In blank mode Next completes the blank rows already there, numbered 10 and 11, with their
    // MICR lines.
    setConfig({{QStringLiteral("ConfigBlank"), true}});
    printing::PrintRows::MakeBlankRows(db, 10, 2);
    click(page.get(), "btnNext");
    EXPECT_EQ(host.calls, QStringList{"ShowPreview"});
    EXPECT_EQ(column(QStringLiteral("MICR")), (QStringList{"A021000021A  55C  10", "A021000021A  55C  11"}));

    host.calls.clear();
    // Zero blank rows leave nothing to print, so Next shows the same error.
    printing::PrintRows::MakeBlankRows(db, 10, 0);
    click(page.get(), "btnNext");
    EXPECT_EQ(host.messages.texts(), QStringList{"No check records to print"});
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(PagesTest, CheckOptionsBackRewritesEveryRecordsMicrAndOpensTheDesigner)
{
    addData(QStringLiteral("A"), {{QStringLiteral("CheckNo"), 5}});
    // Record B is not marked to print but must still get its MICR line.
    addData(QStringLiteral("B"), {{QStringLiteral("Print"), false}, {QStringLiteral("CheckNo"), 6}});
    auto page = std::make_unique<TfrmCheckOptions>(host);
    page->show();
    click(page.get(), "btnBack");
    // With no routing or account number, the stored line keeps the empty parts, four spaces before
    // the number, as MicrText composes it; these are read from the data table.
    EXPECT_EQ(column(QStringLiteral("MICR"), QStringLiteral("data")), (QStringList{"    5", "    6"}));
    EXPECT_EQ(host.calls, QStringList{"ShowDesigner"});

    host.calls.clear();
    child<QLineEdit>(page.get(), "edtRoutingNumber")->setText(QStringLiteral("D1"));
    child<QLineEdit>(page.get(), "edtAccountNumber")->setText(QStringLiteral("A2"));
    // Back posts the typed numbers before rewriting the MICR line of every record.
    click(page.get(), "btnBack");
    EXPECT_EQ(configValue("ConfigRoutingNumber").toString(), "D1");
    EXPECT_EQ(column(QStringLiteral("MICR"), QStringLiteral("data")), (QStringList{"D1  A2  5", "D1  A2  6"}));
    EXPECT_EQ(host.calls, QStringList{"ShowDesigner"});
}

// Closing the window with typed input asks first; Cancel and Esc keep the page and the text.
TEST_F(PagesTest, CheckOptionsAskBeforeClosingDropsTypedInput)
{
    {
        auto page = std::make_unique<TfrmCheckOptions>(host);
        page->show();
        // With nothing typed, close succeeds without asking.
        EXPECT_TRUE(page->close());
        EXPECT_TRUE(host.messages.shown().isEmpty()) << "nothing typed, nothing asked";
    }
    // Yes stores and closes, No closes without storing, and Cancel or a dismissed question with no
    // answer queued keeps the page open; the typed text stays in the box every time.
    const struct {
        const char* name;
        std::optional<platform::MessageBox::Button> answer;
        bool closes;
        bool stored;
    } cases[] = {
        {"yes", platform::MessageBox::Button::Yes, true, true},
        {"no", platform::MessageBox::Button::No, true, false},
        {"cancel", platform::MessageBox::Button::Cancel, false, false},
        {"esc", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        setConfig({{QStringLiteral("ConfigPersonalInfo1"), QStringLiteral("Old Holder")}});
        host.messages.clear();
        auto page = std::make_unique<TfrmCheckOptions>(host);
        page->show();
        auto* edit = child<QLineEdit>(page.get(), "edtConfigPersonalInfo1");
        // Non-ASCII letters check that the text is stored without change.
        edit->setText(QStringLiteral("Zoë Ünal-Øster"));
        if (c.answer)
            host.messages.answer(*c.answer);
        EXPECT_EQ(page->close(), c.closes) << c.name;
        EXPECT_EQ(host.messages.texts(), QStringList{"Save changes?"}) << c.name;
        EXPECT_EQ(host.messages.shown()[0].buttons, platform::MessageBox::Buttons::YesNoCancel);
        EXPECT_EQ(configValue("ConfigPersonalInfo1").toString(), c.stored ? "Zoë Ünal-Øster" : "Old Holder") << c.name;
        EXPECT_EQ(edit->text(), "Zoë Ünal-Øster") << c.name;
    }
}

TEST_F(PagesTest, DatabaseErrorsAreShownAndThePageStays)
{
    auto page = std::make_unique<TfrmCheckOptions>(host);
    page->show();
    // Dropping the data table makes the build on Next fail.
    db.exec(QStringLiteral("DROP TABLE data.data"));
    click(page.get(), "btnNext");
    ASSERT_EQ(host.messages.shown().size(), 1);
    EXPECT_EQ(host.messages.shown()[0].kind, platform::MessageBox::Kind::Error);
    // The failure is shown as an error mentioning data, and the page does not move on.
    EXPECT_TRUE(host.messages.texts()[0].contains(QLatin1String("data"))) << host.messages.texts()[0].toStdString();
    EXPECT_TRUE(host.calls.isEmpty());
}

// The routing and account boxes take only what prints on a MICR line and say so; a number stored
// with another character keeps the page open with a message instead of printing it.
TEST_F(PagesTest, CheckOptionsTakeOnlyMicrCharactersInTheNumberBoxes)
{
    auto page = std::make_unique<TfrmCheckOptions>(host);
    page->show();
    auto* routing = child<QLineEdit>(page.get(), "edtRoutingNumber");
    auto* rule = child<QLabel>(page.get(), "lblMicrRule");
    // Disallowed keys are dropped as typed: "-" and "a" are lost from "A0210-a0021A", leaving
    // "A02100021A", and the rule label says what the box takes.
    routing->setFocus();
    for (const QChar c : QStringLiteral("A0210-a0021A")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(routing, &key);
    }
    EXPECT_EQ(routing->text(), QStringLiteral("A02100021A"));
    EXPECT_TRUE(rule->text().startsWith(QLatin1String("The routing number only takes digits"))) << rule->text().toStdString();

    // The fractional number prints above the MICR line in the ordinary font: digits, "-" and "/".
    auto* fractional = child<QLineEdit>(page.get(), "edtConfigFractional");
    fractional->setFocus();
    for (const QChar c : QStringLiteral("11-35/1210xÄ")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(fractional, &key);
    }
    // "x" and "Ä" are dropped from the fractional number.
    EXPECT_EQ(fractional->text(), QStringLiteral("11-35/1210"));
    EXPECT_TRUE(rule->text().startsWith(QLatin1String("The fractional number only takes"))) << rule->text().toStdString();

    // setText bypasses the keystroke filter, so the box can hold a disallowed character. Both Next
    // and Back then show an error naming the account number and the "-", and neither moves on nor
    // posts anything.
    child<QLineEdit>(page.get(), "edtAccountNumber")->setText(QStringLiteral("55-c"));
    for (const char* button : {"btnNext", "btnBack"}) {
        host.messages.clear();
        click(page.get(), button);
        ASSERT_EQ(host.messages.shown().size(), 1) << button;
        EXPECT_EQ(host.messages.shown()[0].kind, platform::MessageBox::Kind::Error);
        EXPECT_TRUE(host.messages.texts()[0].contains(QLatin1String("account number")));
        EXPECT_TRUE(host.messages.texts()[0].contains(QLatin1String("\"-\"")));
        EXPECT_TRUE(host.calls.isEmpty()) << button;
    }
    EXPECT_NE(configValue("ConfigAccountNumber").toString(), QStringLiteral("55-c")) << "nothing was posted";
}

// A nine-digit routing number with a wrong check digit is shown beside its box and asked about
// before printing; No keeps the page and what was typed, Yes goes on. Other numbers pass silently.
TEST_F(PagesTest, CheckOptionsWarnAboutARoutingNumberThatFailsItsCheckDigit)
{
    addData(QStringLiteral("On"), {{QStringLiteral("CheckNo"), 2}});
    auto page = std::make_unique<TfrmCheckOptions>(host);
    page->show();
    auto* routing = child<QLineEdit>(page.get(), "edtRoutingNumber");
    auto* warning = child<QLabel>(page.get(), "lblRoutingWarning");
    EXPECT_FALSE(warning->isVisible());

    // A nine-digit routing number between A symbols with a wrong check digit shows the warning as
    // soon as it is set.
    routing->setText(QStringLiteral("A021000022A"));
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(warning->text().contains(QLatin1String("check digit"))) << warning->text().toStdString();
    // Answering No keeps the page and the typed text and posts nothing.
    host.messages.answerNo();
    click(page.get(), "btnNext");
    // The question shows the routing digits without the A symbols.
    EXPECT_EQ(host.messages.texts(), QStringList{"The routing number 021000022 fails its check digit. Print anyway?"});
    EXPECT_EQ(host.messages.shown()[0].kind, platform::MessageBox::Kind::Confirmation);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(routing->text(), QStringLiteral("A021000022A"));
    EXPECT_TRUE(configValue("ConfigRoutingNumber").toString().isEmpty()) << "No posts nothing";

    host.messages.clear();
    host.messages.answerYes();
    // Yes goes on to the preview and posts the number.
    click(page.get(), "btnNext");
    EXPECT_EQ(host.messages.shown().size(), 1);
    EXPECT_EQ(host.calls, QStringList{"ShowPreview"});
    EXPECT_EQ(configValue("ConfigRoutingNumber").toString(), "A021000022A");

    // The correct number, a shorter one, one with a D symbol inside and an empty box raise neither
    // the warning nor the question.
    for (const char* silent : {"A021000021A", "A0210000A", "A12345D001A", ""}) {
        SCOPED_TRACE(silent);
        host.messages.clear();
        host.calls.clear();
        routing->setText(QString::fromLatin1(silent));
        EXPECT_FALSE(warning->isVisible());
        click(page.get(), "btnNext");
        EXPECT_TRUE(host.messages.shown().isEmpty());
        EXPECT_EQ(host.calls, QStringList{"ShowPreview"});
    }
}

} // namespace printing::test
