// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere-cli backup and restore as a nightly script runs them: real processes, real folders.

#include "store/database.h"
#include "store/folder_protection.h"
#include "store/table_key.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"
#include "support/release_key_iterations.h"

#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class CliBackup : public testsupport::DataFolderTest {
protected:
    // The tables use the default table password, and the data folder is named "data" inside the
    // test's temporary directory.
    CliBackup() : DataFolderTest(store::defaultTablePassword(), QStringLiteral("data")) {}

    void SetUp() override
    {
        DataFolderTest::SetUp();
        // If the base SetUp failed fatally, there is no folder to fill.
        if (HasFatalFailure())
            return;
        // Each step below opens the tables for itself, as the program under test does.
        testsupport::addStartRows(db);
        db.close();
        // The baseline payee table is exactly "Nightly Payee". Each test compares restores against
        // it.
        setPayees({QStringLiteral("Nightly Payee")});
    }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    void setPayees(const QStringList& payees) const
    {
        // setPayees replaces every payee row, writing the name as both PayeeID and Payee1. It
        // opens with the default password, so it works only while the folder has no password of
        // its own.
        store::Database db;
        db.open(folder(), store::defaultTablePassword());
        db.exec(QStringLiteral("DELETE FROM payee"));
        for (const QString& p : payees)
            store::TableRows::insert(db, QStringLiteral("payee"), {{QStringLiteral("PayeeID"), p}, {QStringLiteral("Payee1"), p}});
    }

    QStringList payees(const QByteArray& rawKey = store::TableKey::rawKey(store::defaultTablePassword())) const
    {
        store::Database db;
        db.openWithRawKey(folder(), rawKey);
        QStringList found;
        store::Statement q = db.prepare(QStringLiteral("SELECT Payee1 FROM payee ORDER BY rowid"));
        while (q.next())
            found << q.columnText(0);
        return found;
    }

    // Every file below the data folder, names and bytes.
    QMap<QString, QByteArray> contents() const
    {
        QMap<QString, QByteArray> files;
        // Hidden entries are included, so files such as ".restore" or "folder.key" are counted.
        // Each file maps to its SHA-256 hash and each directory, which cannot be opened as a file,
        // to "<dir>". Paths are relative to the folder, so two snapshots compare by name and
        // content.
        QDirIterator it(folder(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            QFile f(p);
            files.insert(QDir(folder()).relativeFilePath(p),
                         f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                     : QByteArray("<dir>"));
        }
        return files;
    }

    void writeZip(const char* name, const QList<QPair<QString, QByteArray>>& entries) const
    {
        int code = 0;
        // ZIP_TRUNCATE lets a test overwrite an archive of the same name.
        zip* z = zip_open(QFile::encodeName(path(name)).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(z, nullptr);
        for (const auto& [entry, bytes] : entries) {
            // zip_source_buffer is called with 1 as its last argument, which hands the buffer to
            // libzip to free. That is why each entry gets a malloc'd copy instead of the
            // QByteArray's own data.
            auto* copy = static_cast<char*>(malloc(size_t(bytes.size()) + 1));
            memcpy(copy, bytes.constData(), size_t(bytes.size()));
            ASSERT_GE(zip_file_add(z, entry.toUtf8().constData(), zip_source_buffer(z, copy, zip_uint64_t(bytes.size()), 1),
                                   ZIP_FL_ENC_UTF_8),
                      0);
        }
        // libzip writes the entries only in zip_close, so a nonzero result means the archive is
        // incomplete.
        ASSERT_EQ(zip_close(z), 0);
    }

    struct Result {
        int status;
        QString out, err;
    };

    Result cli(const QStringList& args, const QMap<QString, QString>& extraEnv = {}) const
    {
        QProcess p;
        // The commands read the table password from the program's settings: keep the user's own out.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QUILLMERE_PASSWORD", "QUILLMERE_BACKUP_PASSWORD"})
            env.remove(QString::fromLatin1(name));
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        // HOME and XDG_CONFIG_HOME point into the temporary directory, so the child reads and
        // writes settings there.
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args);
        // If the wait times out, only a failure is recorded, and the exit code and output are
        // still read.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

};

} // namespace

