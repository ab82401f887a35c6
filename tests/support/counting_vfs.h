// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the child processes of the kill tests: a VFS over the engine's default one that counts the
// operations that change files (write, truncate, sync, delete) and kills the process with SIGKILL,
// as a crash or a power cut of the process would, just before operation number stopAt once armed.
// One program includes it once.

#include <sqlcipher/sqlite3.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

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

} // namespace
