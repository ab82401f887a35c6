// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/startup_password.h"

#include "store/common_routines.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/password_hash.h"
#include "store/schema.h"
#include "store/store_error.h"
#include "store/table_rows.h"
#include "store/transaction.h"

#include <QStringList>

namespace store {

namespace {

const QString kHashColumn = QStringLiteral("SettingPasswordHash");

bool hasHashColumn(Database& db)
{
    Statement info = db.prepare(QStringLiteral("PRAGMA setting.table_info(setting)"));
    while (info.next())
        if (info.columnText(1).compare(kHashColumn, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A restored backup of an older release is upgraded only at the next start;
// the hash must have its column before then.
void ensureHashColumn(Database& db)
{
    if (hasHashColumn(db))
        return;
    const TableDef& table = Schema::table(QStringLiteral("setting"));
    db.exec(QStringLiteral("ALTER TABLE setting.setting ADD COLUMN %1 %2")
                .arg(Schema::quote(kHashColumn), table.column(kHashColumn)->sqlType()));
    DataFolder::installTruncation(db, table);
}

} // namespace

QString StartupPassword::stored(Database& db)
{
    const bool withHash = hasHashColumn(db);
    Statement q = db.prepare(withHash ? QStringLiteral("SELECT SettingPassword, SettingPasswordHash FROM setting LIMIT 1")
                                      : QStringLiteral("SELECT SettingPassword FROM setting LIMIT 1"));
    if (!q.next())
        return {};
    // Clear text can only be there when an older release wrote it after the
    // hash, so it is the newer of the two.
    const QString clear = q.columnText(0);
    if (!clear.isEmpty() || !withHash)
        return clear;
    return q.columnText(1);
}

bool StartupPassword::matches(const QString& stored, const QString& entered)
{
    if (stored.isEmpty())
        return entered.isEmpty();
    if (PasswordHash::isHash(stored))
        return PasswordHash::verify(stored, entered);
    return PasswordHash::equalTexts(stored, entered);
}

void StartupPassword::set(Database& db, const QString& password)
{
    const QString cutPassword = cut(password);
    const QString hash = cutPassword.isEmpty() ? QString() : PasswordHash::hash(cutPassword);

    ensureHashColumn(db);
    // Freed pages are overwritten, so the old clear text does not linger in the file.
    db.exec(QStringLiteral("PRAGMA setting.secure_delete = ON"));
    Transaction transaction(db);
    if (TableRows::count(db, QStringLiteral("setting")) == 0) {
        TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), NewKeyText()},
                                                          {QStringLiteral("SettingPassword"), QStringLiteral("")},
                                                          {kHashColumn, hash}});
    } else {
        Statement update = db.prepare(QStringLiteral("UPDATE setting SET SettingPassword = '', SettingPasswordHash = ?1"));
        update.bind(1, hash);
        update.exec();
    }
    transaction.commit();
}

QString StartupPassword::cut(const QString& password)
{
    // Counted in characters, as the column counted them; a pair of
    // surrogates is one character.
    int units = 0;
    for (int chars = 0; units < password.size() && chars < kMaxLength; ++chars)
        units += (password.at(units).isHighSurrogate() && units + 1 < password.size()) ? 2 : 1;
    return password.left(units);
}

} // namespace store
