// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving, the changed flag, the zoom, and the clipboard between two designers.

#include "designer_fixture.h"

#include "report/report_error.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

using designer::ReportDesigner;

namespace {

// Checks how the designer loads and saves report definitions as a blob or a file, and how it keeps
// the changed flag and the zoom. It also checks how cut and paste carry elements from one designer
// to another. The helpers read and write whole files and name the folder of shipped templates. A
// second designer from makeDesigner() loads what the first saved, so each round trip compares two
// separate instances. Loading clears the changed flag, a failed load leaves the default empty
// report, and saving over a file keeps its old content in a .BAK file beside it.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array rather than failing the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // ASSERT_TRUE returns only from this helper; the calling test carries on unless it checks
    // HasFatalFailure().
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QString templatesFolder()
{
    // QStringLiteral needs a string literal, so QUILLMERE_TEMPLATE_SOURCES must expand to a quoted
    // path.
    return QStringLiteral(QUILLMERE_TEMPLATE_SOURCES);
}

} // namespace

TEST_F(DesignerTest, ShippedTemplatesRoundTripThroughTheBlob)
{
    // Only .json files lying directly in the folder are listed.
    const QStringList files = QDir(templatesFolder()).entryList({"*.json"}, QDir::Files);
    int loaded = 0;
    for (const QString& name : files) {
        const QByteArray source = readAll(templatesFolder() + "/" + name);
        report::Definition expected;
        // Only files that parse on their own as one definition are checked and counted.
        try {
            expected = report::Definition::fromJson(source);
        } catch (const report::DefinitionError&) {
            continue;  // not a single definition (the template list)
        }
        SCOPED_TRACE(name.toStdString());
        QString error;
        // Loading the raw JSON must give the same definition as fromJson(), with the changed flag
        // off.
        ASSERT_TRUE(designer->loadFromBlob(source, &error)) << error.toStdString();
        EXPECT_EQ(designer->definition(), expected);
        EXPECT_FALSE(designer->HasChanged());

        auto other = makeDesigner();
        ASSERT_TRUE(other->loadFromBlob(designer->saveToBlob()));
        EXPECT_EQ(other->definition(), expected);
        ++loaded;
    }
    // At least five templates must load, so an empty or wrong folder cannot pass with nothing
    // checked.
    EXPECT_GE(loaded, 5);
}

