// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/template_commands.h"

#include "platform/settings.h"
#include "report/definition_file.h"
#include "report/report_error.h"
#include "store/common_routines.h"
#include "store/database.h"
#include "store/folders.h"
#include "store/table_rows.h"
#include "store/transaction.h"
#include "text/error.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace templates {

namespace {

// These are the table and column names shared by the SQL below and by the TableRows calls.
const QString kTemplate = QStringLiteral("template");
const QString kUpdate = QStringLiteral("update");
const QString kConfig = QStringLiteral("config");
const QString kTemplateID = QStringLiteral("TemplateID");
const QString kTemplateName = QStringLiteral("TemplateName");
const QString kTemplateBlob = QStringLiteral("Template");
const QString kPaperType = QStringLiteral("TemplatePaperType");

// This settings group and key hold the last folder a template was imported from.
const QString kGeneral = QStringLiteral("General");
const QString kImportFolder = QStringLiteral("Import Template Folder");

// Built-in templates live in `update` and the user's own templates live in `template`.
QString tableOf(bool builtIn) { return builtIn ? kUpdate : kTemplate; }

// The built-in templates, every column, in key order.
QList<QVariantMap> builtInRows(store::Database& db)
{
    store::Statement q = db.prepare(QStringLiteral(
        "SELECT TemplateID, TemplateName, Template, TemplatePaperType FROM \"update\" ORDER BY TemplateID"));
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        // NULL columns stay as null QVariants, so the rows inserted from this list keep NULL
        // rather than empty text.
        row.insert(kTemplateID, q.isNull(0) ? QVariant() : QVariant(q.columnText(0)));
        row.insert(kTemplateName, q.isNull(1) ? QVariant() : QVariant(q.columnText(1)));
        row.insert(kTemplateBlob, q.isNull(2) ? QVariant() : QVariant(q.columnBlob(2)));
        row.insert(kPaperType, q.isNull(3) ? QVariant() : QVariant(q.columnText(3)));
        rows.append(row);
    }
    return rows;
}

bool templateExists(store::Database& db, const QVariant& id)
{
    store::Statement q = db.prepare(QStringLiteral("SELECT 1 FROM template WHERE TemplateID = ?"));
    q.bind(1, id);
    return q.next();
}

} // namespace

// Every config row gets the chosen id. If db.changes() reports that no row was written, a new
// config row is inserted with a new key and only ConfigTemplateID set.
void TemplateCommands::storeChosenTemplate(store::Database& db, const QString& templateId)
{
    const QVariantMap values{{QStringLiteral("ConfigTemplateID"), templateId}};
    store::Statement q = db.prepare(QStringLiteral("UPDATE config SET ConfigTemplateID = ?"));
    q.bind(1, templateId);
    q.exec();
    if (db.changes() == 0) {
        // Editing a config table without its row starts the row.
        QVariantMap row = values;
        row.insert(QStringLiteral("ConfigID"), store::NewKeyText());
        store::TableRows::insert(db, kConfig, row);
    }
}

// Only the first config row is read. A missing row or a NULL value both count as false.
bool TemplateCommands::configBlank(store::Database& db)
{
    store::Statement q = db.prepare(QStringLiteral("SELECT ConfigBlank FROM config LIMIT 1"));
    return q.next() && !q.isNull(0) && q.columnBool(0);
}

// The list is sorted by name without regard to case, and equal names are sorted by id, so "alpha"
// comes before "Beta".
QList<TemplateEntry> TemplateCommands::list(store::Database& db, bool builtIn)
{
    const QString sql = builtIn
        ? QStringLiteral("SELECT TemplateID, TemplateName FROM \"update\" "
                         "ORDER BY TemplateName COLLATE NOCASE, TemplateID COLLATE NOCASE")
        : QStringLiteral("SELECT TemplateID, TemplateName FROM template "
                         "ORDER BY TemplateName COLLATE NOCASE, TemplateID COLLATE NOCASE");
    store::Statement q = db.prepare(sql);
    QList<TemplateEntry> entries;
    while (q.next())
        entries.append({q.columnText(0), q.columnText(1)});
    return entries;
}

