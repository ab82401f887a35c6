// SPDX-License-Identifier: GPL-3.0-or-later
// The designer keeps elements on the paper, whether they are moved or sized with the mouse, the
// keys or the property dialog; the font family box takes installed families only.

#include "designer_fixture.h"

#include "designer/length_box.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QUndoStack>

namespace {

// A letter page without margins is 816 by 1056 units; the detail band starts at its top left.
constexpr double kPaperRight = 8.5;

void type(QWidget* box, const QString& text)
{
    box->setFocus();
    for (const QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &key);
    }
}

bool isFamily(const QStringList& families, const QString& name)
{
    return families.contains(name, Qt::CaseInsensitive);
}

// Names for the family box, made from the families installed, so that the cases hold whatever
// fonts the machine has. The program's own MICR family is always among them.
struct FamilyNames {
    QString installed;  // an installed family with capitals, alone in its spelling
    QString missing;    // no installed family
    QString beginning;  // the beginning of `installed`, itself no family
    QChar startsNone;   // no installed family, nor `missing`, starts with it

    static FamilyNames make()
    {
        const QStringList families = QFontDatabase::families();
        FamilyNames n;
        for (const QString& f : families) {
            if (f.size() < 4 || f.toLower() == f || f.trimmed() != f)
                continue;
            int sameSpelling = 0;
            for (const QString& g : families)
                sameSpelling += g.compare(f, Qt::CaseInsensitive) == 0;
            if (sameSpelling == 1) {
                n.installed = f;
                break;
            }
        }
        if (n.installed.isEmpty())
            return n;
        n.missing = n.installed + QStringLiteral(" Missing");
        while (isFamily(families, n.missing))
            n.missing += QLatin1Char('X');
        for (int length = n.installed.size() - 1; length >= 2 && n.beginning.isEmpty(); --length) {
            const QString p = n.installed.left(length);
            if (p.trimmed() == p && !isFamily(families, p))
                n.beginning = p;
        }
        const QString candidates = QStringLiteral("ZQXJYWVKqzx#%~^_|0123456789");
        for (const QChar c : candidates) {
            bool starts = n.missing.startsWith(c, Qt::CaseInsensitive);
            for (const QString& f : families)
                starts = starts || f.startsWith(c, Qt::CaseInsensitive);
            if (!starts) {
                n.startsNone = c;
                break;
            }
        }
        return n;
    }
};

class DesignerPaperTest : public DesignerTest {
protected:
    static report::Definition labelAt(double x, double y)
    {
        report::Definition def = oneLabel();
        def.elements.front().geometry = QRectF(x, y, 1.0, 0.25);
        return def;
    }
};

} // namespace

