// SPDX-License-Identifier: GPL-3.0-or-later
// The template list page through its widgets, with a recording host.
#include "template_fixture.h"

#include "platform/hint.h"
#include "platform/settings.h"
#include "store/table_rows.h"
#include "templates/template_commands.h"
#include "templates/type_of_check_page.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>

namespace templates::test {
namespace {

using Button = platform::MessageBox::Button;

// Each test gets a fresh recording host over the test database and a shared dialog script. The
// page takes its answers from these two, and the tests inspect them afterwards.
class TypeOfCheckPageTest : public TemplateDbTest {
protected:
    void SetUp() override
    {
        TemplateDbTest::SetUp();
        host = std::make_unique<FakeHost>(db);
        dialogs = std::make_shared<ScriptedDialogs>();
    }

    // Builds and shows a 600×400 page. The tests set host->current before calling this, because
    // the page chooses its starting row from it when it opens.
    std::unique_ptr<TfrmTypeOfCheck> open()
    {
        auto page = std::make_unique<TfrmTypeOfCheck>(*host, nullptr, dialogs);
        page->resize(600, 400);
        page->show();
        return page;
    }

    // Reads column 0 of every grid row in display order, which is how the tests see the sorting.
    static QStringList names(TfrmTypeOfCheck& page)
    {
        QStringList out;
        for (int i = 0; i < page.grid()->model()->rowCount(); ++i)
            out << page.grid()->model()->index(i, 0).data().toString();
        return out;
    }
    // Looked up by object name, so a renamed widget fails here with a null pointer rather than a
    // clear assertion.
    static void click(TfrmTypeOfCheck& page, const char* name) { page.findChild<QToolButton*>(name)->click(); }
    static void trigger(TfrmTypeOfCheck& page, const char* name) { page.findChild<QAction*>(name)->trigger(); }
    static void selectRow(TfrmTypeOfCheck& page, int row) { page.grid()->selectRow(row); }
    static QString selectedName(TfrmTypeOfCheck& page)
    {
        return page.grid()->currentIndex().data().toString();
    }

