// SPDX-License-Identifier: GPL-3.0-or-later
// The locale layer that stands in for the user-locale values of the amount in words.
#include "text/locale_info.h"

#include <gtest/gtest.h>

TEST(LocaleTable, CodesSeparatorAndEuroFlag)
{
    // Each row gives a Qt locale and the values LocaleInfo::of must derive from it: the numeric
    // country code, the language id, the decimal separator and whether the currency is the euro.
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        int country, languageId;
        const char* decimal;
        bool euro;
    };
    // The language id depends only on the language; for example, English is 9 in every territory.
    // The country code depends only on the territory, so Canada gives 2 in both English and
    // French. The separator follows the locale: German gives "." in Switzerland but "," in Austria
    // and Germany. The euro flag follows the territory: it is true for Ireland and false for the
    // United Kingdom.
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, 1, 9, ".", false},
        {QLocale::English, QLocale::Canada, 2, 9, ".", false},
        {QLocale::English, QLocale::Australia, 61, 9, ".", false},
        {QLocale::English, QLocale::NewZealand, 64, 9, ".", false},
        {QLocale::English, QLocale::UnitedKingdom, 44, 9, ".", false},
        {QLocale::English, QLocale::Ireland, 353, 9, ".", true},
        {QLocale::French, QLocale::France, 33, 12, ",", true},
        {QLocale::French, QLocale::Canada, 2, 12, ",", false},
        {QLocale::Italian, QLocale::Italy, 39, 16, ",", true},
        {QLocale::German, QLocale::Switzerland, 41, 7, ".", false},
        {QLocale::German, QLocale::Austria, 43, 7, ",", true},
        {QLocale::German, QLocale::Germany, 49, 7, ",", true},
        {QLocale::Turkish, QLocale::Turkey, 90, 31, ",", false},
        {QLocale::Spanish, QLocale::Spain, 34, 10, ",", true},
        {QLocale::Spanish, QLocale::Mexico, 52, 10, ".", false},
        {QLocale::Dutch, QLocale::Netherlands, 31, 0x13, ",", true},
    };
    // Each locale is built from its language and territory, and every field of the derived info is
    // compared.
    for (const auto& c : cases) {
        const QLocale locale(c.language, c.territory);
        const text::LocaleInfo info = text::LocaleInfo::of(locale);
        // The trace names the locale, for example "fr_CA", so a failing row can be identified.
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(info.countryCode, c.country);
        EXPECT_EQ(info.languageId, c.languageId);
        EXPECT_EQ(info.decimalSeparator, QString::fromLatin1(c.decimal));
        EXPECT_EQ(info.euroCurrency(), c.euro);
    }
    // nativeLanguageName is the language's own name, not its English name.
    EXPECT_EQ(text::LocaleInfo::of(QLocale(QLocale::Dutch, QLocale::Netherlands)).nativeLanguageName,
              QStringLiteral("Nederlands"));
}

TEST(LocaleTable, UnknownValuesAreZero)
{
    // A locale missing from the table gives zero codes rather than an error, so callers must treat
    // 0 as unknown.
    const text::LocaleInfo info = text::LocaleInfo::of(QLocale(QLocale::Swahili, QLocale::Kenya));
    EXPECT_EQ(info.countryCode, 0);
    EXPECT_EQ(info.languageId, 0);
}

TEST(LocaleTable, CAndPosixReadAsEnglishUnitedStates)
{
    // These are three ways of reaching the C locale: QLocale::c() and the names "C" and "POSIX".
    for (const QLocale& locale : {QLocale::c(), QLocale(QStringLiteral("C")), QLocale(QStringLiteral("POSIX"))}) {
        SCOPED_TRACE(locale.name().toStdString());
        const text::LocaleInfo info = text::LocaleInfo::of(locale);
        // The C and POSIX locales are mapped to the values of English (United States).
        EXPECT_EQ(info.countryCode, 1);
        EXPECT_EQ(info.languageId, 9);
        EXPECT_EQ(info.decimalSeparator, QStringLiteral("."));
        // The expected name comes from Qt's own en_US locale, not from a literal, so the check
        // does not depend on how Qt spells it.
        EXPECT_EQ(info.nativeLanguageName, QLocale(QLocale::English, QLocale::UnitedStates).nativeLanguageName());
        EXPECT_FALSE(info.euroCurrency());
    }
}
