// SPDX-License-Identifier: GPL-3.0-or-later
// The designer page: loading the current template, its toolbar and element
// chooser, and the question on leaving.
#include "template_fixture.h"

#include "designer/designer_widget.h"
#include "platform/hint.h"
#include "templates/designer_page.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

#include <optional>

namespace templates::test {
namespace {

// Each test gets a fresh template database from TemplateDbTest and a FakeHost on it, whose current
// template, scripted answers and recorded calls the tests set and read.
class DesignerPageTest : public TemplateDbTest {
protected:
    // The host is made after the base SetUp, because it is given db, which the base class opens.
    void SetUp() override
    {
        TemplateDbTest::SetUp();
        host = std::make_unique<FakeHost>(db);
    }

    // Each call builds a new page on the same host, so the host's current template must be set
    // before the call. Showing it at a fixed size gives the toolbar buttons real positions to
    // compare.
    std::unique_ptr<TfrmDesigner> open()
    {
        auto page = std::make_unique<TfrmDesigner>(*host);
        page->resize(900, 600);
        page->show();
        return page;
    }
    // Finds the button by object name. It returns nullptr if no child has that name.
    static QToolButton* button(TfrmDesigner& page, const char* name)
    {
        return page.findChild<QToolButton*>(QString::fromLatin1(name));
    }

