// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/expression_editor.h"

#include "report/check_columns.h"
#include "report/expression.h"
#include "report/report_error.h"
#include "report/rows.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace designer {

// Builds an editor with a text box for an expression and, under it, two lists: fields on the left
// and functions on the right. A double-click in either list inserts text at the cursor in the box.
// The caller fills the field list through the constructor or setFields(); the function list is
// always the fixed set from functionSignatures(). problem() parses the trimmed text with
// report::Expression and binds it to a row source built from the names of report::checkColumns().
// It therefore checks field names against those columns and not against the list the user sees.
ExpressionEditor::ExpressionEditor(const QString& expression, const QStringList& fields, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    edit_ = new QPlainTextEdit(expression);
    edit_->setObjectName(QStringLiteral("edtExpression"));
    edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab moves focus out of the box instead of typing a tab character into the expression.
    edit_->setTabChangesFocus(true);
    edit_->setMinimumHeight(60);
    fieldList_ = new QListWidget;
    fieldList_->setObjectName(QStringLiteral("lstFields"));
    functionList_ = new QListWidget;
    functionList_->setObjectName(QStringLiteral("lstFunctions"));
    functionList_->addItems(functionSignatures());
    setFields(fields);
    auto* caption = new QLabel(tr("E&xpression:"));
    caption->setBuddy(edit_);
    grid->addWidget(caption, 0, 0, 1, 2);
    grid->addWidget(edit_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Fields of Check (double-click to insert):")), 2, 0);
    grid->addWidget(new QLabel(tr("Functions (double-click to insert):")), 2, 1);
    grid->addWidget(fieldList_, 3, 0);
    grid->addWidget(functionList_, 3, 1);
    // Spare height is shared one part to the text box and two parts to the row with both lists.
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 2);
    connect(fieldList_, &QListWidget::itemDoubleClicked, this, &ExpressionEditor::insertField);
    connect(functionList_, &QListWidget::itemDoubleClicked, this, &ExpressionEditor::insertFunction);
}

QStringList ExpressionEditor::functionSignatures()
{
    return {QStringLiteral("IF(condition, then, else)"),
            QStringLiteral("UPPER(text)"),
            QStringLiteral("LOWER(text)"),
            QStringLiteral("TRIM(text)"),
            QStringLiteral("COPY(text, start, count)"),
            QStringLiteral("LENGTH(text)"),
            QStringLiteral("STR(number)"),
            QStringLiteral("FORMATNUMERIC(mask, number)"),
            QStringLiteral("FORMATDATETIME(mask, date)"),
            QStringLiteral("DATE"),
            QStringLiteral("TIME"),
            QStringLiteral("PAGENUMBER"),
            QStringLiteral("COLUMNNUMBER"),
            QStringLiteral("REPORTTITLE")};
}

QString ExpressionEditor::expression() const
{
    // Leading and trailing white space is dropped, so text made only of spaces counts as empty in
    // problem().
    return edit_->toPlainText().trimmed();
}

void ExpressionEditor::setExpression(const QString& expression)
{
    edit_->setPlainText(expression);
}

void ExpressionEditor::setFields(const QStringList& fields)
{
    fieldList_->clear();
    fieldList_->addItems(fields);
}

void ExpressionEditor::insertField(QListWidgetItem* item)
{
    // Double-clicking a field named, say, Amount inserts Check.Amount, the table-qualified form
    // the expression uses.
    edit_->insertPlainText(QStringLiteral("Check.") + item->text());
    // Focus goes back to the text box, so the user can keep typing after a double-click.
    edit_->setFocus();
}

void ExpressionEditor::insertFunction(QListWidgetItem* item)
{
    const QString signature = item->text();
    // Entries without parentheses, such as DATE, go in whole. For COPY(text, start, count) only
    // COPY() goes in, and the cursor steps one place left so it lands between the parentheses,
    // ready for the arguments.
    const int paren = signature.indexOf(QLatin1Char('('));
    if (paren < 0) {
        edit_->insertPlainText(signature);
    } else {
        // The name and its parentheses, with the cursor between them for the arguments.
        edit_->insertPlainText(signature.left(paren) + QStringLiteral("()"));
        edit_->moveCursor(QTextCursor::Left);
    }
    edit_->setFocus();
}

QString ExpressionEditor::problem(bool allowEmpty) const
{
    const QString source = expression();
    if (source.isEmpty())
        return allowEmpty ? QString() : tr("Enter an expression.");
    try {
        report::Expression parsed = report::Expression::parse(source);
        QStringList columns;
        // The table the expression is bound to holds every check column name, and binding is where
        // a field that is not a column gets reported.
        for (const report::CheckColumn& c : report::checkColumns())
            columns << c.name;
        parsed.bind(report::TableRowSource(columns));
    } catch (const report::ExpressionError& e) {
        // A position above zero is added to the message, as in "... (at character 7)"; otherwise
        // the message is shown alone.
        return e.position() > 0 ? tr("%1 (at character %2)").arg(e.message()).arg(e.position()) : e.message();
    }
    return {};
}

} // namespace designer
