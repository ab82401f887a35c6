// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of quillmere-cli opens a data folder as the program does at its start: an older
// release's folder prints, and a restore that a crash stopped is finished before a command reads
// or writes anything.

#include "store/data_folder.h"
#include "store/database.h"
#include "store/folder_key.h"
#include "store/folder_protection.h"
#include "store/restore_journal.h"
#include "store/statement.h"
#include "store/table_key.h"
#include "store/table_password.h"
#include "store/table_rows.h"
#include "support/release_key_iterations.h"
#include "text/money.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary directory; the data folder is its "data" subfolder, and cli()
// points HOME and XDG_CONFIG_HOME into it so that no settings of the user running the tests reach
// the tool.
class CliFolderSession : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString folder() const { return path("data"); }
    // The raw key of the default table password. Tables that DataFolder::create made with that
    // password open with it, and column() uses it unless a test passes the key of a changed
    // password.
    static QByteArray defaultKey() { return store::TableKey::rawKey(store::defaultTablePassword()); }

    // Each call opens its own Database and closes it at scope end, so the row is written before a
    // later rename or a CLI process touches the file.
    void insert(const QString& at, const char* table, const QVariantMap& row) const
    {
        store::Database db;
        db.openWithRawKey(at, defaultKey());
        store::TableRows::insert(db, QString::fromLatin1(table), row);
    }

    // The table name is double-quoted as an identifier, but the column name is spliced in bare, so
    // it may be an expression such as COUNT(*); ordering by it makes lists compare equal whatever
    // the insertion order.
    QStringList column(const char* table, const char* name, const QByteArray& rawKey = defaultKey()) const
    {
        store::Database db;
        db.openWithRawKey(folder(), rawKey);
        QStringList values;
        store::Statement q = db.prepare(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY %1").arg(QLatin1String(name), QLatin1String(table)));
        while (q.next())
            values << q.columnText(0);
        return values;
    }

    // status is the exit code; out and err are stdout and stderr decoded as UTF-8.
    struct Result {
        int status;
        QString out, err;
    };

    Result cli(const QStringList& args, const QMap<QString, QString>& extraEnv = {}) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password variables are dropped from the inherited environment so that only what a
        // case passes in extraEnv reaches the tool; a value left set in the shell running the
        // tests would otherwise change which key a command uses.
        for (const char* name : {"QUILLMERE_PASSWORD", "QUILLMERE_NEW_PASSWORD", "QUILLMERE_BACKUP_PASSWORD"})
            env.remove(QString::fromLatin1(name));
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        // These are set after extraEnv, so a case cannot override them; LC_ALL fixes the locale so
        // output does not depend on the machine.
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli/quillmere-cli"), args);
        // On a timeout the expectation fails but the result is still returned with whatever exit
        // code and output were read.
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // A folder whose restore a crash stopped before its fourth rename: the old data and payee
    // tables moved aside, the restored data table moved in, the restored payee table still staged.
    void interruptedRestore() const
    {
        // The live folder, with an "OLD" row in data and in payee.
        store::DataFolder::create(folder(), store::defaultTablePassword());
        insert(folder(), "data", {{QStringLiteral("DataID"), QStringLiteral("OLD")}});
        insert(folder(), "payee", {{QStringLiteral("PayeeID"), QStringLiteral("OLD")}});
        // A second folder at the restore's staging path holds the tables the restore brings in,
        // each with a "RESTORED" row.
        const QString staging = store::RestoreJournal::stagingDir(folder());
        store::DataFolder::create(staging, store::defaultTablePassword(), store::SchemaVersion::Current, false);
        insert(staging, "data", {{QStringLiteral("DataID"), QStringLiteral("RESTORED")}});
        insert(staging, "payee", {{QStringLiteral("PayeeID"), QStringLiteral("RESTORED")}});
        const QDir work(store::RestoreJournal::workDir(folder()));
        ASSERT_TRUE(work.mkpath(QStringLiteral("old")));
        QFile journal(work.filePath(QStringLiteral("journal")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        // A header line, then one line per table: the file name, a tab, and where its old copy
        // goes below the work folder.
        journal.write("quillmere restore 1\ndata.dat\told\npayee.dat\told\n");
        journal.close();
        const QDir data(folder());
        // Three of the restore's renames in order: old data out, restored data in, old payee out.
        // The restored payee.dat stays staged, so the live folder has no payee.dat until the
        // journal is replayed.
        ASSERT_TRUE(QFile::rename(data.filePath(QStringLiteral("data.dat")), work.filePath(QStringLiteral("old/data.dat"))));
        ASSERT_TRUE(QFile::rename(QDir(staging).filePath(QStringLiteral("data.dat")), data.filePath(QStringLiteral("data.dat"))));
        ASSERT_TRUE(QFile::rename(data.filePath(QStringLiteral("payee.dat")), work.filePath(QStringLiteral("old/payee.dat"))));
    }

    QTemporaryDir dir;
};

} // namespace

// The release before the upgrade columns: the command line upgrades the folder as the window
// does, and prints its checks.
TEST_F(CliFolderSession, AnOlderReleasesFolderPrints)
{
    // A folder at the Release20 schema with one template, one config pointing at it by ID, and one
    // data row marked to print.
    store::DataFolder::create(folder(), store::defaultTablePassword(), store::SchemaVersion::Release20);
    QFile definition(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/blank_stock_check_on_top.json"));
    ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
    const QString templateId = QStringLiteral("1B0FFBABE2C648DABE88F06B7F8609C7");
    insert(folder(), "template", {{QStringLiteral("TemplateID"), templateId},
                                  {QStringLiteral("TemplateName"), QStringLiteral("Voucher")},
                                  {QStringLiteral("Template"), definition.readAll()}});
    insert(folder(), "config", {{QStringLiteral("ConfigID"), QStringLiteral("C1")},
                                {QStringLiteral("ConfigTemplateID"), templateId},
                                {QStringLiteral("ConfigRoutingNumber"), QStringLiteral("A021000021A")},
                                {QStringLiteral("ConfigAccountNumber"), QStringLiteral("123456C")}});
    insert(folder(), "data", {{QStringLiteral("DataID"), QStringLiteral("D1")},
                              {QStringLiteral("Print"), true},
                              {QStringLiteral("CheckNo"), 4711},
                              {QStringLiteral("CheckDate"), QDate(2024, 3, 5)},
                              {QStringLiteral("Amount"), QVariant::fromValue(text::Money::fromUnits(125000))},
                              {QStringLiteral("AmountInWords"), QStringLiteral("Twelve Dollars and Fifty Cents")},
                              {QStringLiteral("PayeeCalc4"), QStringLiteral("Older Payee")}});

    // Two runs: printing the data rows, and printing two blank checks numbered from 5001. Each
    // must exit 0 and write a file starting with the PDF header.
    for (const QStringList& how : {QStringList{QStringLiteral("--data")},
                                   QStringList{QStringLiteral("--blank"), QStringLiteral("--start"), QStringLiteral("5001"),
                                               QStringLiteral("--count"), QStringLiteral("2")}}) {
        SCOPED_TRACE(how.join(u' ').toStdString());
        const QString out = path("checks.pdf");
        // The previous run's PDF is removed so a stale file cannot pass the checks.
        QFile::remove(out);
        const Result r = cli(QStringList{QStringLiteral("print"), QStringLiteral("--data-folder"), folder()} + how
                             + QStringList{QStringLiteral("--out"), out});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QFile pdf(out);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5) == "%PDF-");
        // The text is checked only for --data, the run that prints the data row, and only where
        // pdftotext is installed; otherwise the header check stands alone.
        if (how.first() == QLatin1String("--data") && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
            ASSERT_TRUE(text.waitForFinished(60000));
            EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Older Payee")));
        }
    }
    // COUNT(*) read through column() comes back as the text "1": after both runs the setting table
    // holds exactly one row.
    EXPECT_EQ(column("setting", "COUNT(*)"), QStringList{QStringLiteral("1")});
}

