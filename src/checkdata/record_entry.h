// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the check record dialog decides about what is typed into it: dates in the locale's short
// format, the number of checks, whether a record may be saved, and when the amount in words is
// written again.

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace checkdata::RecordEntry {

// The most checks one record may be copied into.
inline constexpr int kMostChecks = 9999;

// A date typed in the locale's short format (day, month and year in its order, any separators).
// A two-digit year is read in 1950 to 2049. Returns an invalid QDate for an empty text, and none
// for a text that is no date.
std::optional<QDate> parseDate(const QString& text, const QLocale& locale);

// The text a date box shows for `date`: the short format with a four-digit year, empty for none.
QString dateText(const QDate& date, const QLocale& locale);

// "Number of Checks" as typed: digits only, at least 1, at most kMostChecks; none for other text.
std::optional<int> numberOfChecks(const QString& text);

// Why a record with this check number and amount text cannot be saved, or an empty text.
QString checkNoProblem(const QString& checkNo);
QString amountProblem(const QString& amount, const QLocale& locale);

// What happens to the amount in words when the amount changes.
enum class WordsOnAmountChange { Keep, Write, Ask };
// `wordsByHand`: the words in the box are not the ones last written for an amount.
WordsOnAmountChange wordsOnAmountChange(bool amountChanged, bool wordsEmpty, bool wordsByHand);

} // namespace checkdata::RecordEntry
