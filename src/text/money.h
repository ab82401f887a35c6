// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace text {

// An amount of money in ten-thousandths, the precision of the database's
// currency column. Kept as an integer so that amounts survive storing,
// parsing and formatting without the rounding of binary floating point.
//
// Two parsers on purpose: text written by a program (files, stored values)
// always uses a plain "." decimal, while what a user types follows the
// user's locale. Mixing them up turns "1.234" into one thousand in one
// place and into one point two in another.
class Money {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { Money m; m.units_ = tenThousandths; return m; }
    static constexpr Money fromWhole(qint64 whole) { return fromUnits(whole * kScale); }

    // Plain decimal text: optional sign, digits, optional "." and decimals
    // ("1234.56", "-0.5", ".25", "+7."). Blanks around the text are ignored.
    // Decimals beyond the fourth must be zeros: an amount is never rounded
    // behind the user's back. Anything else, or a value outside the range,
    // gives no value.
    static std::optional<Money> parse(QStringView text);

    // What a user types: the locale's decimal separator, its group separator
    // between digits of the whole part (groups after the first of two or
    // three digits, the last of three, so that "12.50" is refused where "." groups),
    // the locale's currency sign or code and blanks anywhere ignored, a
    // leading or trailing minus, or parentheses around the amount, make it
    // negative. Garbage, or more than four significant
    // decimals, gives no value.
    static std::optional<Money> parseLocale(QStringView text, const QLocale& locale);

    constexpr qint64 units() const { return units_; }
    constexpr bool isNegative() const { return units_ < 0; }
    constexpr bool isZero() const { return units_ == 0; }

    // Whole part and the fraction in ten-thousandths, both carrying the sign.
    constexpr qint64 wholePart() const { return units_ / kScale; }
    constexpr qint64 fractionUnits() const { return units_ % kScale; }

    // For services that take a floating-point amount; exact up to about
    // a hundred billion.
    double toDouble() const { return double(units_) / double(kScale); }

    // Decimal text with a point, at least minDecimals and at most four
    // decimals, trailing zeros beyond minDecimals dropped: 12 -> "12.00",
    // 12.3456 -> "12.3456", -0.5 -> "-0.50".
    QString toString(int minDecimals = 2) const;

    // The shortest decimal text: "12.5", "100", "-3.25"; no grouping, no sign
    // of currency, the given decimal separator.
    QString toShortString(QStringView decimalPoint = u".") const;

    // The locale's digits, grouping and decimal separator, at least
    // minDecimals decimals: "1,234.50" in English, "1.234,50" in German.
    QString toLocaleString(const QLocale& locale, int minDecimals = 2) const;

    // The locale's currency form: "$1,234.50", "1.234,50 €", "-$0.50".
    // Decimals beyond the second are shown when they are not zero.
    QString toCurrencyString(const QLocale& locale) const;

    friend constexpr Money operator+(Money a, Money b) { return fromUnits(a.units_ + b.units_); }
    friend constexpr Money operator-(Money a, Money b) { return fromUnits(a.units_ - b.units_); }
    friend constexpr Money operator-(Money a) { return fromUnits(-a.units_); }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    qint64 units_ = 0;
};

} // namespace text

Q_DECLARE_METATYPE(text::Money)