TEST_F(DesignerTest, UnreadableInputGivesTheReasonAndTheEmptyReport)
{
    designer->setDefinition(oneLabel());
    QString error;
    // An unknown format string is refused with a reason, and the designer falls back to
    // Definition(), at zoom 100 on letter paper.
    EXPECT_FALSE(designer->loadFromBlob("{\"format\": \"something else\"}", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(designer->definition(), report::Definition());
    EXPECT_EQ(designer->zoom(), 100);
    EXPECT_EQ(designer->definition().page.paper, report::PaperKind::Letter);

    QTemporaryDir dir;
    error.clear();
    EXPECT_FALSE(designer->loadFromFile(dir.filePath("missing.ctf"), &error));
    // The error names the file that could not be read.
    EXPECT_TRUE(error.contains("missing.ctf")) << error.toStdString();
}

TEST_F(DesignerTest, SavingOverAFileKeepsTheOldOneAsBak)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("check.ctf");
    // The backup takes the file's base name with the suffix .BAK.
    const QString bak = dir.filePath("check.BAK");

    designer->setDefinition(oneLabel());
    ASSERT_TRUE(designer->saveToFile(file));
    // The first save has no earlier file to keep, so no backup appears.
    EXPECT_FALSE(QFile::exists(bak));

    // A backup already present is replaced by the content this save overwrites.
    writeAll(bak, "an older backup");
    const QByteArray old = readAll(file);
    designer->setDefinition(oneLabel("Amount"));
    // setDefinition() leaves the flag off, so it is raised by hand to show that saving clears it.
    designer->SetHasChanged(true);
    QString error;
    ASSERT_TRUE(designer->saveToFile(file, &error)) << error.toStdString();
    EXPECT_EQ(readAll(bak), old);
    EXPECT_FALSE(designer->HasChanged());

    auto other = makeDesigner();
    ASSERT_TRUE(other->loadFromFile(file));
    EXPECT_EQ(other->definition(), oneLabel("Amount"));
}

TEST_F(DesignerTest, ChangedFlagFollowsEditsAndIsClearedOnLoad)
{
    EXPECT_FALSE(designer->HasChanged());
    designer->setDefinition(oneLabel());
    EXPECT_FALSE(designer->HasChanged());
    designer->selectElement("Payee");
    // Moving the selected label with an arrow key is an edit and raises the flag.
    key(*designer, Qt::Key_Left);
    EXPECT_TRUE(designer->HasChanged());
    designer->SetHasChanged(false);
    // Undoing counts as an edit too, so the flag rises again after being cleared.
    designer->undo();
    EXPECT_TRUE(designer->HasChanged());

    designer->SetHasChanged(false);
    int flagSignals = 0;
    // Counting hasChangedChanged shows that zooming does not touch the flag at all.
    QObject::connect(designer.get(), &ReportDesigner::hasChangedChanged, [&] { ++flagSignals; });
    designer->setZoom(150);  // a zoom set by the host is no edit
    EXPECT_FALSE(designer->HasChanged());
    EXPECT_EQ(flagSignals, 0);
    designer->zoomOut();  // nor are the zoom buttons
    EXPECT_FALSE(designer->HasChanged());
    EXPECT_EQ(flagSignals, 0);
    designer->newReport();
    EXPECT_FALSE(designer->HasChanged());
}

TEST_F(DesignerTest, ZoomStaysWithinOneToThreeHundredAndIsSaved)
{
    EXPECT_EQ(designer->zoom(), 100);
    // zoomIn() steps by 10, so twenty presses go from 100 to 300, and the next one stays at 300.
    for (int expected = 110; expected <= 300; expected += 10) {
        designer->zoomIn();
        EXPECT_EQ(designer->zoom(), expected);
    }
    designer->zoomIn();
    EXPECT_EQ(designer->zoom(), 300);
    // The view's scale is the zoom divided by 100.
    EXPECT_DOUBLE_EQ(designer->designArea()->transform().m11(), 3.0);

    // 10 is accepted and zoomOut() does not go below it; 0 and 301 are refused and leave the zoom
    // as it was.
    ASSERT_TRUE(designer->setZoom(10));
    designer->zoomOut();
    EXPECT_EQ(designer->zoom(), 10);
    EXPECT_FALSE(designer->setZoom(0));
    EXPECT_FALSE(designer->setZoom(301));
    EXPECT_EQ(designer->zoom(), 10);

    // The middle of the design area stays where it was.
    ASSERT_TRUE(designer->setZoom(100));
    QGraphicsView* view = designer->designArea();
    view->centerOn(400, 500);
    // The scene point under the viewport's middle may shift by at most 2 units when the zoom
    // doubles.
    const QPointF before = view->mapToScene(view->viewport()->rect().center());
    ASSERT_TRUE(designer->setZoom(200));
    const QPointF after = view->mapToScene(view->viewport()->rect().center());
    EXPECT_NEAR(after.x(), before.x(), 2.0);
    EXPECT_NEAR(after.y(), before.y(), 2.0);

    ASSERT_TRUE(designer->setZoom(70));
    auto other = makeDesigner();
    // The zoom travels in the saved blob: a fresh designer loads 70 and scales its view by 0.7.
    ASSERT_TRUE(other->loadFromBlob(designer->saveToBlob()));
    EXPECT_EQ(other->zoom(), 70);
    EXPECT_DOUBLE_EQ(other->designArea()->transform().m11(), 0.7);
}

TEST_F(DesignerTest, CutInOneDesignerPastesInAnother)
{
    designer->setDefinition(oneLabel());
    auto target = makeDesigner();
    target->setDefinition(oneLabel());  // already has an element named "Payee"

    ASSERT_TRUE(designer->selectElement("Payee"));
    // cut() removes the element here and leaves it where the other designer's canPaste() finds it.
    designer->cut();
    EXPECT_TRUE(designer->definition().elements.empty());
    ASSERT_TRUE(target->canPaste());
    target->paste();

    ASSERT_EQ(target->definition().elements.size(), 2u);
    const report::Element& pasted = target->definition().elements.back();
    // The clash with the existing Payee gives the pasted element the name Payee1 and its own id.
    EXPECT_EQ(pasted.name, "Payee1");
    EXPECT_EQ(pasted.text, "Pay to the order of");
    EXPECT_NE(pasted.id, target->definition().elements.front().id);
    // It would lie on the original: it moves two grid steps down and right.
    EXPECT_DOUBLE_EQ(pasted.geometry.x(), 1.0 + 8 * kUnit);
    EXPECT_EQ(target->selectedName(), "Payee1");

    target->paste();
    // The next paste takes the next free number, Payee2.
    EXPECT_EQ(target->definition().elements.back().name, "Payee2");
    // One undo for each paste brings back the target's single element.
    target->undo();
    target->undo();
    EXPECT_EQ(target->definition().elements, oneLabel().elements);
    // Undo in the source designer brings the cut element back.
    designer->undo();
    EXPECT_EQ(designer->definition().elements.size(), 1u);
}

TEST_F(DesignerTest, PasteTakesDefinitionTextAndIgnoresOtherText)
{
    QApplication::clipboard()->setText("just some text");
    // Text that is no definition cannot be pasted; paste() then adds nothing and pushes no step.
    EXPECT_FALSE(designer->canPaste());
    designer->paste();
    EXPECT_TRUE(designer->definition().elements.empty());
    EXPECT_EQ(designer->undoStack()->count(), 0);

    // Elements copied as text (from a text editor, say) paste as well.
    QApplication::clipboard()->setText(QString::fromUtf8(oneLabel().toJson()));
    EXPECT_TRUE(designer->canPaste());
    designer->paste();
    ASSERT_EQ(designer->definition().elements.size(), 1u);
    EXPECT_EQ(designer->definition().elements.front().name, "Payee");
}
