// SPDX-License-Identifier: GPL-3.0-or-later
// data: the check records of a data folder to and from CSV files, by the same rules as the check
// data page's export and the import wizard.

#include "command_table.h"
#include "folder_password.h"
#include "progress_line.h"

#include "checkdata/check_records.h"
#include "checkdata/import_check_data.h"
#include "checkdata/import_layouts.h"
#include "checkdata/import_mapping.h"
#include "checkdata/qif_import.h"
#include "store/output_target.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

namespace {

using cli::UsageError;

// Only the exact texts ".", "," and "locale" are accepted, in that letter case.
checkdata::DecimalForm decimalOption(const QString& text)
{
    if (text == QLatin1String("."))
        return checkdata::DecimalForm::Point;
    if (text == QLatin1String(","))
        return checkdata::DecimalForm::Comma;
    if (text == QLatin1String("locale"))
        return checkdata::DecimalForm::Locale;
    throw UsageError(QStringLiteral("--decimal is \".\", \",\" or locale, not \"%1\"").arg(text));
}

// A QIF file: its bank, credit card and cash transactions, the deposits only when asked.
int importQif(store::Database& db, const QString& file, const checkdata::QifOptions& qifOptions, QTextStream& out)
{
    // The QIF options decide whether deposits are kept, whether dates are read day first, and
    // which decimal mark is used.
    const checkdata::QifFile qif = checkdata::Qif::load(file, qifOptions);
    cli::ProgressLine progress(QStringLiteral("importing records"));
    // The callback only moves the progress line and answers true each time.
    const auto imported = checkdata::importCheckData(db, qif.staging, QLocale(), [&progress](qint64 done, qint64 total) {
        progress.update(done, total);
        return true;
    });
    progress.finish();
    out << "Imported " << *imported << " check record(s) from " << QDir::toNativeSeparators(file) << "\n";
    // Shown only when the file held deposits and --include-deposits was not given.
    if (qif.deposits > 0 && !qifOptions.includeDeposits)
        out << "Left out " << qif.deposits << " deposit(s); --include-deposits imports them too.\n";
    return 0;
}

// The options that stand alone are taken out first, because Options takes the next argument as the
// value of every option. It would otherwise swallow the argument after --no-header or
// --include-deposits, or reject them.
int importData(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList rest = args;
    const bool noHeader = rest.removeAll(QStringLiteral("--no-header")) > 0;
    const bool includeDeposits = rest.removeAll(QStringLiteral("--include-deposits")) > 0;
    cli::ProgressLine::takeQuietOption(rest);
    const cli::Options options(rest, QStringList{QStringLiteral("data-folder"), QStringLiteral("file"),
                                                 QStringLiteral("delimiter"), QStringLiteral("map"),
                                                 QStringLiteral("layout"), QStringLiteral("save-layout"),
                                                 QStringLiteral("date-format"), QStringLiteral("decimal"),
                                                 QStringLiteral("format")}
                                         + cli::passwordOptions());
    options.require({"data-folder", "file"});
    checkdata::ImportOptions importOptions;
    importOptions.firstLineIsNames = !noHeader;
    // Only "," or ";" is accepted; its single character becomes the delimiter.
    if (options.has(QStringLiteral("delimiter"))) {
        const QString delimiter = options.value(QStringLiteral("delimiter"));
        if (delimiter != QLatin1String(",") && delimiter != QLatin1String(";"))
            throw UsageError(QStringLiteral("--delimiter is \",\" or \";\", not \"%1\"").arg(delimiter));
        importOptions.delimiter = delimiter.at(0);
    }
    const QString file = options.value(QStringLiteral("file"));
    // An explicit --format wins in any letter case ("QIF" becomes "qif"). Without it, the file
    // name decides whether the file is QIF, and anything else is read as CSV.
    const QString format = options.has(QStringLiteral("format")) ? options.value(QStringLiteral("format")).toLower()
                           : checkdata::Qif::isQifName(file)     ? QStringLiteral("qif")
                                                                 : QStringLiteral("csv");
    if (format != QLatin1String("csv") && format != QLatin1String("qif"))
        throw UsageError(QStringLiteral("--format is csv or qif, not \"%1\"").arg(options.value(QStringLiteral("format"))));
    const bool qif = format == QLatin1String("qif");
    // Every conflict between options is found here, before the data folder is opened, so a command
    // line that cannot be used leaves the folder untouched.
    if (options.has(QStringLiteral("map")) && options.has(QStringLiteral("layout")))
        throw UsageError(QStringLiteral("give --map or --layout, not both"));
    if (options.has(QStringLiteral("save-layout")) && !options.has(QStringLiteral("map")))
        throw UsageError(QStringLiteral("--save-layout saves the columns of --map"));
    if (qif && (noHeader || options.has(QStringLiteral("map")) || options.has(QStringLiteral("layout"))
                || options.has(QStringLiteral("save-layout")) || options.has(QStringLiteral("delimiter"))))
        throw UsageError(QStringLiteral("a QIF file has no columns: --map, --layout, --save-layout, --delimiter and "
                                        "--no-header are for CSV files"));
    if (!qif && includeDeposits)
        throw UsageError(QStringLiteral("--include-deposits is for QIF files"));

    // The forms of dates and amounts, when the file's differ from the user's.
    checkdata::ImportMapping forms;
    const bool formsGiven = options.has(QStringLiteral("date-format")) || options.has(QStringLiteral("decimal"));
    if (options.has(QStringLiteral("date-format"))) {
        // An unreadable date form becomes a UsageError, so it gets exit status 2 and the synopsis
        // instead of an import failure.
        try {
            checkdata::ImportMap::setDateForm(forms, options.value(QStringLiteral("date-format")));
        } catch (const checkdata::ImportError& e) {
            throw UsageError(QStringLiteral("--date-format: %1").arg(e.message()));
        }
    }
    if (options.has(QStringLiteral("decimal")))
        forms.decimal = decimalOption(options.value(QStringLiteral("decimal")));

    // The folder is opened only now, after every option has been checked.
    const auto session = cli::openExistingDataFolder(options, QStringLiteral("data"), err);
    store::Database& db = session->database();
    if (qif) {
        checkdata::QifOptions qifOptions;
        qifOptions.includeDeposits = includeDeposits;
        // QIF files take only the day-first or month-first order. DayMonthYear sets day first.
        // MonthDayYear or Locale keeps the default. Any other form, such as yyyy-mm-dd or a
        // pattern, is refused.
        if (forms.dateForm == checkdata::DateForm::DayMonthYear)
            qifOptions.dayFirst = true;
        else if (forms.dateForm != checkdata::DateForm::MonthDayYear && forms.dateForm != checkdata::DateForm::Locale)
            throw UsageError(QStringLiteral("the dates of a QIF file are m/d/yyyy or d/m/yyyy"));
        // Comma maps to Comma; Point and Locale both map to Point.
        if (options.has(QStringLiteral("decimal")))
            qifOptions.decimal = forms.decimal == checkdata::DecimalForm::Comma ? checkdata::DecimalForm::Comma
                                                                                : checkdata::DecimalForm::Point;
        return importQif(db, file, qifOptions, out);
    }

    // The file is read with the header and delimiter choices made above. Its column names drive
    // every mapping branch below.
    auto staging = checkdata::loadImportFile(file, importOptions);
    const QStringList columns = staging->columns;
    std::optional<checkdata::ImportMapping> mapping;
    // Four cases: a saved layout, an explicit --map, the program's own columns (or no header), or
    // unknown columns, which refuse the import.
    if (options.has(QStringLiteral("layout"))) {
        const QString name = options.value(QStringLiteral("layout"));
        const std::vector<checkdata::ImportLayout> layouts = checkdata::ImportLayouts::load(db);
        const auto layout = checkdata::ImportLayouts::named(layouts, name);
        if (!layout) {
            QStringList names;
            for (const checkdata::ImportLayout& l : layouts)
                names << l.name;
            throw checkdata::ImportError(
                names.isEmpty() ? QStringLiteral("There is no saved layout \"%1\"; none is saved.").arg(name)
                                : QStringLiteral("There is no saved layout \"%1\"; the saved layouts are %2.")
                                      .arg(name, checkdata::ImportMap::quotedNames(names)));
        }
        // Any file column the layout does not place refuses the whole import before a record is
        // written.
        const QStringList unknown = checkdata::ImportLayouts::unknownColumns(*layout, columns);
        if (!unknown.isEmpty())
            throw checkdata::ImportError(QStringLiteral("The layout \"%1\" does not say where the column(s) %2 go. "
                                                        "Nothing was imported.")
                                             .arg(layout->name, checkdata::ImportMap::quotedNames(unknown)));
        mapping = checkdata::ImportLayouts::apply(*layout, columns);
    } else if (options.has(QStringLiteral("map"))) {
        mapping = checkdata::ImportMap::parse(options.value(QStringLiteral("map")), columns);
    } else if (noHeader || checkdata::ImportMap::isProgramHeader(columns)) {
        // The program's own columns; read in other forms only when asked.
        if (formsGiven)
            mapping = checkdata::ImportMap::parse(QString(), columns);
    } else {
        // Only the columns that are not check fields are named. A proposed --map for every column
        // is offered as a starting point.
        QStringList others;
        for (const QString& c : columns)
            if (!checkdata::importedColumns().contains(c))
                others << c;
        checkdata::ImportMapping proposed;
        proposed.targets = checkdata::ImportMap::propose(columns);
        throw checkdata::ImportError(
            QStringLiteral("The column(s) %1 of the file are not check fields (%2). Say where each goes with --map, or "
                           "use a saved layout with --layout NAME; for this file perhaps --map \"%3\". Nothing was "
                           "imported.")
                .arg(checkdata::ImportMap::quotedNames(others), checkdata::ImportMap::mappableFields().join(QLatin1String(", ")),
                     checkdata::ImportMap::format(columns, proposed)));
    }
    // --date-format and --decimal override whatever forms the layout or the --map carried. The
    // staging rows are then replaced by their converted form.
    if (mapping) {
        if (options.has(QStringLiteral("date-format"))) {
            mapping->dateForm = forms.dateForm;
            mapping->datePattern = forms.datePattern;
        }
        if (options.has(QStringLiteral("decimal")))
            mapping->decimal = forms.decimal;
        *staging = checkdata::ImportMap::convert(*staging, *mapping, QLocale());
    }
    // Dates and amounts are read in the user's locale, as the program reads them.
    cli::ProgressLine progress(QStringLiteral("importing records"));
    const auto imported = checkdata::importCheckData(db, *staging, QLocale(), [&progress](qint64 done, qint64 total) {
        progress.update(done, total);
        return true;
    });
    progress.finish();
    out << "Imported " << *imported << " check record(s) from " << QDir::toNativeSeparators(file) << "\n";
    // The layout is saved only after the import succeeds. *mapping is always set here, because
    // --save-layout without --map was refused above.
    if (options.has(QStringLiteral("save-layout"))) {
        checkdata::ImportLayouts::save(db, {options.value(QStringLiteral("save-layout")), columns, *mapping});
        out << "Saved the layout \"" << options.value(QStringLiteral("save-layout")).trimmed() << "\"\n";
    }
    return 0;
}

// No --map and no columns here: the export writes every check record of the folder to one file.
int exportData(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const cli::Options options(args, QStringList{QStringLiteral("data-folder"), QStringLiteral("out")}
                                         + cli::passwordOptions());
    options.require({"data-folder", "out"});
    const QString file = options.value(QStringLiteral("out"));
    // Before the folder is opened: a refused output leaves it as it was.
    store::OutputTarget::require(file);
    const auto session = cli::openExistingDataFolder(options, QStringLiteral("data"), err);
    store::Database& db = session->database();
    // The page's export, in the user's locale.
    const qint64 written = checkdata::exportCheckData(db, file, QLocale());
    out << "Exported " << written << " check record(s) to " << QDir::toNativeSeparators(file) << "\n";
    return 0;
}

// Password arguments are refused before the action is even read, so a password is never taken in,
// whatever the action. A missing first argument reads as empty and gets the usage error.
int data(const QStringList& args, QTextStream& out, QTextStream& err)
{
    try {
        cli::refusePasswordArguments(args);
        const QString action = args.value(0);
        if (action == QLatin1String("import"))
            return importData(args.mid(1), out, err);
        if (action == QLatin1String("export"))
            return exportData(args.mid(1), out, err);
        throw cli::UsageError(QStringLiteral("choose \"import\" or \"export\""));
    } catch (const std::exception& e) {
        return cli::reportFailure(err, QStringLiteral("data"), e);
    }
}

// Runs during static initialisation and adds "data" to the command table before main.
const cli::CommandRegistration registration({
    QStringLiteral("data"),
    QStringLiteral("data (export --data-folder DIR --out FILE.csv | import --data-folder DIR --file FILE.csv|FILE.qif "
                   "[--delimiter , | --delimiter \";\"] [--no-header] [--map \"COLUMN=FIELD,...\" [--save-layout NAME] | "
                   "--layout NAME] [--date-format locale|m/d/yyyy|d/m/yyyy|yyyy-mm-dd|PATTERN] [--decimal .|,] "
                   "[--format csv|qif] [--include-deposits] [--quiet]) [--password-file FILE]"),
    QStringLiteral("Exports the check records as the check data page does, or imports a CSV file (its columns mapped "
                   "to check fields) or the bank transactions of a QIF file as the import wizard does, all lines or "
                   "none."),
    data,
});

} // namespace
