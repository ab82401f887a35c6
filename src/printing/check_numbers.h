// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace printing {

// How the blank-or-data page reads and writes its two numbers: the starting check number
// (`ConfigCheckNo`, empty for unnumbered checks) and the number of checks (`ConfigNoOfChecks`).
namespace CheckNumbers {
// The text as a decimal integer, blanks around it ignored; none when it does not read.
std::optional<int> readInteger(const QString& text);

// The starting number box as the page opens: "1" for an empty stored value, else the stored
// value (1 when it does not read as an integer).
QString startBoxText(const QVariant& storedCheckNo);
// The number of checks box as the page opens: empty for an empty stored value, else the
// stored value (1 when it does not read).
QString countBoxText(const QVariant& storedCount);

// The starting number box after Next: an empty (blank) text stays as it is; a text that is
// not a non-zero integer becomes "1".
QString normalizedStartText(const QString& text);
// What Next stores in `ConfigCheckNo`: null for a blank text, else the integer (1 when it
// does not read).
QVariant storedCheckNo(const QString& startText);
// The first number of blank rows: none (unnumbered) for a blank text, else as stored.
std::optional<int> blankStart(const QString& startText);
// What Next stores in `ConfigNoOfChecks` and how many blank rows it makes: an empty or
// unreadable text counts as 1.
int count(const QString& countText);

// The largest number the check number columns hold (`ConfigCheckNo`, `CheckNo`).
inline constexpr int kLargest = 2147483647;

// Why the starting number box cannot hold `text`: not digits, or beyond the largest check
// number. None for an empty text (unnumbered checks) or a number that fits.
std::optional<QString> startProblem(const QString& text);
// Why the number of checks box cannot hold `text`: not digits, zero, or more than can be
// made. None for an empty text (one check) or a count that fits.
std::optional<QString> countProblem(const QString& text);

// Above this many blank checks the page asks before it makes them.
inline constexpr int kLargeRun = 10000;
// The number of checks a count text asks for, even beyond what a check number holds (an empty
// or unreadable text asks for 1, as count() reads it).
qint64 requestedCount(const QString& countText);
// Why blank checks from these texts cannot be made: a count or a last check number beyond the
// largest check number. None when they can.
std::optional<QString> blankRunProblem(const QString& startText, const QString& countText);

} // namespace CheckNumbers

} // namespace printing
