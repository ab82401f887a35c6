// backup and restore: the File menu's backup and restore of a data folder, for scripts (a nightly
// backup). Every check of the menu commands applies; any refusal exits 1 and leaves the folder
// as it was.

#include "command_table.h"
#include "folder_password.h"

#include "platform/folder_backup.h"
#include "platform/settings.h"
#include "store/database.h"
#include "store/restore_journal.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <functional>

namespace {

// Runs one of the two commands with its options checked; messages go to err with the command's name.
int runChecked(const char* name, const QStringList& args, const QStringList& options, QTextStream& err,
               const std::function<void(const cli::Options&)>& work)
{
    try {
        cli::refusePasswordArguments(args);
        const cli::Options given(args, options + cli::passwordOptions());
        for (const QString& option : options)
            if (!given.has(option))
                throw cli::UsageError(QStringLiteral("missing --%1").arg(option));
        const QString folder = given.value(QStringLiteral("data-folder"));
        if (!QFileInfo(folder).isDir())
            throw cli::UsageError(QStringLiteral("the data folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));
        // A restore that a crash stopped is put right first, as the program does at its start.
        const QString recovered =
            store::RestoreJournal::message(store::RestoreJournal::recover(folder), folder);
        if (!recovered.isEmpty())
            err << "quillmere-cli " << name << ": " << recovered << "\n";
        work(given);
        return 0;
    } catch (const std::exception& e) {
        return cli::reportFailure(err, QString::fromLatin1(name), e);
    }
}

int backup(const QStringList& args, QTextStream& out, QTextStream& err)
{
    return runChecked("backup", args, {QStringLiteral("data-folder"), QStringLiteral("out")}, err,
                      [&out](const cli::Options& o) {
                          const QString target = o.value(QStringLiteral("out"));
                          // Only with the folder's password, when it has one.
                          {
                              store::Database db;
                              cli::openDataFolder(db, o.value(QStringLiteral("data-folder")), o);
                          }
                          platform::backupDataFolder(o.value(QStringLiteral("data-folder")), target,
                                                     platform::Settings::tablePassword());
                          out << "Finished backing up " << QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())
                              << "\n";
                      });
}

int restore(const QStringList& args, QTextStream& out, QTextStream& err)
{
    return runChecked("restore", args, {QStringLiteral("data-folder"), QStringLiteral("archive")}, err,
                      [&out](const cli::Options& o) {
                          const QString folder = o.value(QStringLiteral("data-folder"));
                          QByteArray key;
                          {
                              store::Database db;
                              key = cli::openDataFolder(db, folder, o);
                          }
                          const platform::RestoreReport report =
                              platform::restoreDataFolder(o.value(QStringLiteral("archive")), folder, key);
                          out << "Finished restoring to " << QDir::toNativeSeparators(folder) << "\n";
                          if (!report.note().isEmpty())
                              out << report.note() << "\n";
                      });
}

const cli::CommandRegistration backupRegistration({
    QStringLiteral("backup"),
    QStringLiteral("backup --data-folder DIR --out FILE.zip [--password-file FILE]"),
    QStringLiteral("Writes the table files of a data folder into a zip archive, as the File menu's backup does."),
    backup,
});

const cli::CommandRegistration restoreRegistration({
    QStringLiteral("restore"),
    QStringLiteral("restore --data-folder DIR --archive FILE.zip [--password-file FILE]"),
    QStringLiteral("Puts the tables of a backup archive back into a data folder; a refused archive changes nothing."),
    restore,
});

} // namespace
