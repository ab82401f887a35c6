// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_password.h"

#include "command_table.h"

#include "store/data_folder.h"
#include "store/folder_protection.h"
#include "store/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace cli {

namespace {

// Being [[noreturn]] lets the switch in openDataFolder end its cases with fail() and no break.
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

// A --password-file option wins over the environment. At most 4096 bytes are read. One "\n" and
// then one "\r" are cut, so "pw\r\n" gives "pw" and "pw\n\n" gives "pw\n". A set but empty
// variable gives an empty password rather than none.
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

// Exact names and "name=" prefixes only, so "--password-file" and "--new-password-file" pass while
// "--password=x" is refused.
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

std::unique_ptr<platform::DataFolderSession> openDataFolder(const QString& folder, const Options& options,
                                                            const QString& command, QTextStream& err, OpenSteps steps,
                                                            platform::SessionQuestions questions)
{
    // Read once, before the session starts; the question below answers from this copy.
    const std::optional<QString> password = givenPassword(options, QStringLiteral("password-file"), "QUILLMERE_PASSWORD");
    // The session outlives this call (a restore asks and tells later): its questions own what they use.
    const auto refused = std::make_shared<bool>(false);
    // refused is set only when a password was given and the session rejected it. Later it tells a
    // wrong password apart from a missing one: without a password the answer is false and refused
    // stays false.
    questions.password = [password, refused](const platform::SessionQuestions::Accepts& accepts) {
        *refused = password && !accepts(*password);
        return password && !*refused;
    };
    // A caller's own createTables question is kept. Otherwise every missing table is created
    // without asking.
    if (steps == OpenSteps::CreateTables && !questions.createTables)
        questions.createTables = [](const QStringList&, bool) { return true; };
    questions.tell = [&err, command](const QString& message) {
        err << "quillmere-cli " << command << ": " << message << "\n";
    };
    auto session = std::make_unique<platform::DataFolderSession>(folder, std::move(questions));
    platform::DataFolderSession::Opened opened = platform::DataFolderSession::Opened::Yes;
    try {
        // ForRestore only unlocks; the other steps open the folder fully, with any tables it still
        // needs.
        opened = steps == OpenSteps::ForRestore ? session->unlock() : session->open();
    } catch (const store::DamagedKeyRecord& e) {
        // A backup is the way back for a folder whose key record is lost; its key is not known.
        if (steps == OpenSteps::ForRestore)
            return session;
        throw store::DamagedKeyRecord(e.message()
                                      + QStringLiteral(" No password opens the tables without it: restore the data folder "
                                                       "from a backup (quillmere-cli restore), or start Quillmere, which "
                                                       "repairs a folder whose tables never got a password."));
    }
    switch (opened) {
    case platform::DataFolderSession::Opened::Yes: break;
    case platform::DataFolderSession::Opened::NoPassword: fail(*refused ? wrongMessage(folder) : needsMessage(folder));
    case platform::DataFolderSession::Opened::NoTables:
        fail(QStringLiteral("the data folder %1 lacks the table(s) %2: quillmere-cli init adds them")
                 .arg(QDir::toNativeSeparators(folder),
                      store::DataFolder::missingSeedTables(store::SeedDir(), folder).join(QStringLiteral(", "))));
    }
    return session;
}

std::unique_ptr<platform::DataFolderSession> openExistingDataFolder(const Options& options, const QString& command,
                                                                    QTextStream& err)
{
    const QString folder = options.value(QStringLiteral("data-folder"));
    // A missing folder is reported here with exit status 1; it is never created.
    if (!QFileInfo(folder).isDir())
        throw text::Error(QStringLiteral("the data folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));
    return openDataFolder(folder, options, command, err);
}

} // namespace cli