TEST_F(DesignerPaperTest, MouseKeepsElementsOnThePaper)
{
    const struct {
        const char* name;
        QPointF from, to;  // scene units; the label spans (96, 96)..(192, 120)
        QRectF expected;   // inches
    } cases[] = {
        {"moved past the right edge", {110, 100}, {990, 100}, {7.5, 1.0, 1.0, 0.25}},
        {"moved past the left and top edges", {110, 100}, {-300, -400}, {0.0, 0.0, 1.0, 0.25}},
        {"right handle past the right edge", {192, 120}, {990, 120}, {1.0, 1.0, 7.5, 0.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        designer->setDefinition(oneLabel());
        ASSERT_TRUE(designer->selectElement("Payee"));
        dragMouse(*designer, at(*designer, c.from.x(), c.from.y()), at(*designer, c.to.x(), c.to.y()));
        const QRectF g = designer->definition().elements.front().geometry;
        EXPECT_NEAR(g.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(g.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(g.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(g.height(), c.expected.height(), 1e-9);
    }
}

TEST_F(DesignerPaperTest, KeysStopAtThePapersEdge)
{
    // At the left edge: Left changes nothing and leaves no undo step.
    designer->setDefinition(labelAt(0.0, 1.0));
    ASSERT_TRUE(designer->selectElement("Payee"));
    key(*designer, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(designer->definition().elements.front().geometry.x(), 0.0);
    EXPECT_FALSE(designer->undoStack()->canUndo());

    // Against the right edge: neither Right nor Shift+Right takes it past.
    designer->setDefinition(labelAt(kPaperRight - 1.0, 1.0));
    ASSERT_TRUE(designer->selectElement("Payee"));
    key(*designer, Qt::Key_Right);
    key(*designer, Qt::Key_Right, Qt::ShiftModifier);
    const QRectF g = designer->definition().elements.front().geometry;
    EXPECT_DOUBLE_EQ(g.right(), kPaperRight);
    EXPECT_DOUBLE_EQ(g.width(), 1.0);
    // Growing downwards still works where there is room.
    key(*designer, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(designer->definition().elements.front().geometry.height(), 0.25 + kUnit);
}

// The position and size boxes take only what keeps the element on the paper and say so; an
// element that reached past the paper comes back onto it.
TEST_F(DesignerPaperTest, PropertyDialogKeepsTheElementOnThePaper)
{
    const struct {
        const char* name;
        report::Definition start;
        const char* box;
        double value;  // inches; NaN leaves the boxes alone
        QRectF expected;
        bool movedNotice;
    } cases[] = {
        {"left of 99 in", oneLabel(), "edtLeft", 99.0, {7.5, 1.0, 1.0, 0.25}, false},
        {"top of -5 in", oneLabel(), "edtTop", -5.0, {1.0, 0.0, 1.0, 0.25}, false},
        {"width past the right edge", oneLabel(), "edtWidth", 20.0, {1.0, 1.0, 7.5, 0.25}, false},
        {"height past the bottom", oneLabel(), "edtHeight", 30.0, {1.0, 1.0, 1.0, 10.0}, false},
        {"already off the paper", labelAt(9.0, 1.0), "", std::nan(""), {7.5, 1.0, 1.0, 0.25}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        designer->setDefinition(c.start);
        QString notice;
        fill = [&](QDialog& d) {
            if (*c.box)
                d.findChild<designer::LengthBox*>(QLatin1String(c.box))->setValue(c.value);
            notice = d.findChild<QLabel*>(QStringLiteral("lblPaperLimits"))->text();
        };
        ASSERT_TRUE(designer->editProperties("Payee"));
        const QRectF g = designer->definition().elements.front().geometry;
        EXPECT_NEAR(g.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(g.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(g.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(g.height(), c.expected.height(), 1e-9);
        EXPECT_TRUE(notice.startsWith(QLatin1String("The element stays on the paper (8.5 by 11 in)."))) << notice.toStdString();
        EXPECT_EQ(notice.contains(QLatin1String("moved onto it")), c.movedNotice) << notice.toStdString();
    }

    // Typed digits past the paper are refused as they are typed.
    designer->setDefinition(oneLabel());
    fill = [](QDialog& d) {
        auto* left = d.findChild<designer::LengthBox*>(QStringLiteral("edtLeft"));
        auto* edit = left->findChild<QLineEdit*>();
        edit->selectAll();
        type(edit, QStringLiteral("99"));
        left->interpretText();
        EXPECT_LE(left->value(), 7.5);
    };
    ASSERT_TRUE(designer->editProperties("Payee"));
    EXPECT_LE(designer->definition().elements.front().geometry.right(), kPaperRight);
}

// The family box takes installed families only: a name that is none is refused as it is typed or
// when the dialog is closed, and Enter in the box keeps a template's own family without adding it.
TEST_F(DesignerPaperTest, FontFamilyBoxTakesInstalledFamiliesOnly)
{
    const FamilyNames names = FamilyNames::make();
    ASSERT_FALSE(names.installed.isEmpty());
    ASSERT_FALSE(names.beginning.isEmpty());
    ASSERT_FALSE(names.startsNone.isNull()) << "every candidate letter starts an installed family";
    report::Definition def = oneLabel();
    def.elements.front().style.font.family = names.missing;  // not installed here
    designer->setDefinition(def);

    // Tab to the box, then Enter: the element keeps its family, and the list gains no name.
    QString note;
    int itemsBefore = 0, itemsAfter = 0;
    fill = [&](QDialog& d) {
        d.show();
        auto* family = d.findChild<QComboBox*>(QStringLiteral("cmbFontFamily"));
        itemsBefore = family->count();
        family->setFocus(Qt::TabFocusReason);
        family->lineEdit()->selectAll();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(family->lineEdit(), &enter);
        itemsAfter = family->count();
        note = d.findChild<QLabel*>(QStringLiteral("lblFontProblem"))->text();
    };
    ASSERT_TRUE(designer->editProperties("Payee"));
    EXPECT_EQ(designer->definition().elements.front().style.font.family, names.missing);
    EXPECT_EQ(itemsAfter, itemsBefore);
    EXPECT_TRUE(note.startsWith(names.missing + QLatin1String(" is not installed here"))) << note.toStdString();
    EXPECT_FALSE(designer->undoStack()->canUndo());

    // Letters that start no family are refused as they are typed; a name left in the box that is
    // no family (the beginning of one) keeps the dialog open with the reason.
    const struct {
        const char* name;
        QString text;
        bool typed;      // typed key by key, else put into the box as it stands
        QString family;  // what the element gets; empty: the dialog refuses to close
    } cases[] = {
        {"installed, in other letter case", names.installed.toLower(), true, names.installed},
        {"letters of none", QString(3, names.startsNone), true, names.missing},
        {"only the beginning of one", names.beginning, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        designer->setDefinition(def);
        QString problem, boxText;
        bool accepted = false;
        fill = [&](QDialog& d) {
            auto* family = d.findChild<QComboBox*>(QStringLiteral("cmbFontFamily"));
            family->lineEdit()->clear();
            if (c.typed)
                type(family->lineEdit(), c.text);
            else
                family->setEditText(c.text);
            boxText = family->currentText();
            d.accept();
            accepted = d.result() == QDialog::Accepted;
            problem = d.findChild<QLabel*>(QStringLiteral("lblProblem"))->text();
        };
        designer->editProperties("Payee");
        EXPECT_FALSE(boxText.contains(names.startsNone)) << "letters of no family never reach the box";
        EXPECT_EQ(designer->definition().elements.front().style.font.family, c.family.isEmpty() ? names.missing : c.family);
        EXPECT_EQ(accepted, !c.family.isEmpty()) << problem.toStdString();
        if (c.family.isEmpty()) {
            EXPECT_EQ(problem, QStringLiteral("\"%1\" is not an installed font family.").arg(names.beginning));
        }
    }
}
