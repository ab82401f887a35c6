// SPDX-License-Identifier: GPL-3.0-or-later
// Inserting, moving and resizing elements with the mouse and the keyboard, and undoing it.

#include "designer_fixture.h"

#include "designer/image_dialog.h"
#include "designer/ruler.h"

#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cmath>

using designer::Mode;
using report::ElementKind;

namespace {

// Tests editing with the mouse and the keyboard through the fixture's event helpers. at() is given
// positions in design units, and click(), dragMouse(), mouse() and key() send events to the
// designer. The tests' own numbers show 96 units to the inch, with kUnit as one unit in inches,
// e.g. the label from oneLabel() at 1 in lies at 96..192 across. snapped() gives the 4-unit grid
// position an edit is expected to land on. It rounds to the nearest multiple of 4, with halves
// going away from zero, so 109 gives 108 and 114 gives 116. Each test drives one edit and checks
// geometry, selection, mode and the undo stack.
double snapped(double units)
{
    return std::round(units / 4.0) * 4.0;
}

} // namespace

TEST_F(DesignerTest, InsertsEveryKindThroughItsModeAndDialog)
{
    QTemporaryDir dir;
    // A 40 by 20 image saved to a temporary folder, for the image case to load.
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(png));

    struct Case {
        Mode mode;
        ElementKind kind;
        const char* dialog;
        std::function<void(QDialog&)> fill;
        std::function<void(const report::Element&)> check;
    };
    // Each case pairs an insert mode with the dialog class name the fixture records in dialogs,
    // the widgets to fill and the check on the new element.
    const Case cases[] = {
        {Mode::InsertLabel, ElementKind::Label, "LabelDialog",
         [](QDialog& d) { d.findChild<QPlainTextEdit*>("edtText")->setPlainText("Pay to the order of"); },
         [](const report::Element& e) { EXPECT_EQ(e.text, "Pay to the order of"); }},
        {Mode::InsertExpression, ElementKind::Expression, "ExpressionDialog",
         [](QDialog& d) { d.findChild<QPlainTextEdit*>("edtExpression")->setPlainText("Check.Payee1"); },
         [](const report::Element& e) { EXPECT_EQ(e.text, "Check.Payee1"); }},
        {Mode::InsertShape, ElementKind::Shape, "ShapeDialog",
         [](QDialog& d) {
             auto* shape = d.findChild<QComboBox*>("cmbShape");
             shape->setCurrentIndex(shape->findData(int(report::ShapeKind::Ellipse)));
         },
         [](const report::Element& e) { EXPECT_EQ(e.shape, report::ShapeKind::Ellipse); }},
        {Mode::InsertImage, ElementKind::Image, "ImageDialog",
         [png](QDialog& d) { EXPECT_EQ(static_cast<designer::ImageDialog&>(d).loadFile(png), QString()); },
         [](const report::Element& e) {
             EXPECT_EQ(e.imageFormat, "png");
             EXPECT_EQ(QImage::fromData(e.imageData).size(), QSize(40, 20));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // A new report and an empty dialog list each pass, so front() and dialogs show only this
        // insertion.
        designer->newReport();
        dialogs.clear();
        fill = c.fill;
        designer->setMode(c.mode);
        // (50, 30) lands on the grid at (52, 32), since 12.5 and 7.5 steps both round up.
        click(*designer, at(*designer, 50, 30));
        ASSERT_EQ(designer->definition().elements.size(), 1u);
        const report::Element& e = designer->definition().elements.front();
        // Only the dialog for this kind opens, and only once.
        EXPECT_EQ(dialogs, QStringList{c.dialog});
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.band, report::BandKind::Detail);
        EXPECT_DOUBLE_EQ(e.geometry.x(), snapped(50) * kUnit);
        EXPECT_DOUBLE_EQ(e.geometry.y(), snapped(30) * kUnit);
        c.check(e);
        // After inserting, the designer is back in select mode with the new element selected.
        EXPECT_EQ(designer->mode(), Mode::Select);
        EXPECT_EQ(designer->selectedName(), e.name);
        EXPECT_TRUE(designer->HasChanged());
        // Undo takes the insertion back in one step.
        designer->undo();
        EXPECT_TRUE(designer->definition().elements.empty());
    }
}