    std::unique_ptr<FakeHost> host;
    std::shared_ptr<ScriptedDialogs> dialogs;
};

TEST_F(TypeOfCheckPageTest, ShowsTheTemplatesAndOpensOnTheCurrentOne)
{
    // The templates are inserted out of order and in mixed case. The grid is expected to sort
    // without regard to case, so "alpha" comes before "Bravo".
    addTemplate(QStringLiteral("Bravo"), {});
    const QString alpha = addTemplate(QStringLiteral("alpha"), {});
    const QString charlie = addTemplate(QStringLiteral("Charlie"), {});
    host->current = charlie;
    auto page = open();

    QTableView* grid = page->findChild<QTableView*>("gridSelectCheckTemplate");
    ASSERT_EQ(grid, page->grid());
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Templates");
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(names(*page), (QStringList{"alpha", "Bravo", "Charlie"}));
    EXPECT_EQ(page->selectedTemplateID(), charlie);

    // An ID not in the table is expected to make the page fall back to the first row, here
    // "alpha".
    host->current = QStringLiteral("NOT THERE");
    auto other = open();
    EXPECT_EQ(other->selectedTemplateID(), alpha);
}

TEST_F(TypeOfCheckPageTest, ToolbarAndMenuAreThoseOfThePage)
{
    auto page = open();
    const struct {
        const char* name;
        const char* hint;
    } buttons[] = {{"btnBack", "Previous Step|Previous Step"},
                   {"btnNext", "Next Step|Next Step"},
                   {"btnHelp", "Open Help|Open Help"}};
    // Tooltip and status tip are compared with the short and long parts that platform::Hint takes
    // from the same hint string, so the test follows however Hint splits it.
    for (const auto& b : buttons) {
        auto* button = page->findChild<QToolButton*>(b.name);
        ASSERT_TRUE(button) << b.name;
        EXPECT_EQ(button->toolTip(), platform::Hint::shortPart(QString::fromLatin1(b.hint)));
        EXPECT_EQ(button->statusTip(), platform::Hint::longPart(QString::fromLatin1(b.hint)));
    }
    click(*page, "btnHelp");
    // Help hands its topic number to the host once and does nothing else the host records.
    EXPECT_EQ(host->helpTopics, QList<int>{14});

    auto* menu = page->findChild<QMenu*>("PopupMenu1");
    ASSERT_TRUE(menu);
    QStringList items;
    // Separators are written as "-", so the expected list fixes both the order of the items and
    // where the groups break.
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + u'=' + a->text());
    EXPECT_EQ(items, (QStringList{"miNewTemplate=New Template", "miDeleteTemplate=Delete Template", "-",
                                  "miEditTemplateName=Edit Template Name", "-", "miImportFromFile=Import from File",
                                  "miExportToFile=Export to File", "-",
                                  "miSetTemplatesBacktoDefault=Set Templates Back to Default", "-",
                                  "miAddMissingDefaultTemplates=Add Missing Default Templates"}));
}

TEST_F(TypeOfCheckPageTest, NextAndBackStoreTheChoiceAndFollowTheRoute)
{
    // Next always leads to the designer. Back leads to ShowBlankorData when the configuration is
    // blank stock and to ShowData otherwise. The empty flag runs each route with no templates at
    // all.
    const struct {
        const char* button;
        bool blank;
        bool empty;
        const char* route;
    } cases[] = {
        {"btnNext", false, false, "ShowDesigner"},   {"btnNext", true, true, "ShowDesigner"},
        {"btnBack", true, false, "ShowBlankorData"}, {"btnBack", false, false, "ShowData"},
        {"btnBack", false, true, "ShowData"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.blank ? " blank" : " data") + (c.empty ? " empty" : ""));
        // Every case starts from an empty table, so a template left over from an earlier case
        // cannot satisfy the checks.
        db.exec(QStringLiteral("DELETE FROM template"));
        QString second;
        if (!c.empty) {
            addTemplate(QStringLiteral("One"), {});
            second = addTemplate(QStringLiteral("Two"), {});
        }
        // The blank-stock setting is read when the route is chosen, so it has to be written before
        // the page handles the button.
        setConfigBlank(c.blank);
        host->calls.clear();
        // A sentinel value proves that the click overwrites current. With an empty table, second
        // stays empty, and both the stored configuration and current are expected to become empty
        // too.
        host->current = QStringLiteral("BEFORE");
        auto page = open();
        if (!c.empty)
            selectRow(*page, 1);
        click(*page, c.button);
        EXPECT_EQ(configTemplateID(), second);
        EXPECT_EQ(host->current, second);
        EXPECT_EQ(host->calls, QStringList{c.route});
    }
}

TEST_F(TypeOfCheckPageTest, RenameByMenuOrF2)
{
    addTemplate(QStringLiteral("Alpha"), {});
    const QString id = addTemplate(QStringLiteral("Beta"), {});
    auto page = open();
    selectRow(*page, 1);

    // Closed without OK: nothing changes.
    trigger(*page, "miEditTemplateName");
    EXPECT_EQ(dialogs->namesOffered, QStringList{"Beta"});
    EXPECT_EQ(nameOf(id), "Beta");

    // The leading space is kept as typed. It then sorts " Aardvark" ahead of "Alpha", so the
    // renamed row moves from row 1 to row 0.
    dialogs->names.enqueue(QStringLiteral(" Aardvark"));
    EXPECT_EQ(page->findChild<QAction*>("miEditTemplateName")->shortcut(), QKeySequence(Qt::Key_F2));
    trigger(*page, "miEditTemplateName");
    EXPECT_EQ(nameOf(id), " Aardvark");
    // The list is read again and stays on the renamed template.
    EXPECT_EQ(names(*page), (QStringList{" Aardvark", "Alpha"}));
    EXPECT_EQ(page->selectedTemplateID(), id);
    // Renaming does not navigate, so the host records no route.
    EXPECT_TRUE(host->calls.isEmpty());
}

