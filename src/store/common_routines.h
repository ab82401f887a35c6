// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace store {

class Database;

// A new key: a random GUID as its 32 upper-case hexadecimal digits, without
// braces or dashes.
QString NewKeyText();

// One more than the highest check number in `data`; 1 when there is none.
// Throws StoreError.
int NextCheckNo(Database& db);

// The digits and points of the text, in their order: "$1,234.56" -> "1234.56".
QString KeepDigitsAndPoint(const QString& text);

} // namespace store