    std::unique_ptr<FakeHost> host;
};

TEST_F(DesignerPageTest, OpensTheCurrentTemplateOrElseTheFirst)
{
    // The second template is made with a zoom of 150, so the zoom check below shows which
    // definition was loaded.
    const QString first = addTemplate(QStringLiteral("First"), sampleDefinition("first").toJson());
    const QString second = addTemplate(QStringLiteral("Second"), sampleDefinition("second", 150).toJson());

    host->current = second;
    auto page = open();
    EXPECT_EQ(page->templateID(), second);
    EXPECT_EQ(page->designer()->definition().page.title, "second");
    EXPECT_EQ(page->designer()->zoom(), 150);
    EXPECT_FALSE(page->designer()->HasChanged());

    // A key with no row falls back to the first template, as the ID, the name and the title all
    // confirm.
    host->current = QStringLiteral("NO SUCH KEY");
    auto fallback = open();
    EXPECT_EQ(fallback->templateID(), first);
    EXPECT_EQ(fallback->templateName(), "First");
    EXPECT_EQ(fallback->designer()->definition().page.title, "first");

    // Saving then goes to that first template.
    fallback->designer()->zoomIn();
    ASSERT_TRUE(fallback->designer()->selectElement(QStringLiteral("Label1")));
    fallback->designer()->deleteSelection();
    host->messages.answerYes();
    EXPECT_TRUE(fallback->close());
    EXPECT_EQ(report::Definition::fromJson(blobOf(first)).page.zoom, 110);
    // The second template keeps its 150, so the save went only to the template the page fell back
    // to.
    EXPECT_EQ(report::Definition::fromJson(blobOf(second)).page.zoom, 150);
}

TEST_F(DesignerPageTest, ATemplateInMillimetresOpensInInches)
{
    report::Definition metric = sampleDefinition("metric");
    metric.page.unit = report::MeasureUnit::Millimetres;
    host->current = addTemplate(QStringLiteral("Metric"), metric.toJson());
    auto page = open();
    // The unit is converted on load, yet the design does not count as changed, so leaving asks
    // nothing.
    EXPECT_EQ(page->designer()->definition().page.unit, report::MeasureUnit::Inches);
    EXPECT_FALSE(page->designer()->HasChanged());
}

// Zooming is looking, not editing: it asks nothing on leaving.
TEST_F(DesignerPageTest, LeavingAfterOnlyZoomingAsksNothing)
{
    const QString id = addTemplate(QStringLiteral("Check"), sampleDefinition("check").toJson());
    // The stored bytes are compared afterwards to prove that closing wrote nothing.
    const QByteArray stored = blobOf(id);
    host->current = id;
    auto page = open();
    button(*page, "btnZoomIn")->click();
    EXPECT_FALSE(page->designer()->HasChanged());
    EXPECT_TRUE(page->close());
    EXPECT_TRUE(host->messages.shown().isEmpty());
    EXPECT_EQ(blobOf(id), stored);
}

// "Save changes?" after an edit: Yes stores the design with its zoom, No
// leaves the template as it was, and Cancel (or Esc, the unscripted answer)
// keeps the page open with the edit.
TEST_F(DesignerPageTest, SaveChangesOffersCancelAndCancelStays)
{
    // An empty answer leaves the box unscripted, which stands for Esc. leaves is what close() must
    // return, and stored says whether the edit must reach the template.
    const struct {
        const char* name;
        std::optional<platform::MessageBox::Button> answer;
        bool leaves;
        bool stored;
    } cases[] = {
        {"yes", platform::MessageBox::Button::Yes, true, true},
        {"no", platform::MessageBox::Button::No, true, false},
        {"cancel", platform::MessageBox::Button::Cancel, false, false},
        {"esc", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        // Each case has its own template, so what one case stored cannot affect another case's
        // blob comparison.
        const QString id = addTemplate(QString::fromLatin1(c.name), sampleDefinition("check").toJson());
        const QByteArray stored = blobOf(id);
        host->current = id;
        // The host outlives each case's page, so the messages from the previous case are cleared
        // first.
        host->messages.clear();
        auto page = open();
        // The zoom change is part of each case, so the Yes case can show that the zoom is saved
        // along with the edit.
        button(*page, "btnZoomIn")->click();
        ASSERT_TRUE(page->designer()->selectElement(QStringLiteral("Label1"))) << c.name;
        page->designer()->deleteSelection();
        if (c.answer)
            host->messages.answer(*c.answer);
        EXPECT_EQ(page->close(), c.leaves) << c.name;
        ASSERT_EQ(host->messages.shown().size(), 1) << c.name;
        EXPECT_EQ(host->messages.shown()[0].text, "Save changes?");
        EXPECT_EQ(host->messages.shown()[0].buttons, platform::MessageBox::Buttons::YesNoCancel) << c.name;
        const report::Definition after = report::Definition::fromJson(blobOf(id));
        if (c.stored) {
            EXPECT_EQ(after.findElement(QStringLiteral("Label1")), nullptr) << c.name;
            EXPECT_EQ(after.page.zoom, 110) << c.name;
        } else {
            EXPECT_EQ(blobOf(id), stored) << c.name;
        }
        // The edit stays pending unless the page was left with a save. That gives false for yes
        // and true for no, cancel and esc.
        EXPECT_EQ(page->designer()->HasChanged(), !c.leaves || !c.stored) << c.name;
    }
}

// Save, Undo and Redo are on the toolbar with their usual shortcuts.
TEST_F(DesignerPageTest, SaveUndoAndRedoCommands)
{
    const QString id = addTemplate(QStringLiteral("Check"), sampleDefinition("check").toJson());
    host->current = id;
    auto page = open();
    QToolButton* save = button(*page, "btnSave");
    QToolButton* undo = button(*page, "btnUndo");
    QToolButton* redo = button(*page, "btnRedo");
    ASSERT_TRUE(save && undo && redo);
    EXPECT_EQ(save->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(redo->shortcut(), QKeySequence(QKeySequence::Redo));
    // With nothing edited yet, there is nothing to save and nothing to undo.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(undo->isEnabled());

    ASSERT_TRUE(page->designer()->selectElement(QStringLiteral("Label1")));
    page->designer()->deleteSelection();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
    // Undo brings Label1 back, which is what enables Redo.
    undo->click();
    EXPECT_TRUE(page->designer()->elementNames().contains("Label1"));
    EXPECT_TRUE(redo->isEnabled());
    redo->click();
    EXPECT_FALSE(page->designer()->elementNames().contains("Label1"));

    // Saving clears the changed state, so close() afterwards must ask nothing.
    save->click();
    EXPECT_EQ(report::Definition::fromJson(blobOf(id)).findElement(QStringLiteral("Label1")), nullptr);
    EXPECT_FALSE(page->designer()->HasChanged());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(page->close());
    EXPECT_TRUE(host->messages.shown().isEmpty()) << "saved work asks nothing";
}

// With no template there is nowhere to keep an edit, so the page takes none.
TEST_F(DesignerPageTest, WithoutATemplateThePageTakesNoEdits)
{
    // No template was added, so the host's current ID matches nothing and the page holds no
    // template.
    auto page = open();
    EXPECT_TRUE(page->templateID().isEmpty());
    EXPECT_FALSE(page->designer()->isEnabled());
    // Every button that would change the design is disabled, while Back and Help still work.
    for (const char* name : {"LabelSpeedButton", "btnPaste", "btnSave", "btnZoomIn", "OptionsSpeedButton"})
        EXPECT_FALSE(button(*page, name)->isEnabled()) << name;
    for (const char* name : {"btnBack", "btnHelp"})
        EXPECT_TRUE(button(*page, name)->isEnabled()) << name;
    // The info label explains why the page takes no edits.
    EXPECT_FALSE(page->findChild<QLabel*>("lblInfo")->text().isEmpty());
}

TEST_F(DesignerPageTest, AFailedSaveKeepsThePageOpen)
{
    const QString id = addTemplate(QStringLiteral("Check"), sampleDefinition("check").toJson());
    host->current = id;
    auto page = open();
    ASSERT_TRUE(page->designer()->selectElement(QStringLiteral("Label1")));
    page->designer()->deleteSelection();
    // The temporary trigger makes every update of the stored template fail with the given text, so
    // the save that Yes asks for fails inside the database.
    db.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON template.template "
                           "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    host->messages.answerYes();
    EXPECT_FALSE(page->close());
    // The first message is "Save changes?" and the second is the error, which carries the
    // database's text in its detail.
    ASSERT_EQ(host->messages.shown().size(), 2);
    EXPECT_EQ(host->messages.shown()[1].kind, platform::MessageBox::Kind::Error);
    EXPECT_TRUE(host->messages.shown()[1].detail.contains("the disk is full"));
    EXPECT_TRUE(page->designer()->HasChanged());

    // Declining the save lets the page go.
    host->messages.answerNo();
    EXPECT_TRUE(page->close());
}

TEST_F(DesignerPageTest, ToolbarButtonsReachTheDesignerAndTheHost)
{
    host->current = addTemplate(QStringLiteral("Check"), sampleDefinition("check").toJson());
    auto page = open();

    // The list is in toolbar order. Each hint is compared through Hint::shortPart, so the tooltip
    // matches the same text the page builds its tooltip from.
    const struct {
        const char* name;
        const char* hint;
    } buttons[] = {
        {"btnBack", "Previous Step | Previous Step"},
        {"btnNext", "Next Step|Next Step"},
        {"btnNormal", "Select"},
        {"LabelSpeedButton", "Add New Label"},
        {"ExpressionSpeedButton", "Add New Expression"},
        {"btnShape", "Add New Shape"},
        {"btnImage", "Add New Image"},
        {"btnZoomIn", "Zoom In"},
        {"btnZoomOut", "Zoom Out"},
        {"OptionsSpeedButton", "Report Layout Options"},
        {"DatabaseSpeedButton", "Report Database Settings"},
        {"btnCut", "Cut Element to Clipboard"},
        {"btnCopy", "Copy Element to Clipboard"},
        {"btnPaste", "Paste Element from Clipboard"},
        {"btnHelp", "Open Help|Open Help"},
    };
    // Each button must lie strictly to the right of the one before it. Starting at -1 lets the
    // first button sit at x = 0.
    int left = -1;
    for (const auto& b : buttons) {
        QToolButton* tool = button(*page, b.name);
        ASSERT_TRUE(tool) << b.name;
        EXPECT_EQ(tool->toolTip(), platform::Hint::shortPart(QString::fromLatin1(b.hint))) << b.name;
        EXPECT_GT(tool->x(), left) << b.name << " is out of order";
        left = tool->x();
    }

    // The five mode buttons are one group that follows the designer.
    EXPECT_TRUE(button(*page, "btnNormal")->isChecked());
    QButtonGroup* group = button(*page, "btnNormal")->group();
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->exclusive());
    EXPECT_EQ(group->buttons().size(), 5);
    const struct {
        const char* name;
        designer::Mode mode;
    } modes[] = {{"LabelSpeedButton", designer::Mode::InsertLabel},
                 {"ExpressionSpeedButton", designer::Mode::InsertExpression},
                 {"btnShape", designer::Mode::InsertShape},
                 {"btnImage", designer::Mode::InsertImage},
                 {"btnNormal", designer::Mode::Select}};
    // Clicking each mode button sets the matching mode. The list ends on Select, so the designer
    // is left in its normal mode.
    for (const auto& m : modes) {
        button(*page, m.name)->click();
        EXPECT_EQ(page->designer()->mode(), m.mode) << m.name;
    }
    // The button checks the shape mode, and the designer is then switched back in code, so
    // btnNormal can only become checked if the group follows the designer.
    button(*page, "btnShape")->click();
    page->designer()->setMode(designer::Mode::Select);
    EXPECT_TRUE(button(*page, "btnNormal")->isChecked());

    // Zoom stays within 1..300.
    page->designer()->setZoom(290);
    button(*page, "btnZoomIn")->click();
    button(*page, "btnZoomIn")->click();
    EXPECT_EQ(page->designer()->zoom(), 300);
    // Zooming out from 10 leaves it at 10, and the zoom label shows that value.
    page->designer()->setZoom(10);
    button(*page, "btnZoomOut")->click();
    EXPECT_EQ(page->designer()->zoom(), 10);
    EXPECT_EQ(page->findChild<QLabel*>("lblZoom")->text(), "10%");

    // Help records topic 15. Back asks for the check type page and Next for the check options
    // page, in that order.
    button(*page, "btnHelp")->click();
    button(*page, "btnBack")->click();
    button(*page, "btnNext")->click();
    EXPECT_EQ(host->helpTopics, QList<int>{15});
    EXPECT_EQ(host->calls, (QStringList{"ShowTypeOfCheck", "ShowCheckOptions"}));
}

TEST_F(DesignerPageTest, ElementChooserListsSortedNamesAndSelects)
{
    // payeeLine starts with a lowercase letter, so a case-sensitive sort would place it
    // differently and the sorted check below would catch that.
    report::Definition definition = sampleDefinition("check");
    report::Element payee;
    payee.kind = report::ElementKind::Expression;
    payee.name = QStringLiteral("payeeLine");
    payee.text = QStringLiteral("PayeeCalc1");
    definition.addElement(payee);
    host->current = addTemplate(QStringLiteral("Check"), definition.toJson());
    auto page = open();

    auto* chooser = page->findChild<QComboBox*>("ElementsComboBox");
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(page->findChild<QStatusBar*>("StatusPanel")->isAncestorOf(chooser));
    EXPECT_TRUE(page->findChild<QLabel*>("lblX"));
    EXPECT_TRUE(page->findChild<QLabel*>("lblY"));
    // The chooser stays empty until it is opened.
    EXPECT_EQ(chooser->count(), 0);

    chooser->showPopup();
    QStringList items;
    for (int i = 0; i < chooser->count(); ++i)
        items << chooser->itemText(i);
    chooser->hidePopup();
    QStringList expected = page->designer()->elementNames();
    // The expected list uses the same case-insensitive order as the chooser.
    std::sort(expected.begin(), expected.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(items.contains("payeeLine"));
    EXPECT_TRUE(items.contains("Label1"));

    // Emitting activated acts as if the user picked the item, and selects that element in the
    // designer.
    emit chooser->activated(int(items.indexOf("payeeLine")));
    EXPECT_EQ(page->designer()->selectedElements(), QStringList{"payeeLine"});
    // Once an element is chosen, the chooser holds only the selected name, and the copy button
    // becomes usable.
    EXPECT_EQ(chooser->count(), 1);
    EXPECT_EQ(chooser->currentText(), "payeeLine");
    EXPECT_TRUE(button(*page, "btnCopy")->isEnabled());

    // A selection made in the designer replaces the chooser's single entry, and clearing it
    // empties the chooser and disables Cut.
    page->designer()->selectElement(QStringLiteral("Label1"));
    EXPECT_EQ(chooser->count(), 1);
    EXPECT_EQ(chooser->currentText(), "Label1");
    page->designer()->clearSelection();
    EXPECT_EQ(chooser->count(), 0);
    EXPECT_FALSE(button(*page, "btnCut")->isEnabled());
}

} // namespace
} // namespace templates::test

namespace templates::test {
namespace {

// Loading and saving list every expression that cannot print, by element, with the reason.
TEST_F(DesignerPageTest, LoadingAndSavingListExpressionsThatCannotPrint)
{
    // Two expressions that cannot print: one names a field that does not exist, and the other
    // never closes its parenthesis.
    report::Definition d = sampleDefinition("check");
    report::Element typo;
    typo.name = QStringLiteral("PayeeTypo");
    typo.kind = report::ElementKind::Expression;
    typo.text = QStringLiteral("Check.Payye1");
    d.addElement(typo);
    report::Element broken = typo;
    broken.name = QStringLiteral("AmountBroken");
    broken.text = QStringLiteral("FORMATNUMERIC('#,##0.00', Amount");
    d.addElement(broken);
    host->current = addTemplate(QStringLiteral("Check"), d.toJson());

    auto page = open();
    // Both problems arrive in one warning on load, not one box per element.
    ASSERT_EQ(host->messages.shown().size(), 1);
    const QString loaded = host->messages.texts()[0];
    EXPECT_EQ(host->messages.shown()[0].kind, platform::MessageBox::Kind::Warning);
    EXPECT_TRUE(loaded.startsWith(QLatin1String("The template \"Check\" has expressions that cannot print:")));
    // The position counts from 1: "Check." is six characters, so 'Payye1' starts at the seventh.
    EXPECT_TRUE(loaded.contains(QLatin1String("element \"PayeeTypo\": Unknown field 'Payye1' at position 7")))
        << loaded.toStdString();
    EXPECT_TRUE(loaded.contains(QLatin1String("element \"AmountBroken\": "))) << loaded.toStdString();

    // The load warning is cleared, so the two messages counted below are the question and the note
    // after saving.
    host->messages.clear();
    ASSERT_TRUE(page->designer()->selectElement(QStringLiteral("Label1")));
    page->designer()->deleteSelection();
    host->messages.answerYes();
    EXPECT_TRUE(page->close());
    ASSERT_EQ(host->messages.shown().size(), 2);
    // The template is saved even though an expression is still broken, and the note after saving
    // names the element again.
    EXPECT_TRUE(host->messages.texts()[1].startsWith(QLatin1String("The template was saved, but")));
    EXPECT_TRUE(host->messages.texts()[1].contains(QLatin1String("PayeeTypo")));
}

} // namespace
} // namespace templates::test