TEST_F(CliBackup, NightlyBackupAndRestoreBringTheTablesBack)
{
    const Result backup = cli({"backup", "--data-folder", folder(), "--out", path("nightly.zip")});
    ASSERT_EQ(backup.status, 0) << backup.err.toStdString();
    EXPECT_TRUE(backup.out.contains(QStringLiteral("Finished backing up"))) << backup.out.toStdString();

    // The payees are changed after the backup, so only a real restore can bring back "Nightly
    // Payee".
    setPayees({QStringLiteral("Later Ünal"), QStringLiteral("Another")});
    const Result restore = cli({"restore", "--data-folder", folder(), "--archive", path("nightly.zip")});
    ASSERT_EQ(restore.status, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.out.contains(QStringLiteral("Finished restoring to"))) << restore.out.toStdString();
    EXPECT_EQ(payees(), QStringList{QStringLiteral("Nightly Payee")});
    // After a successful restore, no ".restore" entry is left in the folder.
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/.restore")));
}

TEST_F(CliBackup, RefusalsExitOneAndLeaveTheFolderAsItWas)
{
    ASSERT_EQ(cli({"backup", "--data-folder", folder(), "--out", path("good.zip")}).status, 0);
    QFile memo(folder() + QStringLiteral("/memo.dat"));
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
    // This archive holds only a journal file and no table, so the restore has no table files to
    // put back.
    writeZip("journal.zip", {{QStringLiteral("data.dat-journal"), QByteArray(8192, '\xd9')}});
    // This archive holds the bytes of memo.dat under the name data.dat, and the refusal is
    // expected to name data.dat.
    writeZip("wrong-table.zip", {{QStringLiteral("data.dat"), memo.readAll()}});
    const QString f = folder();
    // The empty folder is given as a backup target, and it must stay empty in every case.
    ASSERT_TRUE(QDir().mkpath(path("out-folder")));

    const struct {
        const char* name;
        QStringList args;
        const char* message;
    } cases[] = {
        {"journal only", {"restore", "--data-folder", f, "--archive", path("journal.zip")}, "no table files"},
        {"wrong table", {"restore", "--data-folder", f, "--archive", path("wrong-table.zip")}, "data.dat"},
        {"missing archive", {"restore", "--data-folder", f, "--archive", path("none.zip")}, "does not exist"},
        {"no archive option", {"restore", "--data-folder", f}, "missing --archive"},
        {"missing folder", {"restore", "--data-folder", path("nowhere"), "--archive", path("good.zip")}, "does not exist"},
        {"backup over a table", {"backup", "--data-folder", f, "--out", f + "/data.dat"}, "file of the data folder"},
        {"backup into a folder", {"backup", "--data-folder", f, "--out", path("out-folder")}, "is a folder"},
        {"backup to a device", {"backup", "--data-folder", f, "--out", "/dev/full"}, "not a regular file"},
        {"no out option", {"backup", "--data-folder", f}, "missing --out"},
        {"unknown option", {"backup", "--data-folder", f, "--out", path("x.zip"), "--level", "9"}, "unknown option"},
        {"restore while the window has the folder open", {"restore", "--data-folder", f, "--archive", path("good.zip")},
         "is open in another Quillmere program"},
        {"password while the window has the folder open", {"password", "--data-folder", f, "--set"},
         "is open in another Quillmere program"},
    };
    // Usage mistakes exit with 2, and every other refusal exits with 1.
    const QStringList usage{"no out option", "no archive option", "unknown option"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = contents();
        // The window holds a shared lock on the folder it has open.
        const bool windowOpen = QByteArray(c.name).contains("window");
        const int window = windowOpen ? ::open(QFile::encodeName(f).constData(), O_RDONLY | O_DIRECTORY) : -1;
        if (windowOpen) {
            ASSERT_EQ(::flock(window, LOCK_SH), 0);
        }
        // Every case gets a new password in the environment, so the "password --set" case does not
        // stop for want of one.
        const Result r = cli(c.args, {{QStringLiteral("QUILLMERE_NEW_PASSWORD"), QStringLiteral("Zq9#pw")}});
        if (window >= 0)
            ::close(window);
        EXPECT_EQ(r.status, usage.contains(QLatin1String(c.name)) ? 2 : 1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // A refusal leaves every file and directory of the folder byte for byte as it was.
        EXPECT_EQ(contents(), before);
        EXPECT_TRUE(QDir(path("out-folder")).isEmpty());
    }
    // The unknown-option run never creates its --out file.
    EXPECT_FALSE(QFileInfo::exists(path("x.zip")));
    EXPECT_EQ(payees(), QStringList{QStringLiteral("Nightly Payee")});
}

TEST_F(CliBackup, ABackupUnderAnotherPasswordIsRestoredOnlyWithThatPassword)
{
    const QByteArray defaultKey = store::TableKey::rawKey(store::defaultTablePassword());
    // protect starts from the default key and returns the key the new password unlocks.
    const auto protect = [&](const QString& dir, const QString& password) {
        return store::FolderProtection::setPassword(dir, defaultKey, defaultKey, password, 1000);
    };
    // writeText writes the bytes under the temporary directory and returns the file's path.
    const auto writeText = [this](const char* name, const QByteArray& text) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path(name);
    };
    // Backups of the folder: one without a password, one under "bäckup", one under "live" with
    // another salt than the folder will have.
    ASSERT_EQ(cli({"backup", "--data-folder", folder(), "--out", path("plain.zip")}).status, 0);
    // The folder is now under "bäckup", and backupKey opens it.
    const QByteArray backupKey = protect(folder(), QStringLiteral("bäckup"));
    ASSERT_EQ(cli({"backup", "--data-folder", folder(), "--out", path("protected.zip")},
                  {{"QUILLMERE_PASSWORD", QStringLiteral("bäckup")}}).status, 0);
    // The password changes from "bäckup" to "live", starting from backupKey.
    QByteArray liveKey = store::FolderProtection::setPassword(folder(), backupKey, defaultKey, QStringLiteral("live"), 1000);
    ASSERT_EQ(cli({"backup", "--data-folder", folder(), "--out", path("same-password.zip")},
                  {{"QUILLMERE_PASSWORD", QStringLiteral("live")}}).status, 0);
    // Setting "live" a second time gives a different key, so same-password.zip and the folder
    // share a password but not a key.
    liveKey = store::FolderProtection::setPassword(folder(), liveKey, defaultKey, QStringLiteral("live"), 1000);
    {
        store::Database db;
        db.openWithRawKey(folder(), liveKey);
        // The payee table is emptied so that each successful restore has to bring "Nightly Payee"
        // back.
        db.exec(QStringLiteral("DELETE FROM payee"));
    }

    const QString f = folder();
    const QStringList restore = {"restore", "--data-folder", f, "--archive", path("protected.zip")};
    const QMap<QString, QString> live{{"QUILLMERE_PASSWORD", QStringLiteral("live")}};
    // The wrong file holds "bäckup \n" and is refused, while the right file later holds "bäckup\n"
    // and is accepted. So the final newline of a password file is dropped, but a space before it
    // is kept. A password given directly as an argument is refused whatever its value.
    const struct {
        const char* name;
        QStringList args;
        QMap<QString, QString> env;
        const char* message;
    } refusals[] = {
        {"no password at all", restore, {}, "protected by a password"},
        {"the folder's password only", restore, live, "--backup-password-file"},
        {"a wrong backup password", restore, {{"QUILLMERE_PASSWORD", "live"}, {"QUILLMERE_BACKUP_PASSWORD", "backup"}},
         "does not open the backup"},
        {"a wrong password file", restore + QStringList{"--backup-password-file", writeText("wrong.txt", "bäckup \n")},
         live, "does not open the backup"},
        {"the password as an argument", restore + QStringList{"--backup-password", "bäckup"}, live, "never taken as an argument"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        const auto before = contents();
        const Result r = cli(c.args, c.env);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // The refusals happen before anything in the folder is written.
        EXPECT_EQ(contents(), before);
    }

    // The backup's password from a file: the folder takes it.
    Result r = cli(restore + QStringList{"--backup-password-file", writeText("right.txt", "bäckup\n")}, live);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("now protected by the start-up password of the backup"))) << r.out.toStdString();
    // After the restore, the folder opens with the backup's password and yields the backup's key,
    // so the backup's protection came with it.
    EXPECT_EQ(store::FolderProtection::unlock(f, defaultKey, QStringLiteral("bäckup")), backupKey);
    EXPECT_EQ(payees(backupKey), QStringList{QStringLiteral("Nightly Payee")});
    // The folder's former password "live" no longer opens it, and only "bäckup" exports.
    EXPECT_EQ(cli({"data", "export", "--data-folder", f, "--out", path("after.csv")}, live).status, 1);
    EXPECT_EQ(cli({"data", "export", "--data-folder", f, "--out", path("after.csv")},
                  {{"QUILLMERE_PASSWORD", QStringLiteral("bäckup")}}).status, 0);

    // The same password under another salt: the folder's own password, tried first, opens it.
    r = cli({"restore", "--data-folder", f, "--archive", path("same-password.zip")},
            {{"QUILLMERE_PASSWORD", "bäckup"}, {"QUILLMERE_BACKUP_PASSWORD", "live"}});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The key is derived afresh because the restored folder's key differs from any liveKey
    // computed earlier.
    liveKey = store::FolderProtection::unlock(f, defaultKey, QStringLiteral("live"));
    EXPECT_EQ(payees(liveKey), QStringList{QStringLiteral("Nightly Payee")});

    // A backup without a password: no question, and the folder has none afterwards.
    r = cli({"restore", "--data-folder", f, "--archive", path("plain.zip")}, live);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("has none now"))) << r.out.toStdString();
    // Restoring the unprotected backup removes the password record, and the default key opens the
    // tables again.
    EXPECT_FALSE(QFileInfo::exists(f + QStringLiteral("/folder.key")));
    EXPECT_EQ(payees(), QStringList{QStringLiteral("Nightly Payee")});

    // A damaged password record: every command says what is wrong and where the way back is;
    // a restore with the backup's password is that way.
    protect(f, QStringLiteral("bäckup"));
    {
        QFile record(f + QStringLiteral("/folder.key"));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncating the record after its iteration count damages it while the file is still
        // present.
        record.write("pbkdf2-sha256$1000$");
    }
    const auto damaged = contents();
    // Export, backup and init each refuse with exit 1 and "is damaged", and leave the damaged
    // folder unchanged.
    for (const QStringList& args : {QStringList{"data", "export", "--data-folder", f, "--out", path("x.csv")},
                                    QStringList{"backup", "--data-folder", f, "--out", path("x.zip")},
                                    QStringList{"init", "--data-folder", f}}) {
        r = cli(args, {{"QUILLMERE_PASSWORD", "bäckup"}});
        EXPECT_EQ(r.status, 1) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("is damaged"))) << r.err.toStdString();
        EXPECT_EQ(contents(), damaged);
    }
    // The plain restore command, given only the backup's password, repairs the folder without a
    // backup-password option.
    r = cli(restore, {{"QUILLMERE_PASSWORD", "bäckup"}});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(payees(store::FolderProtection::unlock(f, defaultKey, QStringLiteral("bäckup"))),
              QStringList{QStringLiteral("Nightly Payee")});
}
