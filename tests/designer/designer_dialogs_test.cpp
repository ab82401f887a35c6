// SPDX-License-Identifier: GPL-3.0-or-later
// The property, report options and datasets dialogs: each commits one undo step on OK and
// refuses values that cannot be used.

#include "designer_fixture.h"

#include "designer/expression_editor.h"
#include "report/expression.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QUndoStack>

// Drives the designer's property, report options and datasets dialogs through the fixture's fill
// callback. The callback receives each open dialog as a QDialog and sets its widgets by object
// name. Setting cancelDialogs instead makes the edit methods return false, as a cancelled dialog
// does. Each test then checks the definition the designer holds, its undo stack and, where a value
// is refused, the text of the dialog's lblProblem label. A committed dialog here adds one undo
// step, so one undo() gives back the earlier definition. A refused or cancelled dialog leaves the
// definition as it was.
TEST_F(DesignerTest, PropertyDialogEditsACopyAndCommitsOneStep)
{
    designer->setDefinition(oneLabel());
    fill = [](QDialog& d) {
        d.findChild<QPlainTextEdit*>("edtText")->setPlainText("PAY");
        d.findChild<QCheckBox*>("chkWordWrap")->setChecked(true);
        d.findChild<QCheckBox*>("chkFrameBottom")->setChecked(true);
        auto* align = d.findChild<QComboBox*>("cmbHAlign");
        // The combo's items carry the enum's int value as item data, so findData(int(...)) picks
        // Right whatever the captions read.
        align->setCurrentIndex(align->findData(int(report::HAlign::Right)));
    };
    ASSERT_TRUE(designer->editProperties("Payee"));
    // oneLabel() holds one element, the label Payee, so front() is the one just edited.
    const report::Element& e = designer->definition().elements.front();
    EXPECT_EQ(e.text, "PAY");
    EXPECT_TRUE(e.style.wordWrap);
    EXPECT_TRUE(e.style.frame.bottom);
    EXPECT_EQ(e.style.hAlign, report::HAlign::Right);
    EXPECT_EQ(e.geometry, QRectF(1.0, 1.0, 1.0, 0.25));  // untouched boxes give back exact values
    // Four changed widgets still add up to a single step, and one undo() brings back a definition
    // equal to oneLabel().
    EXPECT_EQ(designer->undoStack()->count(), 1);
    designer->undo();
    EXPECT_EQ(designer->definition(), oneLabel());

    cancelDialogs = true;
    EXPECT_FALSE(designer->editProperties("Payee"));
    // After the undo the stack index is 0, and the cancelled dialog pushes nothing that would move
    // it.
    EXPECT_EQ(designer->undoStack()->index(), 0);
}

TEST_F(DesignerTest, UnchangedDialogAddsNoStep)
{
    designer->setDefinition(oneLabel());
    // OK with nothing changed returns true but pushes no step and leaves the changed flag off.
    ASSERT_TRUE(designer->editProperties("Payee"));
    EXPECT_EQ(designer->undoStack()->count(), 0);
    EXPECT_FALSE(designer->HasChanged());
}

