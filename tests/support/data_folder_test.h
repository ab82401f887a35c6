// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test over a fresh data folder of empty tables, open as db, in a temporary folder that goes
// away with the test.

#include "store/data_folder.h"
#include "store/common_routines.h"
#include "store/database.h"
#include "store/table_rows.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace testsupport {

// Gives the folder open as db the rows that the program's first opening of a folder adds (one
// `setting` and one `config` row) where they are missing, so that a test of what a command or a
// page refuses sees no change that the opening itself makes.
inline void addStartRows(store::Database& db)
{
    if (store::TableRows::count(db, QStringLiteral("setting")) == 0)
        store::TableRows::insert(db, QStringLiteral("setting"), {{QStringLiteral("SettingID"), store::NewKeyText()}});
    if (store::TableRows::count(db, QStringLiteral("config")) == 0)
        store::TableRows::insert(db, QStringLiteral("config"), {{QStringLiteral("ConfigID"), store::NewKeyText()},
                                                                {QStringLiteral("ConfigBlank"), false}});
}

class DataFolderTest : public ::testing::Test {
protected:
    // key is the table password. subfolder puts the data folder below the temporary folder, for
    // tests that keep other files (archives, CSV files) beside it.
    explicit DataFolderTest(QString key = QStringLiteral("test-key"), QString subfolder = {})
        : key(std::move(key)), subfolder_(std::move(subfolder))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store::DataFolder::create(folder(), key, version());
        if (opensDatabase())
            db.open(folder(), key);
    }

    // The tables' schema; an older release's for tests of the upgrade.
    virtual store::SchemaVersion version() const { return store::SchemaVersion::Current; }
    // False for tests that hand the folder to other code (a restore, a re-keying, another process)
    // exactly as it was made: opening it adds the engine's own file to it.
    virtual bool opensDatabase() const { return true; }

    QString folder() const { return subfolder_.isEmpty() ? dir.path() : dir.filePath(subfolder_); }

    QTemporaryDir dir;
    const QString key;
    store::Database db;

private:
    QString subfolder_;
};

} // namespace testsupport
