// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of a printable MICR line: which characters the E-13B set has, and where on the check
// a line may reach.
//
// Positions are counted from the check's right edge: position 1 starts 5/16 in from it and each
// position is 1/8 in wide. Positions 1 to 13 belong to the amount field that the bank of first
// deposit encodes, so a printed MICR line must stay in position 14 and up.

#include "report/page.h"

#include <QRectF>
#include <QString>

#include <algorithm>
#include <optional>

namespace report::Micr {

inline constexpr double kPitch = 0.125;                  // inches per position
inline constexpr double kFirstPositionOffset = 5.0 / 16.0;  // right edge of the check to position 1
inline constexpr int kLastBankPosition = 13;             // positions 1..13 are the bank's
// The first position of the MICR line of the default templates (where the transit field begins):
// a text of up to 30 characters stays in positions 43 to 14.
inline constexpr int kDefaultFirstPosition = 43;

// Digits, blank, and the four symbols: the letters A (transit), B (amount), C (on-us) and D (dash),
// or U+2446..U+2449. Lower-case letters are not symbols.
bool isE13BCharacter(QChar c);

// Index of the first character of `text` that is not an E-13B character, or none.
std::optional<qsizetype> firstForeignCharacter(const QString& text);

// A character for a message: "-" in quotes, or its code for an invisible one ("U+0009").
QString describeCharacter(QChar c);

// The position that a character whose left edge is `left` inches from the check's left edge
// occupies, on a check `checkWidth` inches wide; a character between two positions counts as in the
// lower one.
int positionAt(double left, double checkWidth);

// The lowest position a text of `length` characters reaches when its first character stands in
// `firstPosition`.
constexpr int lowestPosition(int length, int firstPosition) { return firstPosition - std::max(length, 1) + 1; }

// True when a line whose lowest position is `position` runs into the bank's amount field.
constexpr bool reachesBankField(int position) { return position <= kLastBankPosition; }

// What is wrong with `text` as a MICR line starting in `firstPosition`, for a message ("\"-\" (the
// 4th character) is not an E-13B MICR character"), or an empty text when it can be printed.
QString problem(const QString& text, int firstPosition = kDefaultFirstPosition);

// problem() for a MICR element's text placed in `box` (inches from the page's left edge) with
// `align` at `pointSize` (12 pt is the 1/8 in pitch) on a check `checkWidth` inches wide.
QString lineProblem(const QString& text, const QRectF& box, HAlign align, double pointSize, double checkWidth);

// The message the account boxes show when `text` holds a character outside E-13B, naming the box
// ("routing number"); empty when the text is fine.
QString boxProblem(const QString& text, const QString& boxName);

// A US routing number's check digit: weights 3, 7, 1 over its nine digits make a multiple of 10.
// Blanks and the transit symbol (A or U+2446) that users type around the number are not digits and
// are left out; what is left is checked only when it is exactly nine digits, because a number of
// another length, or one with other symbols, may well be a valid number of another country.
enum class RoutingCheck { NotChecked, Valid, Invalid };
RoutingCheck checkRoutingNumber(const QString& text);

// The question asked before going on with a routing number whose check digit is wrong ("The
// routing number 021000022 fails its check digit. Print anyway?"), or an empty text when
// checkRoutingNumber() finds nothing wrong.
QString routingQuestion(const QString& text);

// The warning shown beside a routing number box, or an empty text.
QString routingWarning(const QString& text);

} // namespace report::Micr
