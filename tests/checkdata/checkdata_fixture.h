// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh data folder with its tables open, and short ways to fill it.

#include "store/statement.h"
#include "store/table_rows.h"
#include "support/data_folder_test.h"

#include <QVariantMap>

class CheckDataFixture : public testsupport::DataFolderTest {
protected:
    void addData(const QString& id, QVariantMap values = {})
    {
        values.insert(QStringLiteral("DataID"), id);
        store::TableRows::insert(db, QStringLiteral("data"), values);
    }
};
