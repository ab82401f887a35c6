// SPDX-License-Identifier: GPL-3.0-or-later
// data: the check records of a data folder to and from CSV files, by the same rules as the check
// data page's export and the import wizard.

#include "command_table.h"
#include "folder_password.h"

#include "checkdata/check_records.h"
#include "checkdata/import_check_data.h"
#include "store/output_target.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

namespace {

using cli::UsageError;

void requireOptions(const cli::Options& options, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (!options.has(QLatin1String(name)))
            throw UsageError(QStringLiteral("missing --%1").arg(QLatin1String(name)));
}

// Opens the data folder with the program's table password, or with the key of the folder's own
// password; the folder must hold the check data.
void openFolder(store::Database& db, const QString& folder, const cli::Options& options)
{
    if (!QFileInfo(folder).isDir())
        throw UsageError(QStringLiteral("the data folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));
    cli::openDataFolder(db, folder, options);
    if (db.missingTables().contains(QStringLiteral("data")))
        throw UsageError(QStringLiteral("the data folder %1 has no check data table").arg(QDir::toNativeSeparators(folder)));
}

int importData(const QStringList& args, QTextStream& out)
{
    QStringList rest = args;
    const bool noHeader = rest.removeAll(QStringLiteral("--no-header")) > 0;
    const cli::Options options(rest, QStringList{QStringLiteral("data-folder"), QStringLiteral("file"),
                                                 QStringLiteral("delimiter")}
                                         + cli::passwordOptions());
    requireOptions(options, {"data-folder", "file"});
    checkdata::ImportOptions importOptions;
    importOptions.firstLineIsNames = !noHeader;
    if (options.has(QStringLiteral("delimiter"))) {
        const QString delimiter = options.value(QStringLiteral("delimiter"));
        if (delimiter != QLatin1String(",") && delimiter != QLatin1String(";"))
            throw UsageError(QStringLiteral("--delimiter is \",\" or \";\", not \"%1\"").arg(delimiter));
        importOptions.delimiter = delimiter.at(0);
    }

    store::Database db;
    openFolder(db, options.value(QStringLiteral("data-folder")), options);
    const QString file = options.value(QStringLiteral("file"));
    const auto staging = checkdata::loadImportFile(file, importOptions);
    // Dates and amounts are read in the user's locale, as the program reads them.
    const auto imported = checkdata::importCheckData(db, *staging, QLocale());
    out << "Imported " << *imported << " check record(s) from " << QDir::toNativeSeparators(file) << "\n";
    return 0;
}

int exportData(const QStringList& args, QTextStream& out)
{
    const cli::Options options(args, QStringList{QStringLiteral("data-folder"), QStringLiteral("out")}
                                         + cli::passwordOptions());
    requireOptions(options, {"data-folder", "out"});
    const QString file = options.value(QStringLiteral("out"));
    // Before the folder is opened: a refused output leaves it as it was.
    store::OutputTarget::require(file);
    store::Database db;
    openFolder(db, options.value(QStringLiteral("data-folder")), options);
    // The page's export, in the user's locale.
    const qint64 written = checkdata::exportCheckData(db, file, QLocale());
    out << "Exported " << written << " check record(s) to " << QDir::toNativeSeparators(file) << "\n";
    return 0;
}

int data(const QStringList& args, QTextStream& out, QTextStream& err)
{
    auto fail = [&err](const QString& message) {
        err << "quillmere-cli data: " << message << "\n";
        return 1;
    };
    try {
        cli::refusePasswordArguments(args);
        const QString action = args.value(0);
        if (action == QLatin1String("import"))
            return importData(args.mid(1), out);
        if (action == QLatin1String("export"))
            return exportData(args.mid(1), out);
        return fail(QStringLiteral("choose \"import\" or \"export\""));
    } catch (const std::exception& e) {
        return cli::reportFailure(err, QStringLiteral("data"), e);
    }
}

const cli::CommandRegistration registration({
    QStringLiteral("data"),
    QStringLiteral("data (export --data-folder DIR --out FILE.csv | import --data-folder DIR --file FILE.csv "
                   "[--delimiter , | --delimiter \";\"] [--no-header]) [--password-file FILE]"),
    QStringLiteral("Exports the check records as the check data page does, or imports a CSV file as the import "
                   "wizard does, all lines or none."),
    data,
});

} // namespace
