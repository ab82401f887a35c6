// SPDX-License-Identifier: GPL-3.0-or-later
// A child process for the register's kill test: it records the print run of a data folder and
// kills itself (SIGKILL, as a crash or a power cut of the process would) just before the chosen
// write, sync or delete of the engine. It exits 0 when the work ran to its end before that point.
//
//   register_crash_helper record DIR N

#include "register/check_register.h"
#include "store/database.h"
#include "store/key_iterations.h"
#include "support/counting_vfs.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const QString kKey = QStringLiteral("kill test key");

int record(const QString& dir, bool spoiled)
{
    installCountingVfs();
    store::Database db;
    db.open(dir, kKey);
    checkregister::Run run;
    run.templateName = QStringLiteral("Voucher");
    run.output = QStringLiteral("Printer");
    run.printed = QDateTime::currentDateTimeUtc();
    if (spoiled) {
        run.firstSpoiled = 102;
        run.reprintSpoiled = true;
    }
    armed = true;
    checkregister::recordRun(db, run);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    store::useTestKeyIterations(true);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3)
        return 2;
    stopAt = args.last().toInt();
    try {
        if (args[0] == u"record")
            return record(args[1], false);
        if (args[0] == u"spoiled")
            return record(args[1], true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 2;
}
