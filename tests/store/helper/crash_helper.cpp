// SPDX-License-Identifier: GPL-3.0-or-later
// A child process for the kill tests of the data folder: it runs one piece of work that changes
// the folder and kills itself (SIGKILL, as a crash or a power cut of the process would) just
// before the chosen file operation. It exits 0 when the work ran to its end before that point.
//
//   store_crash_helper commit DIR N      one transaction over four tables, killed at the N-th
//                                        write, sync or delete of the engine during its commit
//   store_crash_helper swap DIR N        the restore's swap of the staged tables, killed at step N
//   store_crash_helper seed SEED DIR N   the first start's seed copy (re-keyed), killed at step N
//   store_crash_helper upgrade DIR N     the start-up upgrade of an older folder, killed at the N-th
//                                        write, sync or delete of the engine

#include "store/data_folder.h"
#include "store/database.h"
#include "store/file_steps.h"
#include "store/key_iterations.h"
#include "store/restore_journal.h"
#include "store/transaction.h"
#include "store/upgrade.h"
#include "support/counting_vfs.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const QString kKey = QStringLiteral("kill test key");

// Every table of the four gets its marker row and a few pages of rows in one transaction.
int commit(const QString& dir)
{
    installCountingVfs();
    store::Database db;
    db.open(dir, kKey);
    store::Transaction transaction(db);
    const QString filler(400, u'n');
    db.exec(QStringLiteral("UPDATE data SET Payee1 = 'NEW'; UPDATE config SET ConfigPersonalInfo1 = 'NEW';"
                           "UPDATE payee SET Payee1 = 'NEW'; UPDATE \"check\" SET Payee1 = 'NEW';"));
    for (int i = 0; i < 4; ++i)
        for (const char* sql : {"INSERT INTO data (DataID, Payee2) VALUES ('N', ?1)",
                                "INSERT INTO payee (PayeeID, Payee2) VALUES ('N', substr(?1, 1, 200))",
                                "INSERT INTO \"check\" (DataID, Payee2) VALUES ('N', ?1)"}) {
            store::Statement insert = db.prepare(QString::fromLatin1(sql));
            insert.bind(1, filler);
            insert.exec();
        }
    armed = true;
    transaction.commit();
    return 0;
}

// The columns, version stamps and indexes that a folder of an older release lacks.
int upgrade(const QString& dir)
{
    installCountingVfs();
    store::Database db;
    db.open(dir, kKey);
    armed = true;
    store::Upgrade::AlterTables(db);
    return 0;
}

void stopAtStep()
{
    store::FileSteps::setHook([](const QString&) {
        armed = true;
        countOperation();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Keys as the test programs that start it make them.
    store::useTestKeyIterations(true);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return 2;
    stopAt = args.last().toInt();
    try {
        if (args[0] == u"commit")
            return commit(args[1]);
        if (args[0] == u"upgrade")
            return upgrade(args[1]);
        if (args[0] == u"swap") {
            stopAtStep();
            store::RestoreJournal::swap(args[1]);
            return 0;
        }
        if (args[0] == u"seed" && args.size() == 4) {
            stopAtStep();
            store::DataFolder::copySeed(args[1], QStringLiteral("seed key"), args[2], kKey);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 2;
}