std::optional<TemplateEntry> TemplateCommands::find(store::Database& db, const QString& templateId, bool builtIn)
{
    const auto row = store::TableRows::find(db, tableOf(builtIn), kTemplateID, templateId);
    if (!row)
        return std::nullopt;
    return TemplateEntry{row->value(kTemplateID).toString(), row->value(kTemplateName).toString()};
}

// Names are trimmed and compared without regard to case, so " Payroll " clashes with "payroll".
// The entry whose id equals exceptId is skipped, which lets a template keep its own name.
std::optional<TemplateEntry> TemplateCommands::sameName(store::Database& db, const QString& name,
                                                       const QString& exceptId)
{
    const QString wanted = name.trimmed();
    for (const TemplateEntry& entry : list(db))
        if (entry.id != exceptId && entry.name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return entry;
    return std::nullopt;
}

void TemplateCommands::requireFreeName(store::Database& db, const QString& name, const QString& exceptId)
{
    // The error names the existing template with its spelling as stored, not the spelling the user
    // typed.
    if (const auto other = sameName(db, name, exceptId))
        throw text::Error(QStringLiteral("There is a check template named \"%1\" already. Give this one another "
                                         "name; nothing was changed.")
                              .arg(other->name));
}

std::optional<QVariantMap> TemplateCommands::templateToDesign(store::Database& db, const QString& currentTemplateId)
{
    auto row = store::TableRows::find(db, QStringLiteral("template"), QStringLiteral("TemplateID"), currentTemplateId);
    if (!row)
        row = store::TableRows::first(db, QStringLiteral("template"));
    return row;
}

// The name check happens before the write, so a clash throws and leaves the row untouched. The
// method returns false when no row has templateId.
bool TemplateCommands::rename(store::Database& db, const QString& templateId, const QString& name)
{
    requireFreeName(db, name, templateId);
    return store::TableRows::update(db, kTemplate, kTemplateID, templateId, {{kTemplateName, name}}) > 0;
}

// When builtInId names no built-in row, blob stays a null QVariant and the new template gets a
// NULL Template. It returns the new key.
QString TemplateCommands::newFromBuiltIn(store::Database& db, const QString& builtInId, const QString& name)
{
    requireFreeName(db, name);
    QVariant blob;
    if (const auto source = store::TableRows::find(db, kUpdate, kTemplateID, builtInId))
        blob = source->value(kTemplateBlob);
    const QString key = store::NewKeyText();
    store::TableRows::insert(db, kTemplate, {{kTemplateID, key}, {kTemplateName, name}, {kTemplateBlob, blob}});
    return key;
}

// The new template copies every column of the source row and replaces only the id and the name. A
// missing source returns an empty key before the name is checked.
QString TemplateCommands::newFromExisting(store::Database& db, const QString& sourceId, const QString& name)
{
    auto row = store::TableRows::find(db, kTemplate, kTemplateID, sourceId);
    if (!row)
        return {};
    requireFreeName(db, name);
    const QString key = store::NewKeyText();
    row->insert(kTemplateID, key);
    row->insert(kTemplateName, name);
    store::TableRows::insert(db, kTemplate, *row);
    return key;
}

bool TemplateCommands::remove(store::Database& db, const QString& templateId)
{
    return store::TableRows::remove(db, kTemplate, kTemplateID, templateId) > 0;
}

QString TemplateCommands::proposedName(const QString& fileName)
{
    // A title of "  Payroll  " gives "Payroll". A blank title falls back to the file name without
    // its last suffix, so "a.b.ext" gives "a.b".
    const QString title = report::readDefinitionFile(fileName).page.title.trimmed();
    return title.isEmpty() ? QFileInfo(fileName).completeBaseName() : title;
}

TransferResult TemplateCommands::importFile(store::Database& db, const QString& fileName, const QString& name)
{
    // Read first: a file that is no template adds nothing.
    const report::Definition definition = report::readDefinitionFile(fileName);
    // The name is checked after the file is read, so a file that cannot be read is reported before
    // any name clash.
    requireFreeName(db, name);
    TransferResult result;
    result.templateId = store::NewKeyText();
    store::TableRows::insert(db, kTemplate,
                             {{kTemplateID, result.templateId},
                              {kTemplateName, name},
                              {kTemplateBlob, definition.toJson()}});
    return result;
}

bool TemplateCommands::canExport(store::Database& db, const QString& templateId)
{
    // This returns false for a missing row, a NULL Template, or a zero-length Template.
    store::Statement q = db.prepare(QStringLiteral("SELECT length(Template) FROM template WHERE TemplateID = ?"));
    q.bind(1, templateId);
    return q.next() && !q.isNull(0) && q.columnInt64(0) > 0;
}

TransferResult TemplateCommands::exportFile(store::Database& db, const QString& templateId, const QString& fileName)
{
    TransferResult result;
    // The id is set before the lookup; on failure the exception is thrown and no result is
    // returned.
    result.templateId = templateId;
    const auto row = store::TableRows::find(db, kTemplate, kTemplateID, templateId);
    if (!row)
        throw report::ReportError(QStringLiteral("The check template to export is no longer there."));
    // An unreadable blob gives the empty report, and that is what is written, as the designer does.
    report::Definition definition;
    try {
        definition = report::readDefinitionBlob(row->value(kTemplateBlob).toByteArray());
    } catch (const report::ReportError&) {
    }
    report::writeDefinitionFile(definition, fileName);
    return result;
}

// All inserts share one transaction. If one of them throws, the Transaction destructor rolls back
// and no default is added. Built-in rows whose id already exists in `template` are skipped, so
// calling this twice adds each one at most once.
int TemplateCommands::addMissingDefaults(store::Database& db)
{
    int added = 0;
    store::Transaction transaction(db);
    for (const QVariantMap& row : builtInRows(db)) {
        if (templateExists(db, row.value(kTemplateID)))
            continue;
        store::TableRows::insert(db, kTemplate, row);
        ++added;
    }
    transaction.commit();
    return added;
}

// Each built-in row overwrites the template with the same id, or is inserted when
// TableRows::update changed no row. The count includes every built-in row, whether it was updated
// or inserted, and one transaction makes it all or nothing.
int TemplateCommands::setBackToDefaults(store::Database& db)
{
    int written = 0;
    store::Transaction transaction(db);
    for (const QVariantMap& row : builtInRows(db)) {
        const QVariant key = row.value(kTemplateID);
        if (store::TableRows::update(db, kTemplate, kTemplateID, key, row) == 0)
            store::TableRows::insert(db, kTemplate, row);
        ++written;
    }
    transaction.commit();
    return written;
}

// Built-in templates with no matching row in `template` are skipped. A row is listed when its
// name, blob or paper type differs byte for byte. Through toByteArray, NULL and empty text compare
// as equal.
QStringList TemplateCommands::changedDefaults(store::Database& db)
{
    QStringList names;
    for (const QVariantMap& builtIn : builtInRows(db)) {
        const auto row = store::TableRows::find(db, kTemplate, kTemplateID, builtIn.value(kTemplateID));
        if (!row)
            continue;
        for (const QString& field : {kTemplateName, kTemplateBlob, kPaperType})
            if (row->value(field).toByteArray() != builtIn.value(field).toByteArray()) {
                names << row->value(kTemplateName).toString();
                break;
            }
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString TemplateCommands::importTemplateFolder()
{
    // Template files are the user's files: the documents folder until one was used.
    return platform::Settings::startFolder(kGeneral, kImportFolder);
}

void TemplateCommands::setImportTemplateFolder(const QString& fileName)
{
    // The stored value is the absolute folder that holds fileName, ending in a separator, not the
    // file itself.
    platform::Settings::setValue(kGeneral, kImportFolder,
                                 store::withTrailingSeparator(QFileInfo(fileName).absolutePath()));
}

} // namespace templates
