// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/print_template.h"

#include "store/database.h"
#include "store/statement.h"

namespace printing {

// When several templates share the name, the earliest row wins. A missing name gives none rather
// than an error.
std::optional<QString> PrintTemplate::idByName(store::Database& db, const QString& name)
{
    store::Statement q =
        db.prepare(QStringLiteral("SELECT TemplateID FROM template WHERE TemplateName = ?1 ORDER BY rowid LIMIT 1"));
    q.bind(1, name);
    if (!q.next())
        return std::nullopt;
    return q.columnText(0);
}

// A missing key gives none. Only an unreadable stored definition throws, from
// Definition::fromJson.
std::optional<report::Definition> PrintTemplate::definition(store::Database& db, const QString& templateId)
{
    store::Statement q =
        db.prepare(QStringLiteral("SELECT Template FROM template WHERE TemplateID = ?1 ORDER BY rowid LIMIT 1"));
    q.bind(1, templateId);
    if (!q.next())
        return std::nullopt;
    return report::Definition::fromJson(q.columnBlob(0));
}

} // namespace printing
