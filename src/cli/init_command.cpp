// SPDX-License-Identifier: GPL-3.0-or-later
// init: makes a data folder ready for the other commands, the way the program fills an empty
// folder at its first start: empty working tables and the default templates from the seed.

#include "command_table.h"
#include "folder_password.h"

#include "store/data_folder.h"
#include "store/folder_protection.h"
#include "store/folders.h"
#include "store/private_files.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

int init(const QStringList& args, QTextStream& out, QTextStream& err)
{
    try {
        const cli::Options options(args, {QStringLiteral("data-folder")});
        if (!options.has(QStringLiteral("data-folder")))
            throw cli::UsageError(QStringLiteral("missing --data-folder"));
        const QString folder = options.value(QStringLiteral("data-folder"));
        const QString shown = QDir::toNativeSeparators(folder);
        if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
            throw text::Error(QStringLiteral("%1 is not a folder").arg(shown));

        // New tables come under the default key: beside tables under a password they could not be
        // opened together.
        if (QFileInfo(folder).isDir() && store::FolderProtection::isProtected(folder))
            throw text::Error(QStringLiteral("the data folder %1 has a start-up password; init adds tables only to folders "
                                       "without one. Restore the folder from a backup instead; nothing was changed")
                            .arg(shown));

        const QString seed = store::SeedDir();
        const QStringList seedTables = store::DataFolder::tableFiles(seed);
        if (seedTables.isEmpty())
            throw text::Error(QStringLiteral("the seed folder %1 holds no tables").arg(QDir::toNativeSeparators(seed)));
        const QStringList present = store::DataFolder::tableFiles(folder);
        QStringList missing;
        for (const QString& table : seedTables)
            if (!present.contains(table))
                missing << table;
        if (missing.isEmpty())
            throw text::Error(QStringLiteral("the data folder %1 already holds every table; nothing was changed").arg(shown));

        // Filled as the program fills a folder at its first start: the tables are made complete in
        // a staging folder and then moved in one by one, so an interrupted run leaves either no new
        // table or whole ones; running again completes it. The new tables get their `setting`
        // and `config` rows.
        if (!store::PrivateFiles::makeFolder(folder))
            throw store::StoreError(QStringLiteral("Cannot write %1").arg(shown));
        // What is missing once an interrupted restore is put right is what gets added.
        qsizetype added = 0;
        platform::SessionQuestions questions;
        questions.createTables = [&added](const QStringList& tables, bool) {
            added = tables.size();
            return true;
        };
        cli::openDataFolder(folder, options, QStringLiteral("init"), err, cli::OpenSteps::CreateTables,
                            std::move(questions));
        // The work folder goes too when nothing else is in it.
        QDir(folder).rmdir(QStringLiteral("temp"));
        // A folder that had no table before is now a data folder: the user's alone.
        if (present.isEmpty())
            store::PrivateFiles::apply(folder);
        out << "Data folder " << shown << ": " << added << " table(s) added\n";
        return 0;
    } catch (const std::exception& e) {
        return cli::reportFailure(err, QStringLiteral("init"), e);
    }
}

const cli::CommandRegistration registration({
    QStringLiteral("init"),
    QStringLiteral("init --data-folder DIR"),
    QStringLiteral("Fills a new or empty data folder with empty tables and the default templates; a folder that "
                   "lacks some tables gets those alone."),
    init,
});

} // namespace
