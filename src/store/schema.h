// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace store {

enum class ColumnType { Key, Text, Integer, Boolean, Date, Money, Blob };

struct ColumnDef {
    QString name;
    ColumnType type;
    int width = 0;          // characters, for Key and Text columns
    bool addedByUpgrade = false; // missing from tables of the release before 2.1

    bool isText() const { return type == ColumnType::Key || type == ColumnType::Text; }
    QString sqlType() const;
};

struct IndexDef {
    QString name;
    QStringList columns;
    // Made by the upgrade when a table lacks it: tables of older folders and backups are
    // whole without it.
    bool addedByUpgrade = false;
};

struct TableDef {
    QString name;                  // also the attached schema name
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;
    bool versioned = false;        // carries user version 2.1 after the upgrade
    // A table newer than the release before 2.1: a folder without its file gets an empty one
    // when it is opened, instead of being taken for a folder with tables missing.
    bool addedByUpgrade = false;

    QString fileName() const { return name + QStringLiteral(".dat"); }
    const ColumnDef* column(const QString& name) const; // case-insensitive
    const IndexDef* index(const QString& name) const;   // case-insensitive
    QStringList columnNames(bool withUpgradeColumns = true) const;
};

// The tables of a data folder and how each one is laid out.
namespace Schema {
// User version 2.1 as SQLite keeps it: major * 65536 + minor.
inline constexpr int kUserVersion = 2 * 65536 + 1;
inline constexpr int kKeyWidth = 38;

const std::vector<TableDef>& tables();
// Case-insensitive: "Data", "CHECK" and "update" name tables too.
const TableDef* find(const QString& tableName);
const TableDef& table(const QString& tableName); // throws StoreError

// Double-quoted identifier, safe for names that are SQL words ("check").
QString quote(const QString& identifier);

} // namespace Schema

} // namespace store
