// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh data folder with its tables open, and short ways to fill and read them.

#include "printing/config_row.h"
#include "report/definition.h"
#include "store/statement.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"

#include <QVariantMap>

class PrintingFixture : public testsupport::DataFolderTest {
protected:
    // A check record; Print is true unless the values say otherwise.
    void addData(const QString& id, QVariantMap values = {})
    {
        values.insert(QStringLiteral("DataID"), id);
        if (!values.contains(QStringLiteral("Print")))
            values.insert(QStringLiteral("Print"), true);
        store::TableRows::insert(db, QStringLiteral("data"), values);
    }

    void setConfig(const QVariantMap& values) { printing::ConfigRow::write(db, values); }

    // A one-band check template under this key.
    void addTemplate(const QString& id)
    {
        report::Definition d;
        d.band(report::BandKind::Detail) = report::Band{true, 3.5};
        store::TableRows::insert(db, QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), id},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Check ") + id},
                                  {QStringLiteral("Template"), d.toJson()}});
    }

    // Values of one column of `check` (or another table) in stored order; null shows as "<null>".
    QStringList column(const QString& name, const QString& table = QStringLiteral("\"check\""))
    {
        QStringList values;
        store::Statement q = db.prepare(QStringLiteral("SELECT \"%1\" FROM %2 ORDER BY rowid").arg(name, table));
        while (q.next())
            values << (q.isNull(0) ? QStringLiteral("<null>") : q.columnText(0));
        return values;
    }

    // The print row copied from the record with this key.
    QVariantMap checkRow(const QString& id)
    {
        return store::TableRows::find(db, QStringLiteral("check"), QStringLiteral("DataID"), id).value_or(QVariantMap());
    }
};
