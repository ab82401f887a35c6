// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The database work of the template list's commands, without a window. The
// template list page asks its questions first, then calls these.
//
// Template definitions go in and out of ".ctf" files as the designer reads
// and writes them (load, then save), never as copied bytes: a file the
// designer cannot read becomes the designer's empty report.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace store {
class Database;
}

namespace templates {

// One row of a template list (`template` or `update`).
struct TemplateEntry {
    QString id;
    QString name;
};

// What became of an import or an export.
struct TransferResult {
    QString templateId; // import: the new template's key
};

namespace TemplateCommands {
// Next and Back of the template list: the chosen key (empty with an
// empty list) goes to config.ConfigTemplateID.
void storeChosenTemplate(store::Database& db, const QString& templateId);
// config.ConfigBlank: where Back leads.
bool configBlank(store::Database& db);

// Rows of `template` (or `update` when builtIn) by name, letter case
// aside, then by key.
QList<TemplateEntry> list(store::Database& db, bool builtIn = false);
std::optional<TemplateEntry> find(store::Database& db, const QString& templateId, bool builtIn = false);

// The template, other than exceptId, that already has this name, letter case and the blanks
// around it aside; nothing when the name is free. Two templates of one name could not be told
// apart in the list, in the questions or by the command line's --template.
std::optional<TemplateEntry> sameName(store::Database& db, const QString& name, const QString& exceptId = {});
// Throws a text::Error naming the template that has the name already.
void requireFreeName(store::Database& db, const QString& name, const QString& exceptId = {});

// The `template` row that the designer opens for the current key: that template, or the first
// one when the key names none (saving then goes there). Nothing when there is no template.
std::optional<QVariantMap> templateToDesign(store::Database& db, const QString& currentTemplateId);

// Sets the name of the template with that key; false when there is none. Throws text::Error when
// another template has that name.
bool rename(store::Database& db, const QString& templateId, const QString& name);

// A new template with a new key and that name, holding the definition of
// the built-in template builtInId; it gets no paper type. Returns the new key. Like
// newFromExisting and importFile, it throws text::Error when another template has that name.
QString newFromBuiltIn(store::Database& db, const QString& builtInId, const QString& name);
// A copy of every field of the template sourceId (paper type included)
// under a new key and that name. Returns the new key; empty, and nothing
// added, when sourceId names no template.
QString newFromExisting(store::Database& db, const QString& sourceId, const QString& name);

// Deletes the template; false when there is none. config keeps its key.
bool remove(store::Database& db, const QString& templateId);

// The name a ".ctf" file proposes for its template: the title the template carries, else the
// file's name without its extension. Throws report::ReportError when the file is no template.
QString proposedName(const QString& fileName);
// A new template named `name` from the ".ctf" file, as the designer
// rewrites it. A file the designer cannot read adds nothing: it throws report::ReportError,
// whose detail says what is wrong and where.
TransferResult importFile(store::Database& db, const QString& fileName, const QString& name);
// True when the template exists and holds a definition.
bool canExport(store::Database& db, const QString& templateId);
// Writes the template's definition, as the designer rewrites it, to the
// file; an existing file is first kept as <base>.BAK. Throws report::ReportError.
TransferResult exportFile(store::Database& db, const QString& templateId, const QString& fileName);

// Adds every built-in template whose key `template` lacks, with its key,
// name, definition and paper type. Returns how many were added.
int addMissingDefaults(store::Database& db);
// Adds the missing built-in templates and gives every other built-in
// template its built-in name, definition and paper type again. The
// user's own templates stay as they are. Returns how many rows it wrote.
int setBackToDefaults(store::Database& db);
// The names of the built-in templates that the user changed (name, design or paper type), whose
// changes setBackToDefaults would undo; by name.
QStringList changedDefaults(store::Database& db);

// The folder of the last imported or exported ".ctf" file ("General"/
// "Import Template Folder"), ending in "/"; the user's documents folder when none
// was used or it is gone.
QString importTemplateFolder();
void setImportTemplateFolder(const QString& fileName);

} // namespace TemplateCommands

} // namespace templates
