// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/transaction.h"

#include "store/database.h"

namespace store {

Transaction::Transaction(Database& db) : db_(db)
{
    db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        db_.exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // The engine already rolled back (for example after a full disk).
    }
}

void Transaction::commit()
{
    db_.exec(QStringLiteral("COMMIT"));
    open_ = false;
}

} // namespace store
