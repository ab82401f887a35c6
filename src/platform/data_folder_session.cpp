// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/data_folder_session.h"

#include "platform/settings.h"
#include "store/common_routines.h"
#include "store/data_folder.h"
#include "store/engine_error.h"
#include "store/folder_protection.h"
#include "store/folders.h"
#include "store/restore_journal.h"
#include "store/schema.h"
#include "store/startup_password.h"
#include "store/store_error.h"
#include "store/table_key.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "store/upgrade.h"
#include "text/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <exception>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// Finishes or undoes a restore that a crash interrupted and tells the user what became of it.
void recoverRestore(const QString& dataDir, const SessionQuestions& questions)
{
    const QString message = store::RestoreJournal::message(store::RestoreJournal::recover(dataDir), dataDir);
    if (!message.isEmpty() && questions.tell)
        questions.tell(message);
}

} // namespace

DataFolderSession::DataFolderSession(QString dataDir, SessionQuestions questions, QString tempDir)
    : dataDir_(std::move(dataDir)), questions_(std::move(questions)), tempDir_(std::move(tempDir))
{
}

DataFolderSession::~DataFolderSession()
{
    db_.close();
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

void DataFolderSession::holdShared()
{
    if (lockFd_ < 0) {
        // The folder itself carries the lock: no file is added to it, and renames inside it
        // leave the lock where it is. A folder that is not there yet has nothing to guard.
        lockFd_ = ::open(QFile::encodeName(dataDir_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lockFd_ < 0)
            return;
    }
    if (::flock(lockFd_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw text::Error(QStringLiteral("Another Quillmere program is restoring the data folder %1 or changing its "
                                         "password. Try again when it has finished.")
                              .arg(QDir::toNativeSeparators(dataDir_)));
}

void DataFolderSession::holdExclusive(const QString& what)
{
    if (lockFd_ < 0)
        lockFd_ = ::open(QFile::encodeName(dataDir_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // A refused conversion may have dropped the shared lock this session held.
        ::flock(lockFd_, LOCK_SH | LOCK_NB);
        throw text::Error(QStringLiteral("The data folder %1 is open in another Quillmere program (the window or a "
                                         "command). Close it there, then %2 again. Nothing was changed.")
                              .arg(QDir::toNativeSeparators(dataDir_), what));
    }
}

void DataFolderSession::releaseExclusive() noexcept
{
    if (lockFd_ >= 0)
        ::flock(lockFd_, LOCK_SH);
}

QByteArray DataFolderSession::defaultKey() const
{
    return store::TableKey::rawKey(Settings::tablePassword());
}

DataFolderSession::Opened DataFolderSession::unlock(const std::optional<QByteArray>& knownKey)
{
    close();
    holdShared();
    recoverRestore(dataDir_, questions_);
    if (knownKey) {
        key_ = *knownKey;
        return Opened::Yes;
    }
    return unlockWithPassword() ? Opened::Yes : Opened::NoPassword;
}

DataFolderSession::Opened DataFolderSession::open(const std::optional<QByteArray>& knownKey)
{
    close();
    configTemplateId_.clear();
    holdShared();
    try {
        recoverRestore(dataDir_, questions_);
        Opened result = Opened::Yes;
        if (!createMissingTables(result))
            return result;
        holdShared();  // a folder made just now
        if (knownKey)
            key_ = *knownKey;
        else if (!unlockWithPassword())
            return Opened::NoPassword;
        // Tables newer than the folder's release start empty, under the folder's key. A folder that
        // cannot be written still opens; what needs such a table says so when it is used.
        try {
            store::DataFolder::createUpgradeTables(dataDir_, key_);
        } catch (const store::StoreError&) {
        }
        openTables();
        if (!askOlderStartupPassword()) {
            close();
            return Opened::NoPassword;
        }
        store::Upgrade::AlterTables(db_);
        store::Upgrade::UpdateTemplatePaperType(db_);
        if (store::TableRows::count(db_, QStringLiteral("setting")) == 0)
            store::TableRows::insert(db_, QStringLiteral("setting"), {{QStringLiteral("SettingID"), store::NewKeyText()}});
        bool hasConfig = false;
        {
            store::Statement config = db_.prepare(QStringLiteral("SELECT ConfigTemplateID FROM config LIMIT 1"));
            hasConfig = config.next();
            if (hasConfig)
                configTemplateId_ = config.columnText(0);
        }
        if (!hasConfig)
            store::TableRows::insert(db_, QStringLiteral("config"),
                                     {{QStringLiteral("ConfigID"), store::NewKeyText()},
                                      {QStringLiteral("ConfigBlank"), false}});
        // The templates must be readable before any page shows them.
        store::TableRows::count(db_, QStringLiteral("template"));
    } catch (...) {
        close();
        throw;
    }
    return Opened::Yes;
}

bool DataFolderSession::createMissingTables(Opened& result)
{
    store::DataFolder::finishSeed(dataDir_);
    const QStringList missing = store::DataFolder::missingSeedTables(store::SeedDir(), dataDir_);
    // A folder of an older release lacks the tables the upgrade makes: it is whole without them.
    QStringList needed = missing;
    needed.removeIf([](const QString& file) {
        const store::TableDef* table = store::Schema::find(file.chopped(4));
        return table && table->addedByUpgrade;
    });
    if (needed.isEmpty())
        return true;
    const bool partial = store::DataFolder::hasAnyTable(dataDir_);
    if (questions_.createTables && questions_.createTables(missing, partial)) {
        store::DataFolder::copySeed(store::SeedDir(), store::defaultTablePassword(), dataDir_, Settings::tablePassword());
        return true;
    }
    if (!partial) {
        result = Opened::NoTables;
        return false;
    }
    // Without every table no page and no command can rely on the folder.
    throw store::StoreError(QStringLiteral("The data folder %1 lacks the table(s) %2.")
                                .arg(QDir::toNativeSeparators(dataDir_), missing.join(QStringLiteral(", "))));
}

bool DataFolderSession::unlockWithPassword()
{
    key_.clear();
    const QByteArray defaultKey = this->defaultKey();
    if (!store::FolderProtection::needsPassword(dataDir_, defaultKey)) {
        key_ = store::FolderProtection::unlock(dataDir_, defaultKey);
        return true;
    }
    if (!questions_.password)
        return false;
    std::optional<QByteArray> key;
    std::exception_ptr failure;
    const bool given = questions_.password([&](const QString& password) {
        try {
            key = store::FolderProtection::unlock(dataDir_, defaultKey, password);
        } catch (const store::WrongPassword&) {
            return false;
        } catch (const std::exception&) {
            failure = std::current_exception(); // the password may be right; the folder is not usable
        }
        return true;
    });
    if (failure)
        std::rethrow_exception(failure);
    if (!given || !key)
        return false;
    key_ = *key;
    return true;
}

bool DataFolderSession::confirmCurrentPassword()
{
    const QByteArray defaultKey = this->defaultKey();
    if (!store::FolderProtection::needsPassword(dataDir_, defaultKey))
        return true;
    if (!questions_.password)
        return false;
    std::exception_ptr failure;
    bool matched = false;
    const bool given = questions_.password([&](const QString& password) {
        try {
            matched = store::FolderProtection::unlock(dataDir_, defaultKey, password) == key_;
        } catch (const store::WrongPassword&) {
            return false;
        } catch (const std::exception&) {
            failure = std::current_exception();
            return true;
        }
        return matched;
    });
    if (failure)
        std::rethrow_exception(failure);
    return given && matched;
}

bool DataFolderSession::askOlderStartupPassword()
{
    // Without `setting` nobody can tell whether a password guards the folder.
    if (db_.missingTables().contains(QStringLiteral("setting")))
        throw store::missingTable(QStringLiteral("setting"), dataDir_);
    const QString stored = store::StartupPassword::stored(db_);
    if (stored.isEmpty())
        return true;
    // An older release kept the password in `setting`, guarding only its window: once it is
    // given, the tables are keyed from it.
    QString given;
    if (!questions_.password || !questions_.password([&](const QString& entered) {
            if (!store::StartupPassword::matches(stored, entered))
                return false;
            given = entered;
            return true;
        }))
        return false;
    close();
    try {
        key_ = store::FolderProtection::setPassword(dataDir_, key_, defaultKey(), given);
    } catch (const std::exception&) {
        // The tables stay as they were, guarded as before; the next opening tries again.
    }
    openTables();
    return true;
}

void DataFolderSession::openTables()
{
    db_.openWithRawKey(dataDir_, key_, tempDir_);
}

void DataFolderSession::close()
{
    db_.close();
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

void DataFolderSession::reopen()
{
    holdShared();
    openTables();
}

bool DataFolderSession::hasPassword()
{
    return store::FolderProtection::isProtected(dataDir_) || (db_.isOpen() && store::StartupPassword::isSet(db_));
}

bool DataFolderSession::repairable() const
{
    try {
        return store::FolderProtection::tablesOpenWith(dataDir_, defaultKey());
    } catch (const std::exception&) {
        return false;
    }
}

void DataFolderSession::repair()
{
    holdExclusive(QStringLiteral("repair it"));
    const auto shared = qScopeGuard([this] { releaseExclusive(); });
    db_.close();
    key_.clear();
    store::FolderProtection::repair(dataDir_, defaultKey());
}

void DataFolderSession::backup(const QString& zipPath)
{
    db_.close();
    backupDataFolder(dataDir_, zipPath, Settings::tablePassword());
}

RestoreReport DataFolderSession::restore(const QString& zipPath, const RestoreLimits& limits)
{
    holdExclusive(QStringLiteral("restore"));
    const auto shared = qScopeGuard([this] { releaseExclusive(); });
    db_.close();
    recoverRestore(dataDir_, questions_);
    if (!QFileInfo(zipPath).isFile())
        throw text::Error(QStringLiteral("The file %1 does not exist").arg(QDir::toNativeSeparators(zipPath)));
    RestoreKeys keys;
    keys.current = key_;
    keys.defaultKey = defaultKey();
    keys.seedDir = store::SeedDir();
    keys.seedPassword = store::defaultTablePassword();
    keys.askBackupPassword = questions_.backupPassword;
    const RestoreReport report = restoreDataFolder(zipPath, dataDir_, keys, limits);
    // The restored tables are under the backup's key, which may not be the folder's old one.
    key_ = report.key;
    return report;
}

void DataFolderSession::setPassword(const QString& newPassword)
{
    holdExclusive(QStringLiteral("change the password"));
    const auto shared = qScopeGuard([this] { releaseExclusive(); });
    db_.close();
    QString failure;
    QString detail;
    try {
        key_ = store::FolderProtection::setPassword(dataDir_, key_, defaultKey(), newPassword);
    } catch (const std::exception& e) {
        text::addError(failure, detail, e);
    }
    try {
        openTables();
    } catch (const std::exception& e) {
        text::addError(failure, detail, e);
    }
    if (!failure.isEmpty())
        throw store::StoreError(failure, detail);
}

} // namespace platform
