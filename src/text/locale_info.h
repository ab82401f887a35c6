// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user-locale values that the amount in words and the euro flag need, in the numbering
// the rest of the program expects: the country as its international dialling code and the
// language as its Windows primary language id.

#include <QLocale>
#include <QString>

namespace text {

struct LocaleInfo {
    int countryCode = 0;  // international dialling code (1 United States, 2 Canada, 49 Germany); 0 unknown
    int languageId = 0;   // Windows primary language id (9 English, 7 German); 0 unknown
    QString nativeLanguageName;
    QString decimalSeparator;
    QString currencySymbol;

    // True when the currency symbol contains the euro sign.
    bool euroCurrency() const;

    static LocaleInfo of(const QLocale& locale);
    // The user's current locale (QLocale::system()).
    static LocaleInfo user();

    static int diallingCode(QLocale::Territory territory);
    static int windowsLanguageId(QLocale::Language language);
};

} // namespace text
