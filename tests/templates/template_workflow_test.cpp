// SPDX-License-Identifier: GPL-3.0-or-later
// A user's round: a new template from a built-in one, laid out in the
// designer, saved, then exported to a ".ctf" file and imported back.
#include "template_fixture.h"

#include "designer/designer_widget.h"
#include "designer/image_dialog.h"
#include "store/table_rows.h"
#include "templates/designer_page.h"
#include "templates/type_of_check_page.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>

namespace templates::test {
namespace {

const QString kMicrTemplate = QStringLiteral("1B0FFBABE2C648DABE88F06B7F8609C8");

// Sends a left-button press and then a release at the same viewport point, so the view receives
// one complete click. The global position is mapped from that same viewport so that both events
// agree.
void clickAt(QWidget* viewport, QPoint at)
{
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

// Counts the elements of one kind in a definition. The checks below compare saved against original
// counts, so an original with 2 labels and a saved design with 3 passes the "+1" check.
int countOf(const report::Definition& d, report::ElementKind kind)
{
    return int(std::count_if(d.elements.begin(), d.elements.end(), [kind](const auto& e) { return e.kind == kind; }));
}

class TemplateWorkflowTest : public TemplateDbTest {};

TEST_F(TemplateWorkflowTest, NewTemplateLaidOutSavedExportedAndImported)
{
    QFile source(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/blank_stock_check_on_top.json"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // Seeds the "update" table with the built-in row, filled from the JSON source read above. The
    // built-in pick below refers to this row by kMicrTemplate, and its blob is what the new
    // template starts from.
    store::TableRows::insert(db, QStringLiteral("update"),
                             {{QStringLiteral("TemplateID"), kMicrTemplate},
                              {QStringLiteral("TemplateName"), QStringLiteral("Blank Stock Check on Top (MICR)")},
                              {QStringLiteral("Template"), source.readAll()}});
    FakeHost host(db);
    auto dialogs = std::make_shared<ScriptedDialogs>();

    // The template list: a new template from the built-in one, then Next.
    QString id;
    {
        // The list page lives only in this block and is destroyed before the designer is built.
        // The queued pick and name answer the two dialogs that New Template shows, in that order.
        TfrmTypeOfCheck list(host, nullptr, dialogs);
        dialogs->picks.enqueue({true, {kMicrTemplate, QStringLiteral("Blank Stock Check on Top (MICR)")}});
        dialogs->names.enqueue(QStringLiteral("Business checks"));
        list.findChild<QAction*>("miNewTemplate")->trigger();
        // The new template is left as the selected row. Its ID is kept for every later check and
        // for the host routing below.
        id = list.selectedTemplateID();
        list.findChild<QToolButton*>("btnNext")->click();
    }
    ASSERT_EQ(host.current, id);
    ASSERT_EQ(host.calls, QStringList{"ShowDesigner"});
    // A snapshot of the stored design before any editing, so the payee move and the added elements
    // can be measured against it.
    const report::Definition original = report::Definition::fromJson(blobOf(id));
    const report::Element* originalPayee = original.findElement(QStringLiteral("PayeeCalc1"));
    ASSERT_TRUE(originalPayee);

    // The designer: move the payee, add a label and a logo, make the MICR line larger.
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(logo));
    {
        TfrmDesigner page(host);
        page.resize(1000, 700);
        page.show();
        designer::ReportDesigner* designer = page.designer();
        double micrSize = 0;
        // Every dialog the designer would run is filled in and accepted at once instead of waiting
        // for a user. The font size is typed only once micrSize is positive, so the image dialog
        // and any dialog opened earlier keep their own values.
        designer->setDialogRunner([&](QDialog& dialog) {
            if (auto* image = qobject_cast<designer::ImageDialog*>(&dialog))
                image->loadFile(logo);
            if (auto* size = dialog.findChild<QDoubleSpinBox*>("spnFontSize"); size && micrSize > 0)
                size->setValue(micrSize);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });

        auto* chooser = page.findChild<QComboBox*>("ElementsComboBox");
        chooser->showPopup();
        chooser->hidePopup();
        // Choosing PayeeCalc1 in the element combo selects that element in the design area. That
        // selection is what the arrow keys below move.
        emit chooser->activated(chooser->findText(QStringLiteral("PayeeCalc1")));
        ASSERT_EQ(designer->selectedElements(), QStringList{"PayeeCalc1"});
        QWidget* area = designer->designArea();
        // Six Right presses go to the design area. The check after saving only needs the payee's x
        // to grow, so no step size is assumed.
        for (int i = 0; i < 6; ++i) {
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(area, &right);
        }

        QWidget* viewport = designer->designArea()->viewport();
        // Each tool button arms a tool, and the click that follows places the element at that
        // viewport point. The image tool's dialog loads logo.png through the runner above.
        page.findChild<QToolButton*>("LabelSpeedButton")->click();
        clickAt(viewport, QPoint(300, 200));
        page.findChild<QToolButton*>("btnImage")->click();
        clickAt(viewport, QPoint(120, 120));
        // After an element is placed, the tool is expected to fall back to btnNormal, the one
        // checked here.
        EXPECT_TRUE(page.findChild<QToolButton*>("btnNormal")->isChecked());

        // Set before editProperties so the runner types 14 into spnFontSize of the MICR element's
        // dialog.
        micrSize = 14;
        ASSERT_TRUE(designer->editProperties(QStringLiteral("MICR")));

        // The Yes answer is queued after Back and before close. Over both steps exactly one "Save
        // changes?" question is expected, and answering it stores the design that is read back
        // below.
        page.findChild<QToolButton*>("btnBack")->click();
        host.messages.answerYes();
        ASSERT_TRUE(page.close());
        EXPECT_EQ(host.messages.texts(), QStringList{"Save changes?"});
    }
    // Read from the database after the designer is gone, so it reflects what was saved rather than
    // what the page still held.
    const report::Definition saved = report::Definition::fromJson(blobOf(id));
    EXPECT_GT(saved.findElement(QStringLiteral("PayeeCalc1"))->geometry.x(), originalPayee->geometry.x());
    EXPECT_EQ(countOf(saved, report::ElementKind::Label), countOf(original, report::ElementKind::Label) + 1);
    ASSERT_EQ(countOf(saved, report::ElementKind::Image), countOf(original, report::ElementKind::Image) + 1);
    // The first Image element found must carry PNG bytes, as loaded from the logo file through
    // ImageDialog.
    const auto image = std::find_if(saved.elements.begin(), saved.elements.end(),
                                    [](const auto& e) { return e.kind == report::ElementKind::Image; });
    EXPECT_EQ(image->imageFormat, "png");
    EXPECT_FALSE(image->imageData.isEmpty());
    EXPECT_EQ(saved.findElement(QStringLiteral("MICR"))->style.font.pointSize, 14);
    // Only the size changed in the properties dialog; the MICR font family has to survive the
    // edit.
    EXPECT_EQ(saved.findElement(QStringLiteral("MICR"))->style.font.family, "Quillmere MICR");

    // Back on the list: the template is there; out to a file and in again.
    TfrmTypeOfCheck list(host, nullptr, dialogs);
    // A fresh list opens on the host's current template, which the Next click earlier set to id.
    EXPECT_EQ(list.selectedTemplateID(), id);
    EXPECT_EQ(list.grid()->currentIndex().data().toString(), "Business checks");
    const QString file = dir.filePath(QStringLiteral("business.ctf"));
    // The same path answers the export's save dialog and, queued again, the import's open dialog.
    // The import therefore reads exactly the file that was written.
    dialogs->files.enqueue(file);
    list.findChild<QAction*>("miExportToFile")->trigger();
    dialogs->files.enqueue(file);
    // The imported copy needs its own name, because a name already in use is refused.
    dialogs->names.enqueue(QStringLiteral("Business checks (copy)"));
    list.findChild<QAction*>("miImportFromFile")->trigger();
    const QString imported = list.selectedTemplateID();
    // The import creates a new row with its own ID, while its design must compare equal to the
    // saved one.
    EXPECT_NE(imported, id);
    EXPECT_EQ(list.grid()->currentIndex().data().toString(), "Business checks (copy)");
    EXPECT_EQ(report::Definition::fromJson(blobOf(imported)), saved);
}

} // namespace
} // namespace templates::test