TEST_F(DesignerTest, InsertByDraggingARectangleSnapsItsCorners)
{
    designer->setMode(Mode::InsertShape);
    // Each corner snaps on its own: 150/4 = 37.5 rounds up to 38 steps, 152 units, and 91/4 =
    // 22.75 rounds to 23 steps, 92 units.
    dragMouse(*designer, at(*designer, 50, 30), at(*designer, 150, 91));
    ASSERT_EQ(designer->definition().elements.size(), 1u);
    const QRectF g = designer->definition().elements.front().geometry;
    EXPECT_DOUBLE_EQ(g.left(), 52 * kUnit);  // 12.5 grid steps round up
    EXPECT_DOUBLE_EQ(g.top(), 32 * kUnit);
    EXPECT_DOUBLE_EQ(g.right(), 152 * kUnit);
    EXPECT_DOUBLE_EQ(g.bottom(), 92 * kUnit);
}

TEST_F(DesignerTest, InsertOutsideEveryBandAddsNothing)
{
    designer->setDefinition(oneLabel());  // detail band 3.5 in high on a letter page
    designer->setMode(Mode::InsertLabel);
    // y = 480 is below the 336-unit detail band, the only band oneLabel() shows, so nothing is
    // inserted and the insert mode stays on.
    click(*designer, at(*designer, 200, 96 * 5));
    EXPECT_EQ(designer->definition().elements.size(), 1u);
    EXPECT_EQ(designer->mode(), Mode::InsertLabel);
}

// Cancel in a new element's dialog takes the insertion back, for every kind of element.
TEST_F(DesignerTest, CancelledDialogOfANewElementInsertsNothing)
{
    cancelDialogs = true;
    // The mode is set again on each pass because a cancelled insertion returns to Select.
    for (Mode mode : {Mode::InsertLabel, Mode::InsertExpression, Mode::InsertShape, Mode::InsertImage}) {
        designer->setMode(mode);
        click(*designer, at(*designer, 60, 60));
        EXPECT_TRUE(designer->definition().elements.empty()) << int(mode);
        EXPECT_FALSE(designer->HasChanged()) << int(mode);
        // The cancelled insertion leaves not even an undone step on the stack.
        EXPECT_EQ(designer->undoStack()->count(), 0) << int(mode);
        EXPECT_EQ(designer->mode(), Mode::Select) << int(mode);
    }
}

TEST_F(DesignerTest, MouseDragMovesOnTheGridAsOneUndoStep)
{
    designer->setDefinition(oneLabel());
    // Press inside the label at (96, 96)..(192, 120) and move 13 right, 18 down.
    dragMouse(*designer, at(*designer, 110, 100), at(*designer, 123, 118));
    const QRectF g = designer->definition().elements.front().geometry;
    // The corner moves with the drag to 109 and 114, then snaps: 109/4 = 27.25 gives 108, and
    // 114/4 = 28.5 gives 116; the size stays.
    EXPECT_DOUBLE_EQ(g.x(), snapped(96 + 13) * kUnit);
    EXPECT_DOUBLE_EQ(g.y(), snapped(96 + 18) * kUnit);
    EXPECT_DOUBLE_EQ(g.width(), 1.0);
    // The whole drag is one step.
    EXPECT_EQ(designer->undoStack()->count(), 1);
    designer->undo();
    EXPECT_EQ(designer->definition(), oneLabel());
}

