// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/micr_validator.h"

#include "report/micr_line.h"

namespace report::Micr {

QValidator::State Validator::validate(QString& input, int&) const
{
    // Answers Invalid rather than Intermediate, so a keystroke adding a foreign character is
    // rejected where it is typed; empty input is Acceptable.
    return firstForeignCharacter(input) ? Invalid : Acceptable;
}

bool isFractionalCharacter(QChar c)
{
    // Compares against ASCII only, so digits of other scripts are refused.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') || c == QLatin1Char('-')
        || c == QLatin1Char('/');
}

QString fractionalProblem(const QString& text)
{
    // Names only the first character outside the set.
    for (const QChar c : text)
        if (!isFractionalCharacter(c))
            return QStringLiteral("The fractional number may hold only digits, blanks, \"-\" and \"/\"; %1 is not one "
                                  "of them.")
                .arg(describeCharacter(c));
    return {};
}

QValidator::State FractionalValidator::validate(QString& input, int&) const
{
    return fractionalProblem(input).isEmpty() ? Acceptable : Invalid;
}

} // namespace report::Micr
