// SPDX-License-Identifier: GPL-3.0-or-later
// A child process for the register's kill test: it records the print run of a data folder and
// kills itself (SIGKILL, as a crash or a power cut of the process would) just before the chosen
// write, sync or delete of the engine. It exits 0 when the work ran to its end before that point.
//
//   register_crash_helper record DIR N

#include "register/check_register.h"
#include "store/database.h"
#include "store/key_iterations.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const QString kKey = QStringLiteral("kill test key");

int stopAt = 0;
int operations = 0;
bool armed = false;

void countOperation()
{
    if (armed && ++operations == stopAt)
        ::kill(::getpid(), SIGKILL);
}

// A VFS over the default one that counts the operations that change files.
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs countingVfs;

struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real; // allocated right behind this struct
};

CountingFile* counting(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f); }

int xClose(sqlite3_file* f)
{
    const int rc = counting(f)->real->pMethods ? counting(f)->real->pMethods->xClose(counting(f)->real) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return counting(f)->real->pMethods->xRead(counting(f)->real, p, n, o); }
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    countOperation();
    return counting(f)->real->pMethods->xWrite(counting(f)->real, p, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    countOperation();
    return counting(f)->real->pMethods->xTruncate(counting(f)->real, size);
}
int xSync(sqlite3_file* f, int flags)
{
    countOperation();
    return counting(f)->real->pMethods->xSync(counting(f)->real, flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return counting(f)->real->pMethods->xFileSize(counting(f)->real, size); }
int xLock(sqlite3_file* f, int l) { return counting(f)->real->pMethods->xLock(counting(f)->real, l); }
int xUnlock(sqlite3_file* f, int l) { return counting(f)->real->pMethods->xUnlock(counting(f)->real, l); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return counting(f)->real->pMethods->xCheckReservedLock(counting(f)->real, out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return counting(f)->real->pMethods->xFileControl(counting(f)->real, op, arg); }
int xSectorSize(sqlite3_file* f) { return counting(f)->real->pMethods->xSectorSize(counting(f)->real); }
int xDeviceCharacteristics(sqlite3_file* f) { return counting(f)->real->pMethods->xDeviceCharacteristics(counting(f)->real); }

const sqlite3_io_methods kMethods = {
    1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
    xFileControl, xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    CountingFile* file = counting(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    std::memset(file->real, 0, size_t(realVfs->szOsFile));
    const int rc = realVfs->xOpen(realVfs, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    countOperation();
    return realVfs->xDelete(realVfs, name, syncDir);
}

void installCountingVfs()
{
    realVfs = sqlite3_vfs_find(nullptr);
    countingVfs = *realVfs;
    countingVfs.iVersion = 1;
    countingVfs.zName = "counting";
    countingVfs.szOsFile = int(sizeof(CountingFile)) + realVfs->szOsFile;
    countingVfs.xOpen = vfsOpen;
    countingVfs.xDelete = vfsDelete;
    sqlite3_vfs_register(&countingVfs, 1);
}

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
