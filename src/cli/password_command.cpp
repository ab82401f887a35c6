// SPDX-License-Identifier: GPL-3.0-or-later
// password: sets, changes or clears the start-up password of a data folder, re-keying its tables
// as the settings dialog does.

#include "command_table.h"
#include "folder_password.h"

#include "store/startup_password.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

int password(const QStringList& args, QTextStream& out, QTextStream& err)
{
    try {
        // Password values on the command line are refused before anything else is parsed, so a
        // password never has to pass through the argument list.
        cli::refusePasswordArguments(args);
        QStringList rest = args;
        // The two flags are taken out before the rest is parsed as named options. Because only
        // whether any copy was removed matters, "--set --set" still counts as --set once.
        const bool set = rest.removeAll(QStringLiteral("--set")) > 0;
        const bool clear = rest.removeAll(QStringLiteral("--clear")) > 0;
        const cli::Options options(rest, cli::passwordOptions()
                                             + QStringList{QStringLiteral("data-folder"), QStringLiteral("new-password-file")});
        if (!options.has(QStringLiteral("data-folder")))
            throw cli::UsageError(QStringLiteral("missing --data-folder"));
        // A single test refuses both cases: both flags given (true == true) and neither given
        // (false == false).
        if (set == clear)
            throw cli::UsageError(QStringLiteral("choose either --set or --clear"));
        const QString folder = options.value(QStringLiteral("data-folder"));
        if (!QFileInfo(folder).isDir())
            throw text::Error(QStringLiteral("the data folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));

        QString newPassword;
        if (set) {
            const std::optional<QString> given =
                cli::givenPassword(options, QStringLiteral("new-password-file"), "QUILLMERE_NEW_PASSWORD");
            if (!given)
                throw cli::UsageError(QStringLiteral("give the new password in a file with --new-password-file FILE or in the "
                                           "environment variable QUILLMERE_NEW_PASSWORD"));
            // An empty new password is refused because the --clear branch already passes an empty
            // string to setPassword, so an empty --set would clear the password without saying so.
            if (given->isEmpty())
                throw text::Error(QStringLiteral("the new password is empty; --clear removes the password"));
            // A password that cut would change is refused rather than quietly shortened. The
            // message names kMaxLength as the limit.
            if (*given != store::StartupPassword::cut(*given))
                throw text::Error(QStringLiteral("the new password is longer than %1 characters, more than the start-up "
                                           "question takes")
                                .arg(store::StartupPassword::kMaxLength));
            newPassword = *given;
        } else if (options.has(QStringLiteral("new-password-file"))) {
            throw cli::UsageError(QStringLiteral("--new-password-file goes with --set only"));
        }

        // Opened as at a start first: a restore or re-keying that a crash stopped is put right
        // before any table is re-keyed.
        const auto session = cli::openDataFolder(folder, options, QStringLiteral("password"), err);
        // An empty newPassword here means the password is being cleared, which is the --clear
        // path. The message that follows picks its wording from the same set flag.
        session->setPassword(newPassword);
        out << (set ? "The password of the data folder is set: " : "The data folder has no password any more: ")
            << QDir::toNativeSeparators(folder) << "\n";
        return 0;
    } catch (const std::exception& e) {
        return cli::reportFailure(err, QStringLiteral("password"), e);
    }
}

const cli::CommandRegistration registration({
    QStringLiteral("password"),
    QStringLiteral("password --data-folder DIR (--set [--new-password-file FILE] | --clear) [--password-file FILE]"),
    QStringLiteral("Sets, changes or clears the start-up password of a data folder and re-keys its tables. The new "
                   "password comes from --new-password-file or QUILLMERE_NEW_PASSWORD, the current one from "
                   "--password-file or QUILLMERE_PASSWORD."),
    password,
});

} // namespace