// Whatever command comes first after the crash finishes the restore before it works, so that what
// it writes lands in the restored tables and nothing of it is lost afterwards.
TEST_F(CliFolderSession, AnInterruptedRestoreIsFinishedBeforeAnyCommandWorks)
{
    // 100 rows with CheckNo 1 to 100, so after the import data holds 100 + 1 = 101 records, the
    // restored one included.
    QByteArray csv = "CheckNo,Payee1\n";
    for (int i = 1; i <= 100; ++i)
        csv += QByteArray::number(i) + ",Payee " + QByteArray::number(i) + "\n";
    QFile file(path("records.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();

    const QString f = folder();
    const struct {
        const char* name;
        QList<QStringList> commands; // run in turn; the first finds the interrupted restore
        QMap<QString, QString> env;
        int records;                 // in `data` afterwards, the restored one included
    } cases[] = {
        {"data import, then backup",
         {{"data", "import", "--data-folder", f, "--file", path("records.csv")},
          {"backup", "--data-folder", f, "--out", path("after-import.zip")}},
         {},
         101},
        {"password --set", {{"password", "--data-folder", f, "--set"}}, {{"QUILLMERE_NEW_PASSWORD", "n3w"}}, 1},
        {"backup", {{"backup", "--data-folder", f, "--out", path("backup.zip")}}, {}, 1},
        {"data export", {{"data", "export", "--data-folder", f, "--out", path("export.csv")}}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh interrupted folder, since the previous case finished its
        // restore.
        QDir(f).removeRecursively();
        interruptedRestore();
        // A failed ASSERT inside interruptedRestore() returns only from that helper; this stops
        // the test as well.
        if (HasFatalFailure())
            return;
        for (int i = 0; i < c.commands.size(); ++i) {
            const Result r = cli(c.commands[i], c.env);
            ASSERT_EQ(r.status, 0) << r.err.toStdString();
            // Only the first command reports "completed" on stderr: it finishes the restore, and
            // later commands find no journal.
            EXPECT_EQ(r.err.contains(QStringLiteral("completed")), i == 0) << r.err.toStdString();
        }
        // The work folder, with its journal and the old tables, is gone once the restore finishes.
        EXPECT_FALSE(QFileInfo::exists(store::RestoreJournal::workDir(f)));

        // After password --set the folder has a key record, and the key comes from it with the new
        // password "n3w"; otherwise the default key still opens every table.
        QByteArray key = defaultKey();
        if (const auto record = store::FolderProtection::keyRecord(f))
            key = *store::FolderProtection::keyFor(*record, QStringLiteral("n3w"));
        // Every table under one key, the restored tables in place, and every record kept.
        EXPECT_TRUE(store::FolderProtection::tablesOpenWith(f, key));
        // A RESTORED payee shows the staged table was moved in; a missing OLD id in data shows the
        // moved-aside table did not come back.
        EXPECT_EQ(column("payee", "PayeeID", key), QStringList{QStringLiteral("RESTORED")});
        const QStringList ids = column("data", "DataID", key);
        EXPECT_EQ(ids.size(), c.records);
        EXPECT_TRUE(ids.contains(QStringLiteral("RESTORED")));
        EXPECT_FALSE(ids.contains(QStringLiteral("OLD")));
    }
}
