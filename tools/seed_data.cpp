// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed data folder that ships beside the program: the empty
// working tables and the `update` table of default templates (copied into `template` too, so a
// new user's template list starts with them), read from the
// template manifest (a JSON array of {"id", "name", "paperType", "file"}). The first template of
// the manifest is the chosen one of a new folder, so that it prints without a visit to the list.
//
//   quillmere_seed <output folder> [<templates.json>]
#include "store/common_routines.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/store_error.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <utility>

namespace {

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Returns the number of templates added and the key of the first.
std::pair<int, QString> fillUpdate(store::Database& db, const QString& manifestPath)
{
    QFile manifest(manifestPath);
    if (!manifest.open(QIODevice::ReadOnly))
        throw store::StoreError(QStringLiteral("Cannot read %1").arg(manifestPath));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(manifest.readAll(), &parseError);
    if (!doc.isArray())
        throw store::StoreError(QStringLiteral("%1: not a JSON array (%2)").arg(manifestPath, parseError.errorString()));

    const QDir base = QFileInfo(manifestPath).absoluteDir();
    int added = 0;
    QString first;
    store::Transaction transaction(db);
    for (const QJsonValue& value : doc.array()) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value(QStringLiteral("id")).toString();
        const QString file = entry.value(QStringLiteral("file")).toString();
        if (id.isEmpty() || file.isEmpty())
            throw store::StoreError(QStringLiteral("%1: an entry lacks \"id\" or \"file\"").arg(manifestPath));
        QFile definition(base.filePath(file));
        if (!definition.open(QIODevice::ReadOnly)) {
            err() << "seed: skipping " << file << ": the file is missing\n";
            continue;
        }
        const QVariantMap row{{QStringLiteral("TemplateID"), id},
                              {QStringLiteral("TemplateName"), entry.value(QStringLiteral("name")).toString()},
                              {QStringLiteral("Template"), definition.readAll()},
                              {QStringLiteral("TemplatePaperType"), entry.value(QStringLiteral("paperType")).toString()}};
        // A new user starts with the default templates in the list, under the shipped keys, so
        // the upgrade and the default-template commands recognise them.
        store::TableRows::insert(db, QStringLiteral("update"), row);
        store::TableRows::insert(db, QStringLiteral("template"), row);
        if (first.isEmpty())
            first = id;
        ++added;
    }
    if (!first.isEmpty())
        store::TableRows::insert(db, QStringLiteral("config"),
                                 {{QStringLiteral("ConfigID"), store::NewKeyText()},
                                  {QStringLiteral("ConfigBlank"), false},
                                  {QStringLiteral("ConfigTemplateID"), first}});
    transaction.commit();
    return {added, first};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        err() << "usage: quillmere_seed <output folder> [<templates.json>]\n";
        return 2;
    }
    try {
        const QString out = args[0];
        store::DataFolder::create(out, store::defaultTablePassword());
        int added = 0;
        if (args.size() == 2 && QFileInfo::exists(args[1])) {
            store::Database db;
            db.open(out, store::defaultTablePassword());
            added = fillUpdate(db, args[1]).first;
        }
        QTextStream(stdout) << "seed: " << QDir::toNativeSeparators(out) << " with " << added << " default templates\n";
        return 0;
    } catch (const store::StoreError& e) {
        err() << "seed: " << e.message() << "\n";
        return 1;
    }
}
