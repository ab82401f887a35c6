// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes an expression: the text, the fields of table `Check` and the functions, either inserted
// at the cursor by a double-click.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;

namespace designer {

class ExpressionEditor : public QWidget {
    Q_OBJECT

public:
    ExpressionEditor(const QString& expression, const QStringList& fields, QWidget* parent = nullptr);

    QString expression() const;
    void setExpression(const QString& expression);
    void setFields(const QStringList& fields);

    // Why the expression cannot be used (it does not parse, or names a field that is not a column
    // of `Check`), or empty. An empty expression is fine when `allowEmpty`.
    QString problem(bool allowEmpty) const;

    // The functions offered, as shown ("COPY(text, start, count)").
    static QStringList functionSignatures();

private:
    void insertField(QListWidgetItem* item);
    void insertFunction(QListWidgetItem* item);

    QPlainTextEdit* edit_;
    QListWidget* fieldList_;
    QListWidget* functionList_;
};

} // namespace designer