// A double-click or Enter on a template opens it in the designer, as Next does; neither renames.
TEST_F(TypeOfCheckPageTest, DoubleClickAndEnterOpenTheTemplate)
{
    addTemplate(QStringLiteral("Alpha"), {});
    const QString id = addTemplate(QStringLiteral("Beta"), {});
    // Each input gets a fresh page, and calls and current are cleared so that each pass proves
    // itself.
    for (const bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter ? "Enter" : "double-click");
        host->calls.clear();
        host->current.clear();
        auto page = open();
        selectRow(*page, 1);
        QWidget* viewport = page->grid()->viewport();
        if (byEnter) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            page->grid()->setFocus();
            QApplication::sendEvent(page->grid(), &enter);
        } else {
            // Aims at the centre of row 1's cell in viewport coordinates, so the double-click
            // lands on "Beta".
            const QPoint at = page->grid()->visualRect(page->grid()->model()->index(1, 0)).center();
            QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &dbl);
        }
        EXPECT_EQ(host->calls, QStringList{"ShowDesigner"});
        EXPECT_EQ(host->current, id);
        // Neither gesture may open the name dialog, and the name stays "Beta".
        EXPECT_TRUE(dialogs->namesOffered.isEmpty());
        EXPECT_EQ(nameOf(id), "Beta");
    }
}

TEST_F(TypeOfCheckPageTest, NewTemplateFromABuiltInOrAnExistingOne)
{
    const QString source = addTemplate(QStringLiteral("Source"), sampleDefinition("src").toJson(), QStringLiteral("paper"));
    auto page = open();

    // The pick is made but the name dialog is closed: nothing is added.
    dialogs->picks.enqueue({true, {kBuiltInA, QStringLiteral("Check on Top")}});
    trigger(*page, "miNewTemplate");
    EXPECT_EQ(dialogs->captions, QStringList{"Pick template for new check template"});
    EXPECT_EQ(dialogs->namesOffered, QStringList{"Check on Top"});
    EXPECT_EQ(templateCount(), 1);

    // Pick dialog closed: no name is asked.
    trigger(*page, "miNewTemplate");
    EXPECT_EQ(dialogs->namesOffered.size(), 1);

    // true marks a built-in pick. The new row's blob comes from built-in A, whose design title is
    // "built-in A", and the row stores the typed name "Payroll".
    dialogs->picks.enqueue({true, {kBuiltInA, QStringLiteral("Check on Top")}});
    dialogs->names.enqueue(QStringLiteral("Payroll"));
    trigger(*page, "miNewTemplate");
    ASSERT_EQ(templateCount(), 2);
    EXPECT_EQ(selectedName(*page), "Payroll");
    const QString fromBuiltIn = page->selectedTemplateID();
    EXPECT_EQ(titleOfBlob(blobOf(fromBuiltIn)), "built-in A");
    EXPECT_EQ(TemplateCommands::find(db, fromBuiltIn)->name, "Payroll");

    // false picks an existing template. The copy's blob is expected to be byte for byte the
    // source's, and the new row is the one selected.
    dialogs->picks.enqueue({false, {source, QStringLiteral("Source")}});
    dialogs->names.enqueue(QStringLiteral("Copy of Source"));
    trigger(*page, "miNewTemplate");
    ASSERT_EQ(templateCount(), 3);
    EXPECT_EQ(selectedName(*page), "Copy of Source");
    EXPECT_EQ(blobOf(page->selectedTemplateID()), blobOf(source));
    // Rows are ordered by name, and the selection follows the newest copy.
    EXPECT_EQ(names(*page), (QStringList{"Copy of Source", "Payroll", "Source"}));
}

