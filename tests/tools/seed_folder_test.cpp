// SPDX-License-Identifier: GPL-3.0-or-later
// The seed folder is what a new user's data folder starts from: every table, and the default
// templates both in the shipped `update` table and in the user's own template list.
#include "store/data_folder.h"
#include "store/database.h"
#include "store/table_password.h"
#include "support/release_key_iterations.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QMap<QString, QStringList> templateRows(store::Database& db, const QString& table)
{
    QMap<QString, QStringList> rows;
    store::Statement q = db.prepare(QStringLiteral("SELECT TemplateID, TemplateName, TemplatePaperType, Template FROM %1")
                                        .arg(table == QLatin1String("update") ? QStringLiteral("\"update\"") : table));
    while (q.next())
        rows.insert(q.columnText(0), {q.columnText(1), q.columnText(2), QString::number(qHash(q.columnBlob(3)))});
    return rows;
}

} // namespace

TEST(SeedFolder, NewUsersStartWithTheDefaultTemplatesUnderTheirShippedKeys)
{
    QFile manifestFile(QStringLiteral(QUILLMERE_TEMPLATE_MANIFEST));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QJsonArray manifest = QJsonDocument::fromJson(manifestFile.readAll()).array();
    ASSERT_GE(manifest.size(), 6);

    // Start-up copies the seed into an empty data folder: do the same and read the copy.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    store::DataFolder::copySeed(QStringLiteral(QUILLMERE_SEED_DIR), store::defaultTablePassword(), dir.path(),
                                store::defaultTablePassword());
    store::Database db;
    db.open(dir.path(), store::defaultTablePassword());
    EXPECT_TRUE(db.missingTables().isEmpty()) << db.missingTables().join(u',').toStdString();

    const auto shipped = templateRows(db, QStringLiteral("update"));
    const auto listed = templateRows(db, QStringLiteral("template"));
    EXPECT_EQ(shipped, listed);
    ASSERT_EQ(shipped.size(), manifest.size());
    for (const QJsonValue& v : manifest) {
        const QJsonObject entry = v.toObject();
        const QString id = entry.value(QStringLiteral("id")).toString();
        ASSERT_TRUE(shipped.contains(id)) << id.toStdString();
        EXPECT_EQ(shipped[id][0], entry.value(QStringLiteral("name")).toString());
        EXPECT_EQ(shipped[id][1], entry.value(QStringLiteral("paperType")).toString());
    }
}
