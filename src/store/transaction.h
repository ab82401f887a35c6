// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace store {

class Database;

// Rolls back what was written unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool open_ = true;
};

} // namespace store