TEST_F(DesignerTest, DialogsRefuseNamesAndExpressionsThatCannotBeUsed)
{
    // An expression element gives the name and expression checks something to refuse, and Payee
    // from oneLabel() is already a taken name.
    report::Definition def = oneLabel();
    report::Element expr;
    expr.name = "Amount";
    expr.kind = report::ElementKind::Expression;
    expr.text = "Check.Amount";
    def.addElement(expr);
    designer->setDefinition(def);

    struct Case {
        const char* what;
        std::function<void(QDialog&)> fill;
    };
    // "payee" differs from Payee only in case and still counts as taken, and "  " counts as an
    // empty name.
    const Case cases[] = {
        {"taken name", [](QDialog& d) { d.findChild<QLineEdit*>("edtName")->setText("payee"); }},
        {"band name", [](QDialog& d) { d.findChild<QLineEdit*>("edtName")->setText("DetailBand"); }},
        {"empty name", [](QDialog& d) { d.findChild<QLineEdit*>("edtName")->setText("  "); }},
        {"syntax", [](QDialog& d) { d.findChild<QPlainTextEdit*>("edtExpression")->setPlainText("Check.Amount +"); }},
        {"unknown field", [](QDialog& d) { d.findChild<QPlainTextEdit*>("edtExpression")->setPlainText("Check.Salary"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString problem;
        // fill calls accept() itself and reads lblProblem afterwards, so the refused dialog is
        // still open to be read; problem is a new local each pass, captured by reference.
        fill = [&](QDialog& d) {
            c.fill(d);
            d.accept();
            problem = d.findChild<QLabel*>("lblProblem")->text();
        };
        // The refusal makes editProperties() return false with a reason shown and the definition
        // untouched.
        EXPECT_FALSE(designer->editProperties("Amount"));
        EXPECT_FALSE(problem.isEmpty());
        EXPECT_EQ(designer->definition(), def);
    }

    // A label longer than a saved template may hold stays in its dialog with the reason.
    QString problem, kept;
    fill = [&](QDialog& d) {
        // 5000 characters is over the 4096 the expected message names.
        d.findChild<QPlainTextEdit*>("edtText")->setPlainText(QString(5000, u'x'));
        d.accept();
        problem = d.findChild<QLabel*>("lblProblem")->text();
        kept = d.findChild<QPlainTextEdit*>("edtText")->toPlainText();
    };
    EXPECT_FALSE(designer->editProperties("Payee"));
    // The reason gives both the typed length and the limit.
    EXPECT_EQ(problem, "The text has 5000 characters; a label holds at most 4096.");
    EXPECT_EQ(kept.size(), 5000) << "what was typed stays in the box";
    EXPECT_EQ(designer->definition(), def);
}

TEST_F(DesignerTest, ExpressionEditorInsertsFieldsAndFunctions)
{
    // Starts from an empty expression with the designer's field names; in expressions they are
    // written with a Check. prefix.
    designer::ExpressionEditor editor(QString(), designer->fieldNames());
    auto* fields = editor.findChild<QListWidget*>("lstFields");
    auto* functions = editor.findChild<QListWidget*>("lstFunctions");
    ASSERT_TRUE(designer->fieldNames().contains("Payee1"));
    auto* upper = functions->findItems("UPPER(text)", Qt::MatchExactly).value(0);
    ASSERT_NE(upper, nullptr);
    // Emitting the list's own itemDoubleClicked signal stands in for a real double-click. The
    // function goes in first and the field after it, and the expected text shows the field landing
    // inside the call's parentheses.
    emit functions->itemDoubleClicked(upper);
    emit fields->itemDoubleClicked(fields->findItems("Payee1", Qt::MatchExactly).value(0));
    EXPECT_EQ(editor.expression(), "UPPER(Check.Payee1)");
    // problem(false) returning an empty string means the editor finds nothing wrong with the
    // result.
    EXPECT_EQ(editor.problem(false), QString());

    // Every function offered is one the expression language knows, with the arguments shown.
    for (const QString& signature : designer::ExpressionEditor::functionSignatures()) {
        // Each argument name in a signature becomes a value of a fitting kind, matched at word
        // boundaries, so UPPER(text) becomes UPPER('x'). Any other argument name stays as written.
        QString call = signature;
        call.replace(QRegularExpression("\\b(text|mask)\\b"), "'x'");
        call.replace(QRegularExpression("\\b(condition)\\b"), "1 = 1");
        call.replace(QRegularExpression("\\b(then|else|start|count|number)\\b"), "1");
        call.replace(QRegularExpression("\\bdate\\b"), "Check.CheckDate");
        // A throw here means the expression language does not accept the call in the form the
        // dialog offers it.
        EXPECT_NO_THROW(report::Expression::parse(call)) << call.toStdString();
    }
}

TEST_F(DesignerTest, ReportOptionsSwitchBandsOnAsOneStep)
{
    designer->setDefinition(oneLabel());
    fill = [](QDialog& d) {
        d.findChild<QCheckBox*>("chkBandPageHeader")->setChecked(true);
        d.findChild<QLineEdit*>("edtTitle")->setText("Checks");
        auto* unit = d.findChild<QComboBox*>("cmbUnit");
        unit->setCurrentIndex(unit->findData(int(report::MeasureUnit::Millimetres)));
    };
    // Enabling the page header band also adds PageHeaderBand to the element chooser's names.
    ASSERT_TRUE(designer->editReportOptions());
    EXPECT_TRUE(designer->definition().band(report::BandKind::PageHeader).enabled);
    EXPECT_EQ(designer->definition().page.title, "Checks");
    EXPECT_EQ(designer->unitSuffix(), "mm");
    EXPECT_TRUE(designer->elementNames().contains("PageHeaderBand"));
    // The detail band compares equal to the old one, so only the switched-on band and the page
    // settings change.
    EXPECT_EQ(designer->definition().band(report::BandKind::Detail), oneLabel().band(report::BandKind::Detail));
    // One undo takes back the band, the title and the unit together.
    designer->undo();
    EXPECT_EQ(designer->definition(), oneLabel());

    // Margins that leave no paper are refused.
    fill = [](QDialog& d) {
        // The margins are set through the widget's value property, so this works whatever spin box
        // type the dialog uses; together they leave no printable width.
        d.findChild<QWidget*>("edtMarginLeft")->setProperty("value", 100.0);
        d.findChild<QWidget*>("edtMarginRight")->setProperty("value", 100.0);
    };
    EXPECT_FALSE(designer->editReportOptions());
}

TEST_F(DesignerTest, DatasetsDialogSetsSortAndFilter)
{
    fill = [](QDialog& d) {
        auto* sort = d.findChild<QComboBox*>("cmbSortField");
        // The sort combo's item data holds the field name, here CheckNo.
        sort->setCurrentIndex(sort->findData("CheckNo"));
        d.findChild<QPlainTextEdit*>("edtExpression")->setPlainText("Check.Amount > 0");
    };
    ASSERT_TRUE(designer->editDatasets());
    EXPECT_EQ(designer->definition().dataset.sortField, "CheckNo");
    EXPECT_EQ(designer->definition().dataset.filter, "Check.Amount > 0");
    // Sort and filter together make one step.
    EXPECT_EQ(designer->undoStack()->count(), 1);

    fill = [](QDialog& d) { d.findChild<QPlainTextEdit*>("edtExpression")->setPlainText("Amount >"); };
    // "Amount >" does not parse, so the dialog is refused and the earlier filter stays.
    EXPECT_FALSE(designer->editDatasets());
    EXPECT_EQ(designer->definition().dataset.filter, "Check.Amount > 0");
}

TEST_F(DesignerTest, RenamingTheSelectedElementReportsTheNewName)
{
    designer->setDefinition(oneLabel());
    ASSERT_TRUE(designer->selectElement("Payee"));
    QStringList seen;
    // Connected after selecting, so only the rename and its undo are recorded.
    QObject::connect(designer.get(), &designer::ReportDesigner::selectionChanged,
                     [&seen](const QString& name) { seen << name; });
    fill = [](QDialog& d) { d.findChild<QLineEdit*>("edtName")->setText("PayTo"); };
    ASSERT_TRUE(designer->editProperties("Payee"));
    // Renaming the selected element reports its new name once.
    EXPECT_EQ(seen, QStringList{"PayTo"});
    designer->undo();
    // Undo reports the old name again.
    EXPECT_EQ(seen, (QStringList{"PayTo", "Payee"}));
    // The chooser lists the restored name last, after Report and DetailBand.
    EXPECT_EQ(designer->elementNames().last(), "Payee");
}

// Every caption of the dialogs in US English, with "OK" spelled the one way.
TEST_F(DesignerTest, DialogCaptionsUseUsSpelling)
{
    designer->setDefinition(oneLabel());
    QStringList texts;
    // fill runs for both dialogs, so texts gathers captions from the properties dialog and the
    // report options dialog.
    fill = [&texts](QDialog& d) {
        texts << d.windowTitle();
        for (auto* w : d.findChildren<QLabel*>())
            texts << w->text();
        for (auto* w : d.findChildren<QAbstractButton*>())
            texts << w->text();
        for (auto* w : d.findChildren<QGroupBox*>())
            texts << w->title();
        for (auto* w : d.findChildren<QComboBox*>())
            for (int i = 0; i < w->count(); ++i)
                texts << w->itemText(i);
    };
    ASSERT_TRUE(designer->editProperties("Payee"));
    ASSERT_TRUE(designer->editReportOptions());
    // An empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(texts.isEmpty());
    // The words are matched as parts of any caption, ignoring case, so forms such as Colours or
    // centred fail too.
    const QRegularExpression british(QStringLiteral("colour|centre|metre|grey|cancelled"),
                                     QRegularExpression::CaseInsensitiveOption);
    for (const QString& text : texts) {
        EXPECT_FALSE(british.match(text).hasMatch()) << text.toStdString();
        // Only exact Ok and &Ok fail; OK, &OK and longer captions pass.
        EXPECT_FALSE(text == QLatin1String("Ok") || text == QLatin1String("&Ok")) << text.toStdString();
    }
    // Center and Millimeters come from combo items, so this also proves combo texts were gathered.
    EXPECT_TRUE(texts.contains(QStringLiteral("Center")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Millimeters")));
}
