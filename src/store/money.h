#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

namespace store {

// An amount of money in ten-thousandths, the precision of the database's
// currency column. Kept as an integer so that amounts survive storing,
// parsing and formatting without the rounding of binary floating point.
class Money {
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { Money m; m.units_ = tenThousandths; return m; }
    static constexpr Money fromWhole(qint64 whole) { return fromUnits(whole * kScale); }

    // Plain decimal text: optional sign, digits, optional point and decimals
    // ("1234.56", "-0.5", ".25", "+7."). Decimals beyond the fourth are rounded
    // half away from zero. Blanks around the text are ignored. Anything else,
    // or a value outside the column's range, gives no value.
    static std::optional<Money> parse(QStringView text);

    qint64 units() const { return units_; }
    bool isNegative() const { return units_ < 0; }

    // Whole part and the fraction in ten-thousandths, both carrying the sign.
    qint64 wholePart() const { return units_ / kScale; }
    qint64 fractionUnits() const { return units_ % kScale; }

    // Decimal text with a point, at least minDecimals and at most four
    // decimals, trailing zeros beyond minDecimals dropped: 12 -> "12.00",
    // 12.3456 -> "12.3456", -0.5 -> "-0.50".
    QString toString(int minDecimals = 2) const;

    friend constexpr Money operator+(Money a, Money b) { return fromUnits(a.units_ + b.units_); }
    friend constexpr Money operator-(Money a, Money b) { return fromUnits(a.units_ - b.units_); }
    friend constexpr Money operator-(Money a) { return fromUnits(-a.units_); }
    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    qint64 units_ = 0;
};

} // namespace store

Q_DECLARE_METATYPE(store::Money)
