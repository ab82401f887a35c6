#pragma once
// A fresh data folder with its tables open, and short ways to fill it.

#include "store/data_folder.h"
#include "store/database.h"
#include "store/statement.h"
#include "store/table_rows.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>

class CheckDataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store::DataFolder::create(dir.path(), key);
        db.open(dir.path(), key);
    }

    void addData(const QString& id, QVariantMap values = {})
    {
        values.insert(QStringLiteral("DataID"), id);
        store::TableRows::insert(db, QStringLiteral("data"), values);
    }

    QTemporaryDir dir;
    const QString key = QStringLiteral("test-key");
    store::Database db;
};
