// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/num_words_lang_driver.h"

#include "text/numwords_error.h"

#include <charconv>
#include <cmath>

// Holds the state every language driver shares. The constructors fill the currency names and
// gender either from a dialling-code table or from a subclass's own names, and keep the locale's
// decimal separator. EMoneyInWords turns a double into text with FormatAmount, cuts it at that
// separator, parses both halves with StrToInt, and hands the whole units and hundredths to the
// subclass's IMoneyInWords. Unsupported countries and unparsable or out-of-range amounts end in
// EConvertError.
TNumWordsLangDriver::TNumWordsLangDriver(int CountryCode, const QString& DecimalSeparator)
    : TNumWordsLangDriver(NamesForCountry(CountryCode), DecimalSeparator)
{
}

// An empty separator falls back to "." so that EMoneyInWords always has something to split on.
TNumWordsLangDriver::TNumWordsLangDriver(const CurrencyNames& Names, const QString& DecimalSeparator)
    : BigSing(Names.BigSing),
      BigPlural(Names.BigPlural),
      SmallSing(Names.SmallSing),
      SmallPlural(Names.SmallPlural),
      CurrencyGender(Names.Gender),
      FDecimalSeparator(DecimalSeparator.isEmpty() ? QStringLiteral(".") : DecimalSeparator)
{
}

TNumWordsLangDriver::~TNumWordsLangDriver() = default;

// Keys are international dialling codes, and the entry for 39 has no hundredths names. Any code
// not listed throws EConvertError, so a driver built on this table fails for that country at
// construction.
TNumWordsLangDriver::CurrencyNames TNumWordsLangDriver::NamesForCountry(int CountryCode)
{
    switch (CountryCode) {
    case 1:
    case 2:
    case 61:
    case 64:
        return {QStringLiteral("Dollar"), QStringLiteral("Dollars"), QStringLiteral("Cent"),
                QStringLiteral("Cents"), genMale};
    case 33:
        return {QStringLiteral("Franc"), QStringLiteral("Francs"), QStringLiteral("Centime"),
                QStringLiteral("Centimes"), genMale};
    case 39:
        return {QStringLiteral("Lira"), QStringLiteral("Lire"), QString(), QString(), genFemale};
    case 41:
        return {QStringLiteral("Franken"), QStringLiteral("Franken"), QStringLiteral("Rappen"),
                QStringLiteral("Rappen"), genMale};
    case 43:
        return {QStringLiteral("Schilling"), QStringLiteral("Schillinge"), QStringLiteral("Grosche"),
                QStringLiteral("Groschen"), genMale};
    case 44:
    case 353:
        return {QStringLiteral("Pound"), QStringLiteral("Pounds"), QStringLiteral("Penny"),
                QStringLiteral("Pence"), genNeuter};
    case 49:
        return {QStringLiteral("Mark"), QStringLiteral("Mark"), QStringLiteral("Pfennig"),
                QStringLiteral("Pfennige"), genMale};
    case 90:
        return {QStringLiteral("Lira"), QStringLiteral("Lira"), QStringLiteral(u"Kuruş"),
                QStringLiteral(u"Kuruş"), genMale};
    default:
        throw EConvertError(QStringLiteral("NumWords - Country Not Supported"));
    }
}

QString TNumWordsLangDriver::FormatAmount(double TheAmount, const QString& DecimalSeparator)
{
    if (std::isnan(TheAmount))
        return QStringLiteral("NAN");
    if (std::isinf(TheAmount))
        return TheAmount < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // The shortest text that reads back as the same double is what the user entered
    // (1.005 stays 1.005, not 1.00499999...), so halfway cases round as they look.
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, TheAmount, std::chars_format::fixed);
    std::string text(buf, res.ptr);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const auto dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // The fraction is padded to at least three digits so the third one can decide the rounding.
    // Digits after it are ignored, and the sign is already removed, so rounding goes away from
    // zero.
    fraction.resize(std::max<size_t>(fraction.size(), 3), '0');

    // digits holds the amount in hundredths as text: 1.005 gives "100", which rounds to "101" and
    // reads back as "1.01".
    std::string digits = whole + fraction.substr(0, 2);
    if (fraction[2] >= '5') {
        // A carry runs through trailing nines and may add a digit: 9.995 becomes "999", then
        // "1000", so the result is "10.00".
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    const std::string intPart = digits.substr(0, digits.size() - 2);
    // A negative amount that rounds to zero loses its sign, so -0.004 gives "0.00".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    QString result = (negative && !zero) ? QStringLiteral("-") : QString();
    result += QString::fromLatin1(intPart.empty() ? std::string("0") : intPart);
    result += DecimalSeparator;
    result += QString::fromLatin1(digits.substr(digits.size() - 2));
    return result;
}

int TNumWordsLangDriver::StrToInt(const QString& Text)
{
    const QByteArray latin = Text.toLatin1();
    const char* first = latin.constData();
    const char* last = first + latin.size();
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    const auto res = std::from_chars(first, last, value);
    // This rejects empty text, a lone "+", any character after the digits, and values outside int,
    // which from_chars reports as out of range. from_chars itself accepts a leading '-'.
    if (Text.isEmpty() || res.ec != std::errc() || res.ptr != last || first == last)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return value;
}

QString TNumWordsLangDriver::EMoneyInWords(double TheAmount, bool EuroMode)
{
    const QString text = FormatAmount(TheAmount, FDecimalSeparator);
    // The text is cut at the first separator. The minor part is always two unsigned digits, 00 to
    // 99, while the major part keeps the sign, and a whole part beyond int range throws in
    // StrToInt.
    const qsizetype sep = text.indexOf(FDecimalSeparator);
    const int major = StrToInt(sep < 0 ? text : text.left(sep));
    const int minor = sep < 0 ? 0 : StrToInt(text.mid(sep + FDecimalSeparator.size()));
    return IMoneyInWords(major, minor, EuroMode);
}
