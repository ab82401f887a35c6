// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_password.h"

#include "command_table.h"

#include "platform/settings.h"
#include "store/database.h"
#include "store/folder_protection.h"
#include "store/startup_password.h"
#include "store/table_key.h"

#include <QDir>
#include <QFile>

namespace cli {

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw text::Error(message);
}

QString needsMessage(const QString& folder)
{
    return QStringLiteral("the data folder %1 is protected by a password: give it in a file with --password-file FILE "
                          "or in the environment variable QUILLMERE_PASSWORD")
        .arg(QDir::toNativeSeparators(folder));
}

QString wrongMessage(const QString& folder)
{
    return QStringLiteral("the password does not open the data folder %1").arg(QDir::toNativeSeparators(folder));
}

} // namespace

QStringList passwordOptions()
{
    return {QStringLiteral("password-file")};
}

std::optional<QString> givenPassword(const Options& options, const QString& fileOption, const char* envName)
{
    if (options.has(fileOption)) {
        QFile file(options.value(fileOption));
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read the password file %1: %2")
                     .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        QByteArray text = file.read(4096);
        // One line end after the password is the editor's, not the password's.
        if (text.endsWith('\n'))
            text.chop(1);
        if (text.endsWith('\r'))
            text.chop(1);
        return QString::fromUtf8(text);
    }
    if (qEnvironmentVariableIsSet(envName))
        return qEnvironmentVariable(envName);
    return std::nullopt;
}

void refusePasswordArguments(const QStringList& args)
{
    for (const QString& arg : args)
        if (arg == u"--password" || arg == u"--new-password" || arg == u"--backup-password"
            || arg.startsWith(QLatin1String("--password=")) || arg.startsWith(QLatin1String("--new-password="))
            || arg.startsWith(QLatin1String("--backup-password=")))
            fail(QStringLiteral("a password is never taken as an argument, which other users can see: put it in a file "
                                "(--password-file FILE, --new-password-file FILE, --backup-password-file FILE) or in the "
                                "environment (QUILLMERE_PASSWORD, QUILLMERE_NEW_PASSWORD, QUILLMERE_BACKUP_PASSWORD)"));
}

QByteArray defaultTableKey()
{
    return store::TableKey::rawKey(platform::Settings::tablePassword());
}

QByteArray openDataFolder(store::Database& db, const QString& folder, const Options& options)
{
    const std::optional<QString> password = givenPassword(options, QStringLiteral("password-file"), "QUILLMERE_PASSWORD");
    QByteArray key;
    try {
        key = store::FolderProtection::unlock(folder, defaultTableKey(), password);
    } catch (const store::PasswordNeeded&) {
        fail(needsMessage(folder));
    } catch (const store::WrongPassword&) {
        fail(wrongMessage(folder));
    } catch (const store::DamagedKeyRecord& e) {
        throw store::DamagedKeyRecord(e.message()
                                      + QStringLiteral(" No password opens the tables without it: restore the data folder "
                                                       "from a backup (quillmere-cli restore), or start Quillmere, which "
                                                       "repairs a folder whose tables never got a password."));
    }
    db.openWithRawKey(folder, key);
    // An older release kept the password in `setting`, guarding only its window; it is asked all the same.
    if (!db.missingTables().contains(QStringLiteral("setting"))) {
        const QString stored = store::StartupPassword::stored(db);
        if (!stored.isEmpty()) {
            if (!password)
                fail(needsMessage(folder));
            if (!store::StartupPassword::matches(stored, *password))
                fail(wrongMessage(folder));
        }
    }
    return key;
}

} // namespace cli