TEST_F(DesignerTest, DragThatEndsWhereItBeganLeavesNoUndoStep)
{
    designer->setDefinition(oneLabel());
    const QPoint start = at(*designer, 110, 100);
    mouse(*designer, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // The drag goes out by 40 and 30, then comes back to 1 by 1 off the start, which snaps to the
    // original corner, so the release pushes no step though the label moved in between.
    mouse(*designer, QEvent::MouseMove, start + QPoint(40, 30), Qt::LeftButton);
    mouse(*designer, QEvent::MouseMove, start + QPoint(1, 1), Qt::LeftButton);
    mouse(*designer, QEvent::MouseButtonRelease, start + QPoint(1, 1), Qt::NoButton);
    EXPECT_EQ(designer->definition(), oneLabel());
    EXPECT_FALSE(designer->undoStack()->canUndo());
}

TEST_F(DesignerTest, DragIntoAnotherBandMovesTheElementThere)
{
    report::Definition def = oneLabel();
    def.band(report::BandKind::PageHeader).enabled = true;
    def.band(report::BandKind::PageHeader).height = 1.0;  // header 0..96, detail from 96
    designer->setDefinition(def);
    // The label sits at 96 + 96 in the detail band; drag it up by 160 units into the header.
    dragMouse(*designer, at(*designer, 110, 200), at(*designer, 110, 40));
    const report::Element& e = designer->definition().elements.front();
    EXPECT_EQ(e.band, report::BandKind::PageHeader);
    // 192 minus 160 gives a top at 32 units, measured from the header's top at 0.
    EXPECT_DOUBLE_EQ(e.geometry.y(), 32 * kUnit);
}

TEST_F(DesignerTest, ArrowKeysMoveTheSelectionByOneUnit)
{
    designer->setDefinition(oneLabel());
    ASSERT_TRUE(designer->selectElement("Payee"));
    key(*designer, Qt::Key_Right);
    key(*designer, Qt::Key_Down);
    key(*designer, Qt::Key_Down);
    const QRectF g = designer->definition().elements.front().geometry;
    // Arrow keys move by exactly one unit with no snapping to the grid.
    EXPECT_DOUBLE_EQ(g.x(), 1.0 + kUnit);
    EXPECT_DOUBLE_EQ(g.y(), 1.0 + 2 * kUnit);
    // Delete removes the selected element.
    key(*designer, Qt::Key_Delete);
    EXPECT_TRUE(designer->definition().elements.empty());
}

TEST_F(DesignerTest, HandleResizeSnapsAndStopsAtTheMinimumSize)
{
    designer->setDefinition(oneLabel());
    ASSERT_TRUE(designer->selectElement("Payee"));
    // Bottom-right handle at (192, 120): drag it 30 right and 10 down.
    dragMouse(*designer, at(*designer, 192, 120), at(*designer, 222, 130));
    QRectF g = designer->definition().elements.front().geometry;
    EXPECT_DOUBLE_EQ(g.topLeft().x(), 1.0);
    // snapped(222) = 224 and snapped(130) = 132, while the top-left corner stays at 1 in.
    EXPECT_DOUBLE_EQ(g.right(), snapped(222) * kUnit);
    EXPECT_DOUBLE_EQ(g.bottom(), snapped(130) * kUnit);
    EXPECT_EQ(designer->undoStack()->count(), 1);

    // Far past the opposite corner: the element keeps 5 by 5 units.
    const QPoint handle = at(*designer, snapped(222), snapped(130));
    dragMouse(*designer, handle, at(*designer, 20, 20));
    g = designer->definition().elements.front().geometry;
    EXPECT_DOUBLE_EQ(g.x(), 1.0);
    EXPECT_DOUBLE_EQ(g.y(), 1.0);
    EXPECT_NEAR(g.width(), 5 * kUnit, 1e-12);
    EXPECT_NEAR(g.height(), 5 * kUnit, 1e-12);
}

TEST_F(DesignerTest, UndoGoesBackThreeStepsAndRedoForward)
{
    designer->setDefinition(oneLabel());
    ASSERT_TRUE(designer->selectElement("Payee"));
    // Moves and sizes by keys in turn: four steps, of which the last three are kept.
    for (int i = 0; i < 2; ++i) {
        key(*designer, Qt::Key_Right);
        key(*designer, Qt::Key_Right, Qt::ShiftModifier);
    }
    EXPECT_EQ(designer->undoStack()->count(), 3);
    // The fourth undo finds nothing left. The first move dropped off the stack and stays applied,
    // so x is 1 in plus one unit and the width is back to 1.
    for (int i = 0; i < 4; ++i)
        designer->undo();
    EXPECT_DOUBLE_EQ(designer->definition().elements.front().geometry.x(), 1.0 + kUnit);
    EXPECT_DOUBLE_EQ(designer->definition().elements.front().geometry.width(), 1.0);
    // Redo replays the widening first, then the second move.
    designer->redo();
    designer->redo();
    EXPECT_DOUBLE_EQ(designer->definition().elements.front().geometry.x(), 1.0 + 2 * kUnit);
    EXPECT_DOUBLE_EQ(designer->definition().elements.front().geometry.width(), 1.0 + kUnit);
}

// A run of arrow keys is one step, as a drag is: a drag and the keys after it are undone in full.
TEST_F(DesignerTest, CtrlZTakesBackADragAndTheKeysAfterIt)
{
    designer->setDefinition(oneLabel());
    dragMouse(*designer, at(*designer, 110, 100), at(*designer, 123, 118));
    // The three presses merge into one step after the drag's own, so the stack holds 2.
    for (int i = 0; i < 3; ++i)
        key(*designer, Qt::Key_Right);
    const report::Definition edited = designer->definition();
    // The drag leaves x at 108 units, and the keys add 3 without snapping, giving 111.
    EXPECT_DOUBLE_EQ(edited.elements.front().geometry.x(), (snapped(96 + 13) + 3) * kUnit);
    EXPECT_EQ(designer->undoStack()->count(), 2);

    // Ctrl+Z sent as a key undoes; ten presses are more than the two steps, and the extra ones do
    // nothing.
    for (int i = 0; i < 10; ++i)
        key(*designer, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(designer->definition(), oneLabel());
    EXPECT_FALSE(designer->undoStack()->canUndo());
    for (int i = 0; i < 10; ++i)
        designer->redo();
    EXPECT_EQ(designer->definition(), edited);
}

TEST_F(DesignerTest, ClickShiftClickAndRubberBandSelect)
{
    report::Definition def = oneLabel();
    // A copy of Payee named Amount at 3 in across, 288..384 units, so a click at x = 300 hits it
    // and not Payee.
    report::Element second = def.elements.front();
    second.name = "Amount";
    second.geometry.moveTo(3.0, 1.0);
    def.addElement(second);
    designer->setDefinition(def);
    QStringList seen;
    QObject::connect(designer.get(), &designer::ReportDesigner::selectionChanged,
                     [&seen](const QString& name) { seen << name; });

    click(*designer, at(*designer, 120, 100));
    EXPECT_EQ(designer->selectedName(), "Payee");
    // Shift-click adds to the selection; with two elements selected, selectedName() is empty.
    click(*designer, at(*designer, 300, 100), Qt::ShiftModifier);
    EXPECT_EQ(designer->selectedElements(), (QStringList{"Payee", "Amount"}));
    EXPECT_EQ(designer->selectedName(), "");
    // A click on empty space inside the detail band selects the band.
    click(*designer, at(*designer, 500, 200));
    EXPECT_EQ(designer->selectedName(), "DetailBand");
    // The rubber band reaches only y = 110, while Payee runs to 120, yet Payee is selected, so a
    // partial overlap is enough; Amount, from 288 across, lies outside the band.
    dragMouse(*designer, at(*designer, 60, 60), at(*designer, 200, 110));
    EXPECT_EQ(designer->selectedElements(), QStringList{"Payee"});
    // One name is reported for each change, with an empty name while two elements were selected.
    EXPECT_EQ(seen, (QStringList{"Payee", "", "DetailBand", "Payee"}));
}

TEST_F(DesignerTest, ElementChooserNamesAndSelectsByName)
{
    designer->setDefinition(oneLabel());
    // For oneLabel() the chooser lists Report, then the enabled band, then the element.
    EXPECT_EQ(designer->elementNames(), (QStringList{"Report", "DetailBand", "Payee"}));
    // Names are matched ignoring case, and the stored spelling is reported.
    EXPECT_TRUE(designer->selectElement("payee"));
    EXPECT_EQ(designer->selectedName(), "Payee");
    EXPECT_TRUE(designer->selectElement("Report"));
    EXPECT_EQ(designer->selectedName(), "Report");
    EXPECT_FALSE(designer->selectElement("TitleBand"));  // switched off
    report::Definition hidden = oneLabel();
    // An element in a switched-off band is left out of the chooser and cannot be selected.
    hidden.elements.front().band = report::BandKind::Title;
    designer->setDefinition(hidden);
    EXPECT_EQ(designer->elementNames(), (QStringList{"Report", "DetailBand"}));
    EXPECT_FALSE(designer->selectElement("Payee"));  // its band is switched off
    designer->setDefinition(oneLabel());
    EXPECT_FALSE(designer->selectElement("Nothing"));
    designer->clearSelection();
    EXPECT_EQ(designer->selectedName(), "");
}

TEST_F(DesignerTest, WheelScrollsOneStepPerEvent)
{
    QScrollBar* bar = designer->designArea()->verticalScrollBar();
    // There must be room to scroll both ways.
    ASSERT_GT(bar->maximum(), 100);
    for (int delta : {-120, -15, 120}) {
        const int before = bar->value();
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(*designer), &wheel);
        // Each event scrolls by 38 whatever its size: -120 and -15 both scroll down by 38, and 120
        // scrolls up by 38.
        EXPECT_EQ(bar->value() - before, delta < 0 ? 38 : -38);
    }
}

TEST_F(DesignerTest, DraggingABandEdgeChangesItsHeightAsOneStep)
{
    designer->setDefinition(oneLabel());  // detail band 3.5 in = 336 units
    // Pressing at y = 336 grabs the detail band's lower edge. Moved to 421 it snaps to 420 units,
    // 4.375 in, since 421/4 = 105.25.
    dragMouse(*designer, at(*designer, 600, 336), at(*designer, 600, 421));
    EXPECT_DOUBLE_EQ(designer->definition().band(report::BandKind::Detail).height, snapped(336 + 85) * kUnit);
    // Dragging the band edge also selects the band.
    EXPECT_EQ(designer->selectedName(), "DetailBand");
    EXPECT_EQ(designer->undoStack()->count(), 1);
    designer->undo();
    EXPECT_EQ(designer->definition(), oneLabel());
}

TEST_F(DesignerTest, RulerFollowsHorizontalScrollAndZoom)
{
    auto* ruler = qobject_cast<designer::Ruler*>(designer->ruler());
    ASSERT_NE(ruler, nullptr);
    // The ruler is 15 pixels high.
    EXPECT_EQ(ruler->height(), 15);
    QGraphicsView* view = designer->designArea();
    // The ruler's zero is the paper's left edge as the design area shows it.
    auto paperLeft = [&] { return view->viewport()->mapTo(designer.get(), view->mapFromScene(QPointF(0, 0))).x() - ruler->x(); };
    EXPECT_DOUBLE_EQ(ruler->origin(), paperLeft());

    // At 300 the paper is wide enough for horizontal scrolling.
    designer->setZoom(300);
    QScrollBar* bar = view->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(0);
    const double before = ruler->origin();
    bar->setValue(150);
    // Scrolling right by 150 moves the ruler's zero 150 pixels left, still matching the paper's
    // edge.
    EXPECT_DOUBLE_EQ(ruler->origin(), before - 150);
    EXPECT_DOUBLE_EQ(ruler->origin(), paperLeft());
}