TEST_F(TypeOfCheckPageTest, DeleteAsksFirst)
{
    addTemplate(QStringLiteral("A"), {});
    const QString b = addTemplate(QStringLiteral("B"), {});
    addTemplate(QStringLiteral("C"), {});
    host->current = b;
    auto page = open();

    // With No, the confirmation names the template ("B") and the count stays at 3.
    host->messages.answerNo();
    trigger(*page, "miDeleteTemplate");
    // It names what is lost.
    EXPECT_EQ(host->messages.texts(), QStringList{"Are you sure you want to delete this check template?\n\n"
                                                  "The template \"B\" and its design are deleted for good."});
    EXPECT_EQ(host->messages.shown()[0].kind, platform::MessageBox::Kind::Confirmation);
    EXPECT_EQ(templateCount(), 3);

    // After Yes, B is gone from the list, but host->current still holds its ID; the page leaves
    // the host's choice alone.
    host->messages.answerYes();
    trigger(*page, "miDeleteTemplate");
    EXPECT_EQ(names(*page), (QStringList{"A", "C"}));
    EXPECT_EQ(host->current, b);

    // On an empty list, Delete returns before asking anything.
    db.exec(QStringLiteral("DELETE FROM template"));
    auto empty = open();
    host->messages.clear();
    trigger(*empty, "miDeleteTemplate");
    EXPECT_TRUE(host->messages.shown().isEmpty());
}

TEST_F(TypeOfCheckPageTest, ExportAndImportThroughFiles)
{
    // One template has a design and one has an empty blob. Sorting puts "Blank design" at row 0
    // and "Payroll" at row 1.
    const QString id = addTemplate(QStringLiteral("Payroll"), sampleDefinition("payroll", 120).toJson());
    const QString empty = addTemplate(QStringLiteral("Blank design"), QByteArray());
    auto page = open();
    const QString file = dir.filePath(QStringLiteral("payroll.ctf"));

    // Nothing to export: no file dialog at all.
    selectRow(*page, 0);
    ASSERT_EQ(page->selectedTemplateID(), empty);
    trigger(*page, "miExportToFile");
    EXPECT_TRUE(dialogs->folders.isEmpty());

    // The first dialog opens in the user's documents, never in the program's folder; the export
    // says where it wrote.
    selectRow(*page, 1);
    // The queued path answers the save dialog.
    dialogs->files.enqueue(file);
    trigger(*page, "miExportToFile");
    EXPECT_EQ(dialogs->folders, QStringList{platform::Settings::documentsFolder()});
    EXPECT_EQ(titleOfFile(file), "payroll");
    EXPECT_EQ(host->current, id);
    // The export's folder is remembered with a trailing slash, and the next import dialog starts
    // there.
    EXPECT_EQ(TemplateCommands::importTemplateFolder(), QFileInfo(file).absolutePath() + u'/');
    ASSERT_EQ(host->messages.shown().size(), 1);
    EXPECT_EQ(host->messages.shown()[0].kind, platform::MessageBox::Kind::Information);
    EXPECT_EQ(host->messages.texts()[0],
              QStringLiteral("The check template was exported to \"%1\".").arg(QDir::toNativeSeparators(file)));
    host->messages.clear();

    // The import starts in the folder of the export; closing the name dialog imports nothing.
    dialogs->files.enqueue(file);
    trigger(*page, "miImportFromFile");
    EXPECT_EQ(dialogs->folders.last(), QFileInfo(file).absolutePath() + u'/');
    // The name box starts with the name the template carries, not the file's.
    EXPECT_EQ(dialogs->namesOffered.last(), "payroll");
    EXPECT_EQ(templateCount(), 2);

    dialogs->files.enqueue(file);
    dialogs->names.enqueue(QStringLiteral("Payroll again"));
    trigger(*page, "miImportFromFile");
    ASSERT_EQ(templateCount(), 3);
    EXPECT_EQ(selectedName(*page), "Payroll again");
    // The imported design equals the definition that was exported, including its 120 setting.
    EXPECT_EQ(report::Definition::fromJson(blobOf(page->selectedTemplateID())), sampleDefinition("payroll", 120));
    EXPECT_TRUE(host->messages.shown().isEmpty());

    // A file that is no template: a sentence naming the file, the parser's line and column behind
    // the details; no name asked, nothing added.
    const QString junk = dir.filePath(QStringLiteral("junk.ctf"));
    {
        // The junk file is written in its own block, so it is closed before the import opens it.
        QFile out(junk);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("this is no check template");
    }
    // Remembers how many names were offered, to prove that a file that fails to parse never
    // reaches the name dialog.
    const int offered = int(dialogs->namesOffered.size());
    dialogs->files.enqueue(junk);
    trigger(*page, "miImportFromFile");
    EXPECT_EQ(templateCount(), 3);
    EXPECT_EQ(dialogs->namesOffered.size(), offered);
    ASSERT_EQ(host->messages.shown().size(), 1);
    EXPECT_EQ(host->messages.shown()[0].kind, platform::MessageBox::Kind::Error);
    EXPECT_EQ(host->messages.texts()[0],
              QStringLiteral("The file \"%1\" is not a check template that Quillmere can read.")
                  .arg(QDir::toNativeSeparators(junk)));
    // Only the start of the detail is fixed. The column after it comes from the JSON parser and is
    // not pinned.
    EXPECT_TRUE(host->messages.shown()[0].detail.startsWith(
        QLatin1String("The text is not valid JSON.\nJSON error at line 1, column ")))
        << host->messages.shown()[0].detail.toStdString();

    // The name of another template, in any letter case, is refused, and nothing is added.
    host->messages.clear();
    // Names compare without regard to case: "PAYROLL AGAIN" clashes with "Payroll again", and the
    // message quotes the stored spelling.
    dialogs->files.enqueue(file);
    dialogs->names.enqueue(QStringLiteral("PAYROLL AGAIN"));
    trigger(*page, "miImportFromFile");
    EXPECT_EQ(templateCount(), 3);
    EXPECT_EQ(host->messages.texts(), QStringList{"There is a check template named \"Payroll again\" already. Give "
                                                  "this one another name; nothing was changed."});
}

