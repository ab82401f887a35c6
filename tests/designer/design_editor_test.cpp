// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's editing without a window: every edit of the mouse and the keys goes through the
// undo stack, and undo and redo give back each element exactly; the document names what each
// change touched; a paste names its copies by the definition's one naming rule.

#include "designer/design_document.h"
#include "designer/design_editor.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using designer::DesignEditor;
using report::BandKind;

namespace {

constexpr double kUnit = 1.0 / designer::kUnitsPerInch;

report::Element label(const QString& name, const QRectF& inches, BandKind band = BandKind::Detail)
{
    report::Element e;
    e.name = name;
    e.kind = report::ElementKind::Label;
    e.text = name;
    e.band = band;
    e.geometry = inches;
    return e;
}

// Two labels in a 3.5 in detail band under a 1 in page header, on a letter page without margins.
report::Definition twoLabels()
{
    report::Definition def;
    def.band(BandKind::PageHeader).enabled = true;
    def.band(BandKind::PageHeader).height = 1.0;
    def.band(BandKind::Detail).height = 3.5;
    def.addElement(label(QStringLiteral("Payee"), QRectF(1.0, 1.0, 1.0, 0.25)));
    def.addElement(label(QStringLiteral("Amount"), QRectF(3.0, 1.5, 1.25, 0.25)));
    return def;
}

// A mouse drag as the design area makes it: several steps, each from where the drag began.
void dragSteps(DesignEditor& editor, const QPointF& to)
{
    for (int i = 1; i <= 4; ++i)
        editor.dragBy(to * i / 4.0);
    editor.endDrag();
}

void moveDrag(DesignEditor& editor, std::vector<int> ids, const QPointF& to)
{
    const int anchor = ids.front();
    editor.setSelection(std::move(ids));
    editor.beginMove(anchor);
    dragSteps(editor, to);
}

void handleDrag(DesignEditor& editor, int id, int handle, const QPointF& to)
{
    editor.setSelection({id});
    editor.beginResize(id, handle);
    dragSteps(editor, to);
}

void bandDrag(DesignEditor& editor, BandKind band, double dy)
{
    editor.beginBandResize(band);
    dragSteps(editor, QPointF(0, dy));
}

void keys(DesignEditor& editor, int dx, int dy, bool resize, int presses)
{
    for (int i = 0; i < presses; ++i)
        editor.nudge(dx, dy, resize);
}

class DesignEditorTest : public ::testing::Test {
protected:
    void SetUp() override { editor.load(twoLabels()); }

    int id(const char* name) const { return editor.definition().findElement(QLatin1String(name))->id; }
    QRectF geometryOf(const char* name) const { return editor.definition().findElement(QLatin1String(name))->geometry; }

    DesignEditor editor;
};

} // namespace

// Whatever mix of drags and keys made the steps, undoing them all gives back the definition it
// started from, redoing them all the one it ended with, to the last bit, and again after that.
TEST_F(DesignEditorTest, MixedMouseAndKeyEditsUndoAndRedoExactly)
{
    const int payee = id("Payee"), amount = id("Amount");
    const struct {
        const char* name;
        std::function<void(DesignEditor&)> edit;
        int steps;
    } cases[] = {
        {"drag, then Right three times",
         [&](DesignEditor& e) {
             moveDrag(e, {payee}, {37, 21});
             keys(e, 1, 0, false, 3);
         },
         2},
        {"keys, a drag, keys",
         [&](DesignEditor& e) {
             e.setSelection({payee});
             keys(e, 0, 1, false, 2);
             moveDrag(e, {payee}, {-13, 50});
             keys(e, -1, 0, false, 5);
         },
         3},
        {"two elements dragged, grown by keys, then a handle dragged",
         [&](DesignEditor& e) {
             moveDrag(e, {amount, payee}, {-40, 17});
             keys(e, 1, 1, true, 4);
             handleDrag(e, payee, 4, {30, 9});
         },
         3},
        {"moves and sizes by keys in turn",
         [&](DesignEditor& e) {
             e.setSelection({payee, amount});
             keys(e, 1, 0, false, 2);
             keys(e, 1, 0, true, 3);
             keys(e, 0, -1, false, 1);
         },
         3},
        {"a drag into the page header, keys, a band edge",
         [&](DesignEditor& e) {
             moveDrag(e, {payee}, {5, -150});
             keys(e, 0, -1, false, 2);
             bandDrag(e, BandKind::Detail, 41);
         },
         3},
        {"a drag onto the paper's edge, keys against it",
         [&](DesignEditor& e) {
             moveDrag(e, {amount}, {900, 0});
             keys(e, 1, 0, false, 3);
             keys(e, 1, 0, true, 2);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.load(twoLabels());
        const report::Definition start = editor.definition();
        c.edit(editor);
        const report::Definition end = editor.definition();
        ASSERT_NE(end, start);
        EXPECT_EQ(editor.undoStack()->count(), c.steps);
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 10; ++i)
                editor.undoStack()->undo();
            EXPECT_EQ(editor.definition(), start);
            for (int i = 0; i < 10; ++i)
                editor.undoStack()->redo();
            EXPECT_EQ(editor.definition(), end);
        }
    }
}

