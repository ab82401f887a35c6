// SPDX-License-Identifier: GPL-3.0-or-later
// backup and restore: the File menu's backup and restore of a data folder, for scripts (a nightly
// backup). Every check of the menu commands applies; any refusal exits 1 and leaves the folder
// as it was.

#include "command_table.h"
#include "folder_password.h"
#include "progress_line.h"

#include "platform/archive.h"
#include "platform/folder_backup.h"
#include "store/output_target.h"
#include "store/folder_protection.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <functional>
#include <optional>

namespace {

// Runs one of the two commands with its options checked; messages go to err with the command's name.
int runChecked(const char* name, const QStringList& args, const QStringList& options, QTextStream& err,
               const std::function<void(const cli::Options&, QTextStream& err)>& work, const QStringList& optional = {})
{
    // Shared frame for backup and restore. It refuses passwords in arguments, checks the required
    // options, the data folder and any --out, then runs work; any std::exception becomes the exit
    // code from reportFailure.
    try {
        cli::refusePasswordArguments(args);
        // The required and optional names plus the password options make up the accepted options.
        // Only the names in options must be present.
        const cli::Options given(args, options + optional + cli::passwordOptions());
        // Each required option is checked in order, so the first missing one is the one reported.
        for (const QString& option : options)
            if (!given.has(option))
                throw cli::UsageError(QStringLiteral("missing --%1").arg(option));
        const QString folder = given.value(QStringLiteral("data-folder"));
        if (!QFileInfo(folder).isDir())
            throw text::Error(QStringLiteral("the data folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));
        // Before anything is done: a refused output leaves the data folder as it was.
        if (given.has(QStringLiteral("out")))
            store::OutputTarget::require(given.value(QStringLiteral("out")));
        work(given, err);
        return 0;
    } catch (const std::exception& e) {
        return cli::reportFailure(err, QString::fromLatin1(name), e);
    }
}

int backup(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList rest = args;
    // --quiet is taken out of the arguments before Options sees them. It is not in either option
    // list.
    cli::ProgressLine::takeQuietOption(rest);
    return runChecked("backup", rest, {QStringLiteral("data-folder"), QStringLiteral("out")}, err,
                      [&out](const cli::Options& o, QTextStream& messages) {
                          const QString target = o.value(QStringLiteral("out"));
                          // Only with the folder's password, when it has one, and after an
                          // interrupted restore or re-keying is put right.
                          const auto session = cli::openDataFolder(o.value(QStringLiteral("data-folder")), o,
                                                                   QStringLiteral("backup"), messages);
                          cli::ProgressLine progress(QStringLiteral("backing up (%)"));
                          // The archive reports a fraction from 0 to 1, shown as a percentage:
                          // 0.375 becomes 37 of 100.
                          platform::Archive::setCommitProgress(
                              [&progress](double done) { progress.update(qint64(done * 100.0), 100); });
                          // The callback captures the local progress line by reference. It is
                          // cleared on both the failing and the succeeding path, so the archive
                          // never calls it after progress is gone.
                          try {
                              session->backup(target);
                          } catch (...) {
                              platform::Archive::setCommitProgress({});
                              throw;
                          }
                          platform::Archive::setCommitProgress({});
                          progress.finish();
                          out << "Finished backing up " << QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())
                              << "\n";
                      });
}

int restore(const QStringList& args, QTextStream& out, QTextStream& err)
{
    return runChecked(
        "restore", args, {QStringLiteral("data-folder"), QStringLiteral("archive")}, err,
        [&out](const cli::Options& o, QTextStream& messages) {
            const QString folder = o.value(QStringLiteral("data-folder"));
            const QString archive = o.value(QStringLiteral("archive"));
            // The backup's own password, or else the folder's: the two are often the same.
            std::optional<QString> password =
                cli::givenPassword(o, QStringLiteral("backup-password-file"), "QUILLMERE_BACKUP_PASSWORD");
            const bool ownPassword = password.has_value();
            if (!password)
                password = cli::givenPassword(o, QStringLiteral("password-file"), "QUILLMERE_PASSWORD");
            // asked and accepted record whether the archive asked for a password and whether the
            // given one opened it. The catch below uses them to explain a refusal.
            bool asked = false;
            bool accepted = false;
            platform::SessionQuestions questions;
            questions.backupPassword = [&](const platform::SessionQuestions::Accepts& accepts) {
                asked = true;
                // With no password at all the question is answered no, without prompting, since
                // the command runs unattended.
                accepted = password && accepts(*password);
                return accepted;
            };
            // ForRestore opens the folder in the mode the restore needs. The question above is
            // passed along for the backup's password.
            const auto session = cli::openDataFolder(folder, o, QStringLiteral("restore"), messages,
                                                     cli::OpenSteps::ForRestore, std::move(questions));
            platform::RestoreReport report;
            try {
                report = session->restore(archive);
            } catch (const std::exception&) {
                // Only a refused password gets its own message, which differs by whether the
                // password was the backup's own. Any other failure is rethrown as it came.
                if (asked && !accepted)
                    throw text::Error(
                        (ownPassword ? QStringLiteral("the password does not open the backup %1, which was made "
                                                      "with another start-up password than the data folder has; "
                                                      "nothing was restored")
                                     : QStringLiteral("the backup %1 was made with another start-up password than the "
                                                      "data folder has: give it in a file with --backup-password-file "
                                                      "FILE or in the environment variable QUILLMERE_BACKUP_PASSWORD; "
                                                      "nothing was restored"))
                            .arg(QDir::toNativeSeparators(archive)));
                throw;
            }
            out << "Finished restoring to " << QDir::toNativeSeparators(folder) << "\n";
            // The restore's note, when it has one, is printed on its own line after the success
            // message.
            if (!report.note().isEmpty())
                out << report.note() << "\n";
        },
        {QStringLiteral("backup-password-file")});
}

// Both commands are registered at static initialization, each with its usage line and description.
const cli::CommandRegistration backupRegistration({
    QStringLiteral("backup"),
    QStringLiteral("backup --data-folder DIR --out FILE.zip [--password-file FILE] [--quiet]"),
    QStringLiteral("Writes the table files of a data folder into a zip archive, as the File menu's backup does."),
    backup,
});

const cli::CommandRegistration restoreRegistration({
    QStringLiteral("restore"),
    QStringLiteral("restore --data-folder DIR --archive FILE.zip [--password-file FILE] [--backup-password-file FILE]"),
    QStringLiteral("Puts the tables of a backup archive back into a data folder; a refused archive changes nothing."),
    restore,
});

} // namespace
