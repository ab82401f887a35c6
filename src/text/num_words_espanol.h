// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/num_words_lang_driver.h"

// Spanish. Money is written in the currency of the Spanish-speaking country of the locale (the
// euro in Spain and in euro mode), with its hundredths: "Mil Doscientos Treinta y Cuatro Pesos con
// Cincuenta y Seis Centavos". A country where Spanish is no national language fails with
// "NumWords - Country Not Supported".
class TNumWordsEspanol : public TNumWordsLangDriver {
public:
    explicit TNumWordsEspanol(int CountryCode, const QString& DecimalSeparator = QStringLiteral("."));

    bool HasGender(TGender Gender) override;
    QString NumberInWords(int TheNumber, TGender Gender) override;
    QString IMoneyInWords(int Major, int Minor, bool EuroMode) override;

    // The currency of a Spanish-speaking country, by its dialling code (1809 the Dominican
    // Republic, which shares +1 with the United States and Puerto Rico).
    static CurrencyNames SpanishCurrency(int CountryCode);
};
