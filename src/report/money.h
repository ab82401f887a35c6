#pragma once
// An amount of money as the store keeps it: a whole number of ten-thousandths.
//
// Money never passes through a binary float on its way to the page, so 0.01 stays 0.01.

#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

namespace report {

struct Money {
    static constexpr qint64 Scale = 10000;

    qint64 units = 0;  // ten-thousandths

    static Money fromUnits(qint64 units) { return Money{units}; }
    // Parses "1234.5", "-0.01", "1,234.50" (comma as thousands separator). Empty or malformed text
    // and values beyond the range give nullopt; more than four decimals are refused, not rounded.
    static std::optional<Money> parse(const QString& text);

    // Plain decimal text with at least `minDecimals` and at most four decimals, no separators.
    QString toString(int minDecimals = 2) const;

    auto operator<=>(const Money&) const = default;
};

} // namespace report

Q_DECLARE_METATYPE(report::Money)
