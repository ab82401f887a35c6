// SPDX-License-Identifier: GPL-3.0-or-later
// register: the checks a data folder printed, their voids, the register as CSV and positive pay
// issue files for the bank.

#include "check_export.h"
#include "command_table.h"
#include "folder_password.h"

#include "register/check_register.h"
#include "register/positive_pay.h"
#include "register/register_report.h"
#include "store/database.h"
#include "store/output_target.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

namespace {

using cli::UsageError;

// Command name used for the registration, for opening the data folder and in failure reports.
const QString kCommand = QStringLiteral("register");

// Every subcommand accepts the password options and --data-folder; list and void require
// --data-folder, and formats uses it only when given.
QStringList folderOptions()
{
    return cli::passwordOptions() << QStringLiteral("data-folder");
}

// The options that filterOf reads. list, export and report take them all; positive-pay reads its
// own --from, --to and --account and requires the dates.
QStringList filterOptions()
{
    return {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("status"), QStringLiteral("account"),
            QStringLiteral("search")};
}


// yyyy-mm-dd, or the locale's short date form.
QDate dateOption(const cli::Options& options, const QString& name)
{
    // ISO yyyy-mm-dd is tried first; the locale's short form is tried only when that fails.
    const QString text = options.value(name).trimmed();
    QDate date = QDate::fromString(text, Qt::ISODate);
    const QString shortFormat = QLocale().dateFormat(QLocale::ShortFormat);
    // A short form without "yyyy" writes a two-digit year. The text is parsed with it, and a
    // result before 2000 is moved one century on, so a year written as 25 ends up as 2025 and not
    // 1925.
    if (!date.isValid() && !shortFormat.contains(QLatin1String("yyyy"))) {
        // A year of two digits is one of this century.
        date = QLocale().toDate(text, shortFormat);
        if (date.isValid() && date.year() < 2000)
            date = date.addYears(100);
        // If the two-digit parse fails, the text may still carry a four-digit year. "yy" is
        // widened to "yyyy" and the text is parsed again.
        if (!date.isValid())
            date = QLocale().toDate(text, QString(shortFormat).replace(QStringLiteral("yy"), QStringLiteral("yyyy")));
    } else if (!date.isValid()) {
        // The short form already has a four-digit year, so it is used as it stands.
        date = QLocale().toDate(text, shortFormat);
    }
    // The message quotes the raw option value, untrimmed, as the user typed it.
    if (!date.isValid())
        throw UsageError(QStringLiteral("--%1 needs a date as yyyy-mm-dd or %2, not \"%3\"")
                             .arg(name, QLocale().dateFormat(QLocale::ShortFormat), options.value(name)));
    return date;
}

// Collects the register filter from the options. Each part is optional, and only invalid input
// throws.
checkregister::Filter filterOf(const cli::Options& options)
{
    checkregister::Filter filter;
    if (options.has(QStringLiteral("from")))
        filter.from = dateOption(options, QStringLiteral("from"));
    if (options.has(QStringLiteral("to")))
        filter.to = dateOption(options, QStringLiteral("to"));
    // The order is checked only when both ends are given; a single end leaves the range open on
    // the other side.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
        throw UsageError(QStringLiteral("--from comes after --to"));
    if (options.has(QStringLiteral("status"))) {
        // An empty optional result means the name was not recognised, and that is reported as a
        // usage error.
        filter.status = checkregister::statusFromName(options.value(QStringLiteral("status")));
        if (!filter.status)
            throw UsageError(QStringLiteral("--status is printed, void or reprinted, not \"%1\"")
                                 .arg(options.value(QStringLiteral("status"))));
    }
    filter.account = options.value(QStringLiteral("account"));
    filter.search = options.value(QStringLiteral("search"));
    return filter;
}

// The options are parsed and the filter is built before the data folder is opened, so bad input
// fails without touching the folder.
int listEntries(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const cli::Options options(args, folderOptions() + filterOptions());
    options.require({"data-folder"});
    const checkregister::Filter filter = filterOf(options);
    const auto session = cli::openExistingDataFolder(options, kCommand, err);
    text::Money total;
    const QList<checkregister::Entry> entries = checkregister::list(session->database(), filter);
    for (const checkregister::Entry& e : entries) {
        // Each check gives one tab-separated line. A missing number or date prints "-", and a
        // missing amount prints an empty field, so every line keeps the same columns. The void
        // reason is added only when there is one.
        QStringList fields{e.checkNo ? QString::number(*e.checkNo) : QStringLiteral("-"),
                           e.checkDate.isValid() ? e.checkDate.toString(Qt::ISODate) : QStringLiteral("-"),
                           e.account(), e.payeeText(), e.amount ? e.amount->toString(2) : QString(), e.statusText()};
        if (!e.voidReason.isEmpty())
            fields << e.voidReason;
        out << fields.join(u'\t') << "\n";
        // The total counts only checks whose status is Printed and that have an amount. Voided and
        // reprinted checks are listed but not added.
        if (e.status == checkregister::Status::Printed && e.amount)
            total = total + *e.amount;
    }
    out << entries.size() << " check(s); printed and not void: " << total.toString(2) << "\n";
    return 0;
}

int voidEntry(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const cli::Options options(args, folderOptions() << QStringLiteral("check") << QStringLiteral("reason")
                                                     << QStringLiteral("account"));
    options.require({"data-folder", "check", "reason"});
    // Only plain digits are accepted, so "-3", "+3" and "12a" never reach toInt.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const QString number = options.value(QStringLiteral("check")).trimmed();
    // ok stays false when the pattern fails. toInt also leaves it false on overflow, so a digit
    // string too long for an int is refused as well.
    const int checkNo = digits.match(number).hasMatch() ? number.toInt(&ok) : 0;
    if (!ok)
        throw UsageError(QStringLiteral("--check needs a check number, not \"%1\"").arg(options.value(QStringLiteral("check"))));
    // The reason must hold more than blanks, but voidCheck gets the value untrimmed.
    if (options.value(QStringLiteral("reason")).trimmed().isEmpty())
        throw UsageError(QStringLiteral("--reason needs the reason the check is voided"));
    const auto session = cli::openExistingDataFolder(options, kCommand, err);
    // The printed account comes from the entry that voidCheck returns, so it is known even when
    // --account was left out.
    const checkregister::Entry e = checkregister::voidCheck(session->database(), checkNo, options.value(QStringLiteral("reason")),
                                                            options.value(QStringLiteral("account")));
    out << "Voided check " << checkNo << " (" << e.account() << "): " << e.voidReason << "\n";
    return 0;
}

int exportEntries(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const cli::Options options(args, folderOptions() + filterOptions() << QStringLiteral("out"));
    options.require({"data-folder", "out"});
    const checkregister::Filter filter = filterOf(options);
    // The output path is checked before the data folder is opened, so an unusable --out fails
    // early.
    store::OutputTarget::require(options.value(QStringLiteral("out")));
    const auto session = cli::openExistingDataFolder(options, kCommand, err);
    const QList<checkregister::Entry> entries = checkregister::list(session->database(), filter);
    // exportCsv returns the path it wrote, and that path, not --out, is printed.
    const QString written = checkregister::exportCsv(entries, options.value(QStringLiteral("out")));
    out << "Wrote " << entries.size() << " check(s) to " << QDir::toNativeSeparators(written) << "\n";
    return 0;
}

int reportEntries(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const cli::Options options(args, folderOptions() + filterOptions() << QStringLiteral("out") << QStringLiteral("format"));
    options.require({"data-folder", "out"});
    const checkregister::Filter filter = filterOf(options);
    // The format is read and the output checked before the folder is opened, as in export.
    const report::ExportFormat format = cli::exportFormatOption(options);
    store::OutputTarget::require(options.value(QStringLiteral("out")));
    const auto session = cli::openExistingDataFolder(options, kCommand, err);
    const QList<checkregister::Entry> entries = checkregister::list(session->database(), filter);
    QString subtitle = QStringLiteral("%1 check(s)").arg(entries.size());
    // A range is named only when at least one end is given. A missing end reads "the first" or
    // "the last"; for example, --to alone gives "N check(s), dated the first to <to>".
    if (filter.from.isValid() || filter.to.isValid())
        subtitle += QStringLiteral(", dated %1 to %2")
                        .arg(filter.from.isValid() ? filter.from.toString(Qt::ISODate) : QStringLiteral("the first"),
                             filter.to.isValid() ? filter.to.toString(Qt::ISODate) : QStringLiteral("the last"));
    // The page count that writeRegisterReport returns goes into the summary line.
    const int pages = checkregister::writeRegisterReport(entries, subtitle, format, options.value(QStringLiteral("out")));
    out << QDir::toNativeSeparators(QFileInfo(options.value(QStringLiteral("out"))).absoluteFilePath()) << ": "
        << entries.size() << " check(s), " << pages << " page(s)\n";
    return 0;
}

int positivePay(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const cli::Options options(args, folderOptions() << QStringLiteral("format") << QStringLiteral("from")
                                                     << QStringLiteral("to") << QStringLiteral("out")
                                                     << QStringLiteral("account"));
    // Unlike the filters of list, export and report, both dates are required here.
    options.require({"data-folder", "from", "to", "out"});
    const QDate from = dateOption(options, QStringLiteral("from"));
    const QDate to = dateOption(options, QStringLiteral("to"));
    if (from > to)
        throw UsageError(QStringLiteral("--from comes after --to"));
    store::OutputTarget::require(options.value(QStringLiteral("out")));
    const auto session = cli::openExistingDataFolder(options, kCommand, err);
    store::Database& db = session->database();
    // Without --format, the layout named by plainCsvName is used.
    const QString name = options.has(QStringLiteral("format")) ? options.value(QStringLiteral("format"))
                                                               : checkregister::plainCsvName();
    const std::optional<checkregister::PayFormat> format = checkregister::findFormat(db, name);
    // An unknown layout name fails and lists every layout that allFormats returns for this
    // database, each one quoted.
    if (!format) {
        QStringList names;
        for (const checkregister::PayFormat& f : checkregister::allFormats(db))
            names << u'"' + f.name + u'"';
        throw UsageError(QStringLiteral("unknown layout \"%1\" (one of: %2)").arg(name, names.join(QStringLiteral(", "))));
    }
    const checkregister::PayChecks checks =
        checkregister::positivePayChecks(db, from, to, options.value(QStringLiteral("account")));
    QString written;
    // The file is stamped with today's date. The path actually written comes back through
    // `written`.
    const checkregister::PayFile file =
        checkregister::writePositivePay(*format, checks.checks, QDate::currentDate(), options.value(QStringLiteral("out")), &written);
    out << "Wrote " << file.count << " check(s), total " << file.total.toString(2) << ", to "
        << QDir::toNativeSeparators(written) << " (" << format->name << ")\n";
    // Checks that lack a number or an amount are not in the file. Their count is shown so the
    // totals can be reconciled.
    if (checks.leftOut > 0)
        out << "Left out " << checks.leftOut << " check(s) without a number or an amount.\n";
    return 0;
}

int formats(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const cli::Options options(args, folderOptions());
    // Without --data-folder only the shipped layouts are listed. With a folder, allFormats for
    // that database replaces the list.
    QList<checkregister::PayFormat> all = checkregister::shippedFormats();
    // The session is held for the rest of the function so the database stays open while its
    // layouts are listed.
    std::unique_ptr<platform::DataFolderSession> session;
    if (options.has(QStringLiteral("data-folder"))) {
        session = cli::openExistingDataFolder(options, kCommand, err);
        all = checkregister::allFormats(session->database());
    }
    for (const checkregister::PayFormat& f : std::as_const(all))
        out << f.name << "\t" << (f.fixedWidth ? "fixed width" : "CSV") << "\n";
    return 0;
}

int run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    try {
        // Passwords given as arguments are refused first, before any subcommand runs.
        cli::refusePasswordArguments(args);
        const QStringList rest = cli::withoutEndOfOptions(args);
        if (rest.isEmpty())
            throw UsageError(QStringLiteral("name what to do: list, void, export, report, positive-pay or formats"));
        // The first word picks the subcommand, and the words after it are its options.
        const QString what = rest.first();
        const QStringList options = rest.mid(1);
        if (what == QLatin1String("list"))
            return listEntries(options, out, err);
        if (what == QLatin1String("void"))
            return voidEntry(options, out, err);
        if (what == QLatin1String("export"))
            return exportEntries(options, out, err);
        if (what == QLatin1String("report"))
            return reportEntries(options, out, err);
        if (what == QLatin1String("positive-pay"))
            return positivePay(options, out, err);
        if (what == QLatin1String("formats"))
            return formats(options, out, err);
        throw UsageError(QStringLiteral("unknown \"%1\": list, void, export, report, positive-pay or formats").arg(what));
    } catch (const std::exception& e) {
        return cli::reportFailure(err, kCommand, e);
    }
}

// Registers the command with its usage text, its description and run as its entry point.
const cli::CommandRegistration registration({
    kCommand,
    QStringLiteral("register list --data-folder DIR [--from DATE] [--to DATE] [--status printed|void|reprinted] "
                   "[--account ACCOUNT] [--search TEXT]\n"
                   "       register void --data-folder DIR --check N --reason TEXT [--account ACCOUNT]\n"
                   "       register export --data-folder DIR --out FILE.csv [--from DATE] [--to DATE] [--status S] [--account A]\n"
                   "       register report --data-folder DIR --out FILE [--format FORMAT] [--from DATE] [--to DATE] [--status S] "
                   "[--account A]\n"
                   "       register positive-pay --data-folder DIR [--format NAME] --from DATE --to DATE --out FILE "
                   "[--account ACCOUNT]\n"
                   "       register formats [--data-folder DIR]   [--password-file FILE] with each"),
    QStringLiteral("The register of printed checks: lists them, voids one with a reason, writes the register as CSV or as a report with totals, and "
                   "writes a positive pay issue file of an account's issued and voided checks for the bank (the \"plain CSV\" "
                   "layout without --format). Dates as yyyy-mm-dd or in the locale's short form."),
    run,
});

} // namespace
