// SPDX-License-Identifier: GPL-3.0-or-later
#include "template_fixture.h"

#include "platform/settings.h"
#include "report/report_error.h"
#include "store/common_routines.h"
#include "store/table_rows.h"

#include <QFile>
#include <QSettings>

namespace templates::test {

// The title goes both into the page and into the text of the one label, so either identifies the
// definition.
report::Definition sampleDefinition(const QString& title, int zoom)
{
    report::Definition d;
    d.page.title = title;
    d.page.zoom = zoom;
    report::Element label;
    label.kind = report::ElementKind::Label;
    label.text = title;
    d.addElement(label);
    return d;
}

// Only ReportError is caught; a blob that fromJson cannot read gives an empty title.
QString titleOfBlob(const QByteArray& blob)
{
    try {
        return report::Definition::fromJson(blob).page.title;
    } catch (const report::ReportError&) {
        return {};
    }
}

QString titleOfFile(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened also gives an empty title.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return titleOfBlob(file.readAll());
}

const QString TemplateDbTest::kBuiltInA = QStringLiteral("94DE7D7EFBEE49BF88574FA8D07A7C5C");
const QString TemplateDbTest::kBuiltInB = QStringLiteral("1B0FFBABE2C648DABE88F06B7F8609C7");

void TemplateDbTest::SetUp()
{
    // The base class's SetUp runs first; after a fatal failure there, the database may be
    // unusable, so nothing else is added.
    DataFolderTest::SetUp();
    if (HasFatalFailure())
        return;
    // The single config row starts with "OLD" as the chosen template and ConfigBlank false.
    store::TableRows::insert(db, QStringLiteral("config"),
                             {{QStringLiteral("ConfigID"), store::NewKeyText()},
                              {QStringLiteral("ConfigTemplateID"), QStringLiteral("OLD")},
                              {QStringLiteral("ConfigBlank"), false}});
    addBuiltIn(kBuiltInA, QStringLiteral("Check on Top"), QStringLiteral("built-in A"), QStringLiteral("Letter, top"));
    // B's name starts in lower case, so ordering that ignores case still puts it before "Check on
    // Top".
    addBuiltIn(kBuiltInB, QStringLiteral("blank Stock"), QStringLiteral("built-in B"), QStringLiteral("Letter, MICR"));
    // Settings of this test alone (tests run side by side), starting without a remembered folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
    // Clears the remembered folder so that each test starts from the default.
    platform::Settings::setValue(QStringLiteral("General"), QStringLiteral("Import Template Folder"), QVariant());
}

QString TemplateDbTest::addTemplate(const QString& name, const QByteArray& blob, const QString& paperType,
                                    const QString& id)
{
    // A fresh key is made only when no id is given, which lets tests reuse a built-in's key.
    const QString key = id.isEmpty() ? store::NewKeyText() : id;
    QVariantMap row{{QStringLiteral("TemplateID"), key}, {QStringLiteral("TemplateName"), name}};
    // A null blob leaves the Template column out; a paper type is written only when it is
    // non-empty, so otherwise it stays null.
    if (!blob.isNull())
        row.insert(QStringLiteral("Template"), blob);
    if (!paperType.isEmpty())
        row.insert(QStringLiteral("TemplatePaperType"), paperType);
    store::TableRows::insert(db, QStringLiteral("template"), row);
    return key;
}

void TemplateDbTest::addBuiltIn(const QString& id, const QString& name, const QString& title, const QString& paperType)
{
    // Built-ins go into the update table, each with a design whose title is the given one.
    store::TableRows::insert(db, QStringLiteral("update"),
                             {{QStringLiteral("TemplateID"), id},
                              {QStringLiteral("TemplateName"), name},
                              {QStringLiteral("Template"), sampleDefinition(title).toJson()},
                              {QStringLiteral("TemplatePaperType"), paperType}});
}

QString TemplateDbTest::nameOf(const QString& id)
{
    const auto row = store::TableRows::find(db, QStringLiteral("template"), QStringLiteral("TemplateID"), id);
    // "<missing>" lets a test tell a deleted row from a row with an empty name.
    return row ? row->value(QStringLiteral("TemplateName")).toString() : QStringLiteral("<missing>");
}

QByteArray TemplateDbTest::blobOf(const QString& id)
{
    const auto row = store::TableRows::find(db, QStringLiteral("template"), QStringLiteral("TemplateID"), id);
    return row ? row->value(QStringLiteral("Template")).toByteArray() : QByteArray();
}

QString TemplateDbTest::configTemplateID()
{
    // Reads the first config row; "<no config>" tells a missing row from an empty id.
    const auto row = store::TableRows::first(db, QStringLiteral("config"));
    return row ? row->value(QStringLiteral("ConfigTemplateID")).toString() : QStringLiteral("<no config>");
}

void TemplateDbTest::setConfigBlank(bool blank)
{
    // No WHERE clause, so every config row is changed.
    db.prepare(QStringLiteral("UPDATE config SET ConfigBlank = ?")).bind(1, blank).exec();
}

int TemplateDbTest::templateCount()
{
    return int(store::TableRows::count(db, QStringLiteral("template")));
}

} // namespace templates::test
