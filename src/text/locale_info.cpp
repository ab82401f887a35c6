// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/locale_info.h"

namespace text {

bool LocaleInfo::euroCurrency() const
{
    return currencySymbol.contains(QChar(0x20AC));
}

LocaleInfo LocaleInfo::of(const QLocale& given)
{
    // The C and POSIX locales of minimal installations name no language at all; their numbers
    // already follow United States usage, so they read as English (United States).
    const QLocale locale = given.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : given;
    LocaleInfo info;
    info.countryCode = diallingCode(locale.territory());
    info.languageId = windowsLanguageId(locale.language());
    info.nativeLanguageName = locale.nativeLanguageName();
    info.decimalSeparator = locale.decimalPoint();
    info.currencySymbol = locale.currencySymbol(QLocale::CurrencySymbol);
    return info;
}

LocaleInfo LocaleInfo::user()
{
    return of(QLocale::system());
}

int LocaleInfo::diallingCode(QLocale::Territory territory)
{
    // Canada keeps the code 2 that Windows gives it, apart from the United States' 1.
    switch (territory) {
    case QLocale::UnitedStates: return 1;
    case QLocale::Canada: return 2;
    case QLocale::SouthAfrica: return 27;
    case QLocale::Netherlands: return 31;
    case QLocale::Belgium: return 32;
    case QLocale::France: return 33;
    case QLocale::Spain: return 34;
    case QLocale::Italy: return 39;
    case QLocale::Switzerland: return 41;
    case QLocale::Austria: return 43;
    case QLocale::UnitedKingdom: return 44;
    case QLocale::Denmark: return 45;
    case QLocale::Sweden: return 46;
    case QLocale::Norway: return 47;
    case QLocale::Poland: return 48;
    case QLocale::Germany: return 49;
    case QLocale::Peru: return 51;
    case QLocale::Mexico: return 52;
    case QLocale::Argentina: return 54;
    case QLocale::Brazil: return 55;
    case QLocale::Chile: return 56;
    case QLocale::Colombia: return 57;
    case QLocale::Venezuela: return 58;
    case QLocale::Australia: return 61;
    case QLocale::NewZealand: return 64;
    case QLocale::India: return 91;
    case QLocale::Turkey: return 90;
    case QLocale::Portugal: return 351;
    case QLocale::Luxembourg: return 352;
    case QLocale::Ireland: return 353;
    case QLocale::Cyprus: return 357;
    case QLocale::SanMarino: return 378;
    case QLocale::Liechtenstein: return 423;
    case QLocale::VaticanCity: return 379;
    // The other countries with Spanish as a national language. Puerto Rico shares +1 with the
    // United States and its dollar; the Dominican Republic shares +1 too but not the currency, so
    // it takes its first area code.
    case QLocale::PuertoRico: return 1;
    case QLocale::DominicanRepublic: return 1809;
    case QLocale::Cuba: return 53;
    case QLocale::EquatorialGuinea: return 240;
    case QLocale::Guatemala: return 502;
    case QLocale::ElSalvador: return 503;
    case QLocale::Honduras: return 504;
    case QLocale::Nicaragua: return 505;
    case QLocale::CostaRica: return 506;
    case QLocale::Panama: return 507;
    case QLocale::Bolivia: return 591;
    case QLocale::Ecuador: return 593;
    case QLocale::Paraguay: return 595;
    case QLocale::Uruguay: return 598;
    default: return 0;
    }
}

int LocaleInfo::windowsLanguageId(QLocale::Language language)
{
    switch (language) {
    case QLocale::Arabic: return 0x01;
    case QLocale::Chinese: return 0x04;
    case QLocale::Czech: return 0x05;
    case QLocale::Danish: return 0x06;
    case QLocale::German: return 0x07;
    case QLocale::Greek: return 0x08;
    case QLocale::English: return 0x09;
    case QLocale::Spanish: return 0x0A;
    case QLocale::Finnish: return 0x0B;
    case QLocale::French: return 0x0C;
    case QLocale::Hungarian: return 0x0E;
    case QLocale::Italian: return 0x10;
    case QLocale::Japanese: return 0x11;
    case QLocale::Dutch: return 0x13;
    case QLocale::NorwegianBokmal: return 0x14;
    case QLocale::Polish: return 0x15;
    case QLocale::Portuguese: return 0x16;
    case QLocale::Russian: return 0x19;
    case QLocale::Swedish: return 0x1D;
    case QLocale::Turkish: return 0x1F;
    default: return 0;
    }
}

} // namespace text