// A check template file the program was started with: the list asks first, then imports it under
// the name the name box gives, as its own import does.
TEST_F(TypeOfCheckPageTest, OffersToImportAFileItWasGiven)
{
    addTemplate(QStringLiteral("Payroll"), {});
    const QString file = dir.filePath(QStringLiteral("blankstock.ctf"));
    report::Definition d = sampleDefinition("Blank stock, bottom", 90);
    d.save(file);
    auto page = open();

    // With No, neither the name dialog nor an insert happens.
    host->messages.answerNo();
    page->offerImport(file);
    EXPECT_EQ(host->messages.texts(),
              QStringList{QStringLiteral("Import the check template file \"%1\" into the template list?")
                              .arg(QDir::toNativeSeparators(file))});
    EXPECT_TRUE(dialogs->namesOffered.isEmpty());
    EXPECT_EQ(templateCount(), 1);

    host->messages.answerYes();
    // The name dialog starts with the definition's own title, which is also what gets queued as
    // the answer.
    dialogs->names.enqueue(QStringLiteral("Blank stock, bottom"));
    page->offerImport(file);
    EXPECT_EQ(dialogs->namesOffered, QStringList{"Blank stock, bottom"});
    EXPECT_EQ(templateCount(), 2);
    EXPECT_EQ(selectedName(*page), "Blank stock, bottom");
}

