// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_register.h"

#include "command_table.h"

#include "register/check_register.h"
#include "store/database.h"

#include <QDateTime>
#include <QDir>
#include <QTextStream>

namespace cli {

namespace {

QString templateName(store::Database& db, const Options& options)
{
    // An explicit --template wins; otherwise the name comes from the template the register reports
    // as chosen.
    if (options.has(QStringLiteral("template")))
        return options.value(QStringLiteral("template"));
    return checkregister::chosenTemplateName(db);
}

} // namespace

void guardRepeats(store::Database& db, bool allowed, QTextStream& out)
{
    const QList<checkregister::Repeat> repeats = checkregister::repeats(db);
    // With no repeats the function returns without writing anything.
    if (repeats.isEmpty())
        return;
    if (!allowed)
        throw text::Error(QStringLiteral("these checks would be issued twice (%1 allows them):\n%2")
                              .arg(kAllowReissueOption, checkregister::describe(repeats)));
    // When reissue is allowed, the same description the error would have carried is printed, so
    // the repeated checks still appear in the output.
    out << "Issued again, as allowed:\n" << checkregister::describe(repeats) << "\n";
}

void recordRun(store::Database& db, const Options& options, const QString& output, QTextStream& out)
{
    checkregister::Run run;
    run.templateName = templateName(db, options);
    run.output = QDir::toNativeSeparators(output);
    // The run is stamped with the current time in UTC.
    run.printed = QDateTime::currentDateTimeUtc();
    const checkregister::RunOutcome outcome = checkregister::recordRun(db, run);
    // The count reported comes from what recordRun says it entered, not from the number of rows
    // printed.
    out << "Recorded " << outcome.printed << " check(s) in the register\n";
}

} // namespace cli