// Each step undoes to exactly what was there before it.
TEST_F(DesignEditorTest, EachStepUndoesToTheStateBeforeIt)
{
    const int payee = id("Payee");
    std::vector<report::Definition> states{editor.definition()};
    moveDrag(editor, {payee}, {22, 31});
    states.push_back(editor.definition());
    keys(editor, 1, 0, false, 3);
    states.push_back(editor.definition());
    handleDrag(editor, payee, 7, {-19, 0});
    states.push_back(editor.definition());
    for (size_t i = states.size() - 1; i > 0; --i) {
        editor.undoStack()->undo();
        EXPECT_EQ(editor.definition(), states[i - 1]) << i;
    }
    EXPECT_FALSE(editor.undoStack()->canUndo());
}

TEST_F(DesignEditorTest, ARunOfArrowKeysIsOneStepOnOneSelection)
{
    const QRectF start = geometryOf("Payee");
    editor.setSelection({id("Payee")});
    keys(editor, 1, 0, false, 4);
    EXPECT_EQ(editor.undoStack()->count(), 1);
    EXPECT_DOUBLE_EQ(geometryOf("Payee").x(), start.x() + 4 * kUnit);

    // Back where the run began: the step is gone.
    keys(editor, -1, 0, false, 4);
    EXPECT_EQ(editor.undoStack()->count(), 0);
    EXPECT_EQ(geometryOf("Payee"), start);

    // Growing is a run of its own, and so is a run after the selection changed.
    keys(editor, 1, 0, false, 2);
    keys(editor, 0, 1, true, 2);
    editor.setSelection({id("Amount")});
    editor.setSelection({id("Payee")});
    keys(editor, 1, 0, false, 1);
    EXPECT_EQ(editor.undoStack()->count(), 3);

    // Three steps are kept; the oldest is forgotten.
    keys(editor, 0, 1, true, 1);
    EXPECT_EQ(editor.undoStack()->count(), 3);
    while (editor.undoStack()->canUndo())
        editor.undoStack()->undo();
    EXPECT_DOUBLE_EQ(geometryOf("Payee").x(), start.x() + 2 * kUnit);
}

TEST_F(DesignEditorTest, DragsSnapAndStayOnThePaper)
{
    const int payee = id("Payee");
    // The label's top-left corner is at (96, 192) in scene units.
    moveDrag(editor, {payee}, {13, 18});
    EXPECT_DOUBLE_EQ(geometryOf("Payee").x(), 108 * kUnit);
    EXPECT_DOUBLE_EQ(geometryOf("Payee").y(), 1.0 + 20 * kUnit);

    editor.load(twoLabels());
    editor.setSelection({payee});
    editor.beginMove(payee);
    editor.dragBy({13, 18}, /*gridOff=*/true);
    editor.endDrag();
    EXPECT_DOUBLE_EQ(geometryOf("Payee").x(), 109 * kUnit);

    editor.load(twoLabels());
    handleDrag(editor, payee, 3, {2000, 0});
    EXPECT_DOUBLE_EQ(geometryOf("Payee").right(), 8.5);

    editor.load(twoLabels());
    bandDrag(editor, BandKind::PageHeader, -500);
    EXPECT_DOUBLE_EQ(editor.definition().band(BandKind::PageHeader).height, 5 * kUnit);
    EXPECT_EQ(editor.undoStack()->count(), 1);
}

