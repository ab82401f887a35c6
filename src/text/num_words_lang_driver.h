// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of the amount-in-words language drivers: currency names of the user's country and
// the conversion of a double amount into whole units and hundredths.

#include <QString>

enum TGender { genMale, genFemale, genNeuter };

class TNumWordsLangDriver {
public:
    // Fills the currency names from the country's international dialling code. Countries
    // without a currency table fail with EConvertError. DecimalSeparator is the user
    // locale's, used to split the formatted amount.
    explicit TNumWordsLangDriver(int CountryCode, const QString& DecimalSeparator = QStringLiteral("."));
    virtual ~TNumWordsLangDriver();

    TNumWordsLangDriver(const TNumWordsLangDriver&) = delete;
    TNumWordsLangDriver& operator=(const TNumWordsLangDriver&) = delete;

    virtual bool HasGender(TGender Gender) = 0;
    virtual QString NumberInWords(int TheNumber, TGender Gender) = 0;
    virtual QString IMoneyInWords(int Major, int Minor, bool EuroMode) = 0;

    QString EMoneyInWords(double TheAmount, bool EuroMode);

    // TheAmount with exactly two decimals, rounded half away from zero on the shortest
    // decimal text of the double (what the user typed), no grouping, "-" for negatives.
    static QString FormatAmount(double TheAmount, const QString& DecimalSeparator);
    // Whole text as a signed 32-bit integer, or EConvertError.
    static int StrToInt(const QString& Text);

    const QString BigSing;
    const QString BigPlural;
    const QString SmallSing;
    const QString SmallPlural;
    const TGender CurrencyGender;

protected:
    struct CurrencyNames {
        QString BigSing, BigPlural, SmallSing, SmallPlural;
        TGender Gender;
    };
    // For a driver with currency names of its own.
    TNumWordsLangDriver(const CurrencyNames& Names, const QString& DecimalSeparator);

private:
    static CurrencyNames NamesForCountry(int CountryCode);

    const QString FDecimalSeparator;
};