// Names are unique, letter case aside: rename and New refuse another template's name, keep
// the template's own, and change nothing when they refuse.
TEST_F(TypeOfCheckPageTest, TemplateNamesStayUnique)
{
    const QString a = addTemplate(QStringLiteral("Business"), sampleDefinition("a").toJson());
    addTemplate(QStringLiteral("Personal"), sampleDefinition("b").toJson());
    auto page = open();
    // Every case works on "Business". refusedFor is the stored spelling the refusal must quote. "
    // PERSONAL " is refused as well, so surrounding spaces do not escape the check, while
    // "BUSINESS" is accepted because it is the template's own name.
    const struct {
        const char* action;
        const char* name;
        int templates;
        const char* refusedFor;  // the other template's name, when refused
    } cases[] = {
        {"miEditTemplateName", "personal", 2, "Personal"},
        {"miEditTemplateName", " PERSONAL ", 2, "Personal"},
        {"miEditTemplateName", "BUSINESS", 2, nullptr},   // its own name in other letters
        {"miNewTemplate", "Personal", 2, "Personal"},
        {"miNewTemplate", "Business copy", 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.name);
        // Row 0 stays the Business template throughout: refused cases change nothing, and
        // "Business copy" sorts after "BUSINESS" because the shorter prefix comes first.
        page->grid()->selectRow(0);
        ASSERT_EQ(page->selectedTemplateID(), a);
        host->messages.clear();
        if (QLatin1String(c.action) == QLatin1String("miNewTemplate"))
            dialogs->picks.enqueue({false, TemplateEntry{a, QStringLiteral("BUSINESS")}});
        dialogs->names.enqueue(QString::fromLatin1(c.name));
        trigger(*page, c.action);
        EXPECT_EQ(templateCount(), c.templates);
        if (c.refusedFor)
            EXPECT_EQ(host->messages.texts(),
                      QStringList{QStringLiteral("There is a check template named \"%1\" already. Give this one "
                                                 "another name; nothing was changed.")
                                      .arg(QLatin1String(c.refusedFor))});
        else
            EXPECT_TRUE(host->messages.texts().isEmpty()) << host->messages.texts().join(u'|').toStdString();
    }
    EXPECT_EQ(names(*page), (QStringList{"BUSINESS", "Business copy", "Personal"}));
}

TEST_F(TypeOfCheckPageTest, DefaultTemplateCommands)
{
    addTemplate(QStringLiteral("Zed"), {});
    // A user's template stored with kBuiltInA as its ID, so it counts as a default template whose
    // name and design were changed.
    addTemplate(QStringLiteral("Renamed"), sampleDefinition("mine").toJson(), {}, kBuiltInA);
    auto page = open();
    selectRow(*page, 1);

    // The question lists only "Renamed"; "Zed" has no default behind it. Answering No leaves the
    // list as it was.
    host->messages.answerNo();
    trigger(*page, "miSetTemplatesBacktoDefault");
    // The question names the default template whose changes would be lost.
    EXPECT_EQ(host->messages.texts(),
              QStringList{"This will add new templates that do not exist and overwrite default templates with "
                          "updated versions.\n\nYour changes to these templates (their names and designs) are lost: "
                          "Renamed.\n\nClick Yes to continue and No to cancel."});
    EXPECT_EQ(names(*page), (QStringList{"Renamed", "Zed"}));

    host->messages.clear();
    host->messages.answerYes();
    trigger(*page, "miSetTemplatesBacktoDefault");
    // Two messages are expected: the same question, then "Done.". value(0) builds the expected
    // list without an index failure if fewer messages were shown.
    ASSERT_EQ(host->messages.texts(), (QStringList{host->messages.texts().value(0), "Done."}));
    EXPECT_EQ(host->messages.shown()[1].kind, platform::MessageBox::Kind::Information);
    // The reset gives built-in A back its name "Check on Top", adds built-in B as "blank Stock",
    // keeps "Zed", and moves the selection to row 0.
    EXPECT_EQ(names(*page), (QStringList{"blank Stock", "Check on Top", "Zed"}));
    EXPECT_EQ(page->grid()->currentIndex().row(), 0);

    // With built-in B removed there is something missing. Add Missing asks nothing and keeps the
    // selection on Zed, which moves from row 1 to row 2 once the row is added back.
    store::TableRows::remove(db, QStringLiteral("template"), QStringLiteral("TemplateID"), kBuiltInB);
    auto again = open();
    selectRow(*again, 1);
    host->messages.clear();
    trigger(*again, "miAddMissingDefaultTemplates");
    EXPECT_TRUE(host->messages.shown().isEmpty());
    EXPECT_EQ(names(*again), (QStringList{"blank Stock", "Check on Top", "Zed"}));
    EXPECT_EQ(selectedName(*again), "Zed");
}

} // namespace
} // namespace templates::test
