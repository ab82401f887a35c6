// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/numwords.h"

#include "text/locale_info.h"
#include "text/num_words_deutch.h"
#include "text/num_words_english.h"
#include "text/num_words_espanol.h"
#include "text/num_words_francais.h"
#include "text/num_words_italiano.h"
#include "text/num_words_turkce.h"

// Routes each number and money request to one language driver, which FLanguageDriver owns. The
// driver is created on first use from the country and language of the user locale. That locale is
// the one given to the constructor or SetUserLocale, or the system user's when none was set.
// Changing the locale drops the driver so the next request rebuilds it. SelectLocale always takes
// the decimal separator from that locale, even when the country and language are passed in
// explicitly.
TNumWords GlobalNumWords;

TNumWords::TNumWords() = default;

TNumWords::TNumWords(const QLocale& UserLocale) : FUserLocale(UserLocale) {}

TNumWords::~TNumWords() = default;

void TNumWords::SetUserLocale(const QLocale& UserLocale)
{
    FUserLocale = UserLocale;
    // Dropping the driver makes the next request build one for the new locale.
    FLanguageDriver.reset();
}

text::LocaleInfo TNumWords::UserInfo() const
{
    return FUserLocale ? text::LocaleInfo::of(*FUserLocale) : text::LocaleInfo::user();
}

void TNumWords::SelectDefaultLocale()
{
    const text::LocaleInfo info = UserInfo();
    SelectLocale(info.countryCode, info.languageId);
}

void TNumWords::SelectLocale(int CountryCode, int LanguageCode)
{
    // The driver is reset first, so a constructor that throws leaves no driver and the next
    // request tries the default locale again.
    FLanguageDriver.reset();
    const text::LocaleInfo info = UserInfo();
    const QString& sep = info.decimalSeparator;
    // Each language code picks one driver class. Any other code throws EConvertError without
    // creating a driver.
    switch (LanguageCode) {
    case 7: FLanguageDriver = std::make_unique<TNumWordsDeutch>(CountryCode, sep); break;
    case 9: FLanguageDriver = std::make_unique<TNumWordsEnglish>(CountryCode, sep); break;
    case 10: FLanguageDriver = std::make_unique<TNumWordsEspanol>(CountryCode, sep); break;
    case 12: FLanguageDriver = std::make_unique<TNumWordsFrancais>(CountryCode, sep); break;
    case 16: FLanguageDriver = std::make_unique<TNumWordsItaliano>(CountryCode, sep); break;
    case 31: FLanguageDriver = std::make_unique<TNumWordsTurkce>(CountryCode, sep); break;
    default:
        // The name is the user's own language, whatever code was asked for.
        throw EConvertError(QStringLiteral("Language not supported: ") + info.nativeLanguageName);
    }
}

TNumWordsLangDriver& TNumWords::Driver()
{
    // If selecting the default locale throws, the error reaches the caller and no driver is kept,
    // so each later request tries again.
    if (!FLanguageDriver)
        SelectDefaultLocale();
    return *FLanguageDriver;
}

bool TNumWords::HasGender(TGender Gender)
{
    return Driver().HasGender(Gender);
}

QString TNumWords::Number(int TheNumber, TGender Gender)
{
    return Driver().NumberInWords(TheNumber, Gender);
}

QString TNumWords::EMoney(double TheAmount, bool EuroMode)
{
    return Driver().EMoneyInWords(TheAmount, EuroMode);
}

QString TNumWords::IMoney(int Major, int Minor, bool EuroMode)
{
    return Driver().IMoneyInWords(Major, Minor, EuroMode);
}