// The document tells what each change touched, so that the view updates only those items.
TEST_F(DesignEditorTest, ChangesNameWhatTheyTouched)
{
    designer::DesignDocument* doc = editor.document();
    QStringList seen;
    auto ids = [](const std::vector<int>& list) {
        QStringList out;
        for (int i : list)
            out << QString::number(i);
        return out.join(QLatin1Char(','));
    };
    QObject::connect(doc, &designer::DesignDocument::definitionReset, [&] { seen << "reset"; });
    QObject::connect(doc, &designer::DesignDocument::elementsAdded, [&](const std::vector<int>& l) { seen << "added " + ids(l); });
    QObject::connect(doc, &designer::DesignDocument::elementsRemoved, [&](const std::vector<int>& l) { seen << "removed " + ids(l); });
    QObject::connect(doc, &designer::DesignDocument::elementsChanged, [&](const std::vector<int>& l) { seen << "changed " + ids(l); });
    QObject::connect(doc, &designer::DesignDocument::reportSettingsChanged, [&] { seen << "settings"; });
    QObject::connect(doc, &designer::DesignDocument::zoomChanged, [&](int zoom) { seen << "zoom " + QString::number(zoom); });

    const int payee = id("Payee"), amount = id("Amount");
    editor.setSelection({amount});
    editor.nudge(1, 0, false);
    editor.undoStack()->undo();
    editor.setSelection({payee});
    editor.removeSelection(QStringLiteral("Delete"));
    editor.undoStack()->undo();
    report::Definition taller = editor.definition();
    taller.band(BandKind::Detail).height = 4.0;
    editor.changeReport(taller, QStringLiteral("Report options"));
    editor.setZoom(150);
    editor.load(twoLabels());
    const QString a = QString::number(amount), p = QString::number(payee);
    EXPECT_EQ(seen, (QStringList{"changed " + a, "changed " + a, "removed " + p, "added " + p, "settings", "zoom 150", "reset"}));
}

TEST_F(DesignEditorTest, SelectionLosesWhatIsGoneOrHidden)
{
    int notices = 0;
    QObject::connect(&editor, &DesignEditor::selectionChanged, [&] { ++notices; });
    const int payee = id("Payee"), amount = id("Amount");
    editor.setSelection({payee, amount});
    EXPECT_EQ(notices, 1);
    editor.setSelection({payee, amount});
    EXPECT_EQ(notices, 1);

    report::Definition moved = editor.definition();
    moved.findElementById(amount)->band = BandKind::PageHeader;
    editor.changeElements({*moved.findElementById(amount)}, QStringLiteral("Move"));
    report::Definition noHeader = editor.definition();
    noHeader.band(BandKind::PageHeader).enabled = false;
    editor.changeReport(noHeader, QStringLiteral("Report options"));
    EXPECT_EQ(editor.selection(), std::vector<int>{payee});

    editor.undoStack()->undo();  // the header is back
    editor.setSelection({}, QStringLiteral("PageHeaderBand"));
    editor.undoStack()->redo();
    EXPECT_EQ(editor.selectedOther(), QString());

    editor.setSelection({payee});
    editor.removeSelection(QStringLiteral("Delete"));
    editor.undoStack()->undo();
    EXPECT_TRUE(editor.selection().empty());
    editor.selectAll();
    EXPECT_EQ(editor.selection(), std::vector<int>{payee});  // the other one's band is off
}

TEST_F(DesignEditorTest, PasteNamesCopiesByTheOneNamingRule)
{
    report::Definition def = twoLabels();
    def.addElement(label(QStringLiteral("Payee1"), QRectF(5.0, 2.0, 1.0, 0.25)));
    const struct {
        const char* pasted;
        const char* expected;
    } cases[] = {
        {"Payee", "Payee2"},        // Payee and Payee1 are taken
        {"payee1", "payee2"},       // letter case aside
        {"Payee7", "Payee7"},       // free: kept
        {"Amount", "Amount1"},
        {"DetailBand", "DetailBand1"},  // the names of the report and its bands are taken too
        {"report", "report1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        editor.load(def);
        report::Definition clip;
        clip.elements.push_back(label(QLatin1String(c.pasted), QRectF(6.0, 3.0, 1.0, 0.25)));
        editor.paste(clip);
        ASSERT_EQ(editor.selection().size(), 1u);
        EXPECT_EQ(editor.definition().findElementById(editor.selection().front())->name, QLatin1String(c.expected));
    }

    // Copies pasted onto themselves: each a name of its own, two grid steps down and right, above
    // the rest, in the detail band when theirs is off.
    editor.load(def);
    report::Definition clip;
    clip.elements = {def.elements[0], def.elements[0]};
    clip.elements[1].band = BandKind::Summary;
    editor.paste(clip);
    const std::vector<int> pasted = editor.selection();
    ASSERT_EQ(pasted.size(), 2u);
    const report::Element* first = editor.definition().findElementById(pasted[0]);
    const report::Element* second = editor.definition().findElementById(pasted[1]);
    EXPECT_EQ(first->name, "Payee2");
    EXPECT_EQ(second->name, "Payee3");
    EXPECT_EQ(second->band, BandKind::Detail);
    EXPECT_DOUBLE_EQ(first->geometry.x(), 1.0 + 8 * kUnit);
    EXPECT_GT(first->z, def.elements.back().z);
    EXPECT_GT(second->z, first->z);
    EXPECT_EQ(editor.undoStack()->count(), 1);
    editor.undoStack()->undo();
    EXPECT_EQ(editor.definition().elements, def.elements);
}
