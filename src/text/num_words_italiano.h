// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/num_words_lang_driver.h"

// Italian. Money in Italy, San Marino and the Vatican, and in euro mode, is written in euro
// ("MilleDueCentoTrentaQuattro Euro e CinquantaSei Centesimi"), in Switzerland in Swiss francs;
// in any other country as the whole number and the hundredths joined by " Virgola ".
class TNumWordsItaliano : public TNumWordsLangDriver {
public:
    explicit TNumWordsItaliano(int CountryCode, const QString& DecimalSeparator = QStringLiteral("."));

    bool HasGender(TGender Gender) override;
    QString NumberInWords(int TheNumber, TGender Gender) override;
    QString IMoneyInWords(int Major, int Minor, bool EuroMode) override;

private:
    static CurrencyNames ItalianCurrency(int CountryCode);
};
