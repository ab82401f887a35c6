// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Validators for the boxes whose text ends up on or next to a MICR line: a keystroke that would
// put in a character the line cannot print is refused where it is typed.

#include <QString>
#include <QValidator>

namespace report::Micr {

// Routing and account numbers and MICR lines: E-13B characters only (see isE13BCharacter).
class Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The fractional number that stands above the MICR line in the ordinary font ("11-35/1210"):
// digits, blanks, dashes and slashes.
bool isFractionalCharacter(QChar c);

// Why `text` cannot be a fractional number, for a message; empty when it can.
QString fractionalProblem(const QString& text);

class FractionalValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace report::Micr
