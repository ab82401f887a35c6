// SPDX-License-Identifier: GPL-3.0-or-later
// Amount in words: one table per language for numbers and for money, then the front's
// choice of driver from the locale and its errors.
#include "text/numwords.h"

#include "text/locale_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

namespace {

// These language ids match the ids that LocaleInfo::of gives for these languages in the locale
// table test.
constexpr int kEnglish = 9, kGerman = 7, kSpanish = 10, kFrench = 12, kItalian = 16, kTurkish = 31;

struct NumberCase {
    int value;
    const char16_t* words;
};

// country is the numeric country code in the form LocaleInfo uses, for example 1 for the United
// States or 49 for Germany. euro asks for euro wording regardless of the country.
struct MoneyCase {
    double amount;
    int country;
    bool euro;
    const char16_t* words;
};

// A front that knows its locale, with the driver chosen explicitly.
class Words {
public:
    // The front is built on en_US and then overridden by SelectLocale. This lets a test pair any
    // country code with any language driver, such as Italian words for country 1.
    Words(int country, int language) : front(QLocale(QLocale::English, QLocale::UnitedStates))
    {
        front.SelectLocale(country, language);
    }
    TNumWords front;
};

// One front serves every case, and every number is spelled with the male gender.
void CheckNumbers(int country, int language, std::initializer_list<NumberCase> cases)
{
    Words w(country, language);
    for (const auto& c : cases)
        EXPECT_EQ(w.front.Number(c.value, genMale), QString::fromUtf16(c.words)) << c.value;
}

// Each case gets its own front because the country code changes from row to row.
void CheckMoney(int language, std::initializer_list<MoneyCase> cases)
{
    for (const auto& c : cases) {
        Words w(c.country, language);
        EXPECT_EQ(w.front.EMoney(c.amount, c.euro), QString::fromUtf16(c.words))
            << c.amount << " country " << c.country << (c.euro ? " euro" : "");
    }
}

// Error is the exception type the call must throw. If the call returns normally, ADD_FAILURE
// records that. An exception of another type is not caught and fails the test on its own.
template <typename Error>
void ExpectError(const std::function<void()>& call, const QString& message)
{
    try {
        call();
        ADD_FAILURE() << "no error, expected " << message.toStdString();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), message);
    }
}

} // namespace

// English spells 0 as an empty string. A comma follows each hundreds group, so 101 becomes "One
// Hundred, One". A negative number gets the prefix "Minus".
TEST(EnglishWords, Numbers)
{
    CheckNumbers(1, kEnglish,
                 {{0, u""},
                  {1, u"One"},
                  {10, u"Ten"},
                  {15, u"Fifteen"},
                  {21, u"Twenty One"},
                  {100, u"One Hundred"},
                  {101, u"One Hundred, One"},
                  {110, u"One Hundred, Ten"},
                  {1000, u"One Thousand"},
                  {1001, u"One Thousand, One"},
                  {1100, u"One Thousand, One Hundred"},
                  {12345, u"Twelve Thousand, Three Hundred, Forty Five"},
                  {100001, u"One Hundred Thousand, One"},
                  {1000001, u"One Million, One"},
                  {1001000, u"One Million, One Thousand"},
                  {-7, u"Minus Seven"},
                  {999999999, u"Nine Hundred, Ninety Nine Million, Nine Hundred, Ninety Nine Thousand, "
                              u"Nine Hundred, Ninety Nine"}});
}

// 0 gives "no Dollars", and an amount with no cents ends in "only". Only exactly 1 uses the
// singular "Dollar". Country 44 switches to Pound and Penny, and country 41 to Franken and Rappen.
// The euro flag turns country 1 into Euros. Country 39 has no English cent word, so "Five " keeps
// its trailing space. For -0.5 the whole part is zero, so no "Minus" appears.
TEST(EnglishWords, Money)
{
    CheckMoney(kEnglish,
               {{0.00, 1, false, u"no Dollars only"},
                {0.01, 1, false, u"no Dollars and One Cent"},
                {1.00, 1, false, u"One Dollar only"},
                {1.01, 1, false, u"One Dollar and One Cent"},
                {2.00, 1, false, u"Two Dollars only"},
                {100.00, 1, false, u"One Hundred Dollars only"},
                {21.21, 1, false, u"Twenty One Dollars and Twenty One Cents"},
                {1234.56, 1, false, u"One Thousand, Two Hundred, Thirty Four Dollars and Fifty Six Cents"},
                {1234567.89, 1, false,
                 u"One Million, Two Hundred, Thirty Four Thousand, Five Hundred, Sixty Seven Dollars and Eighty "
                 u"Nine Cents"},
                {999999999.99, 1, false,
                 u"Nine Hundred, Ninety Nine Million, Nine Hundred, Ninety Nine Thousand, Nine Hundred, Ninety "
                 u"Nine Dollars and Ninety Nine Cents"},
                {-5.25, 1, false, u"Minus Five Dollars and Twenty Five Cents"},
                {-1.00, 1, false, u"Minus One Dollars only"},
                {-0.5, 1, false, u"no Dollars and Fifty Cents"},
                {1.01, 44, false, u"One Pound and One Penny"},
                {3.02, 41, false, u"Three Franken and Two Rappen"},
                {2.00, 1, true, u"Two Euros only"},
                {1.01, 1, true, u"One Euro and One Cent"},
                {5.05, 39, false, u"Five Lire and Five "}});
}

// 999,999,999 is the largest value English can spell. INT_MIN is refused with the same message
// because its magnitude is greater. EMoney applies the same limit to its whole part.
TEST(EnglishWords, RangeErrors)
{
    Words w(1, kEnglish);
    const QString limit = QStringLiteral("Can't express more than 999,999,999 in words");
    ExpectError<EGeneralError>([&] { w.front.Number(1000000000, genMale); }, limit);
    ExpectError<EGeneralError>([&] { w.front.Number(INT_MIN, genMale); }, limit);
    ExpectError<EGeneralError>([&] { w.front.EMoney(1000000000.00, false); }, limit);
}

// Capitalisation varies by word: 0 is "null" and 1 is "eins", while the tens are capitalised.
// 1,000,000 is "eineMillion" and 2,000,000 "ZweiMillionen". INT_MIN is spelled in full, so German
// has no 999,999,999 limit.
TEST(GermanWords, Numbers)
{
    CheckNumbers(49, kGerman,
                 {{0, u"null"},
                  {1, u"eins"},
                  {6, u"sechs"},
                  {16, u"Sechzehn"},
                  {17, u"Siebzehn"},
                  {18, u"AchtZehn"},
                  {21, u"EinundZwanzig"},
                  {26, u"sechsundZwanzig"},
                  {30, u"Dreissig"},
                  {99, u"NeunundNeunzig"},
                  {100, u"EinHundert"},
                  {101, u"EinHundertEin"},
                  {1234, u"EinTausendZweiHundertVierundDreissig"},
                  {1000000, u"eineMillion"},
                  {1000001, u"eineMillionEin"},
                  {2000000, u"ZweiMillionen"},
                  {123456789, u"EinHundertDreiundZwanzigMillionenVierHundertsechsundFünfzigTausendSiebenHundert"
                              u"NeunundAchtzig"},
                  {-5, u"minus Fünf"},
                  {-1, u"minus eins"},
                  {INT_MIN, u"minus ZweiTausendEinHundertSiebenundVierzigMillionenVierHundertDreiundAchtzig"
                            u"TausendsechsHundertAchtundVierzig"}});
}

// The euro flag picks Euro and Cent over Mark and Pfennig. An amount of cents alone names the cent
// unit. When there is a whole part, the cents follow as a bare number with no unit, as in "Zwei
// Mark eins". Exactly 1 gives "eine". Country 43 gives Schillinge.
TEST(GermanWords, Money)
{
    CheckMoney(kGerman,
               {{0.00, 49, false, u"null Mark"},         {0.00, 49, true, u"null Euro"},
                {0.01, 49, false, u"ein Pfennig"},       {0.01, 49, true, u"ein Cent"},
                {0.50, 49, false, u"Fünfzig Pfennige"}, {0.50, 49, true, u"Fünfzig Cents"},
                {1.00, 49, false, u"eine Mark"},         {1.00, 49, true, u"eine Euro"},
                {1.50, 49, false, u"eine Mark Fünfzig"}, {1.50, 49, true, u"eine Euro Fünfzig"},
                {2.00, 49, false, u"Zwei Mark"},         {2.00, 49, true, u"Zwei Euros"},
                {2.01, 49, false, u"Zwei Mark eins"},    {2.01, 49, true, u"Zwei Euros eins"},
                {-1.00, 49, false, u"minus eine Mark"},  {-1.00, 49, true, u"minus eine Euro"},
                {1234.56, 49, false, u"EinTausendZweiHundertVierundDreissig Mark sechsundFünfzig"},
                {1234.56, 49, true, u"EinTausendZweiHundertVierundDreissig Euros sechsundFünfzig"},
                {2.00, 43, false, u"Zwei Schillinge"}});
}

// French uses "et" in 21 and 71. "Quatre-Vingts" and "Cents" keep their final s only when nothing
// follows them, so 80 ends in "s" but 81 does not, and 200 does while 201 does not. "Mille" never
// takes a plural. A negative number is spelled as its magnitude with no sign word, including
// INT_MIN, whose magnitude is 2147483648.
TEST(FrenchWords, Numbers)
{
    CheckNumbers(33, kFrench,
                 {{0, u"Zéro"},
                  {5, u"Cinq"},
                  {17, u"Dix-Sept"},
                  {21, u"Vingt et Un"},
                  {22, u"Vingt-Deux"},
                  {70, u"Soixante-Dix"},
                  {71, u"Soixante et Onze"},
                  {77, u"Soixante-Dix-Sept"},
                  {80, u"Quatre-Vingts"},
                  {81, u"Quatre-Vingt-Un"},
                  {91, u"Quatre-Vingt-Onze"},
                  {100, u"Cent"},
                  {101, u"Cent Un"},
                  {180, u"Cent Quatre-Vingts"},
                  {200, u"Deux Cents"},
                  {201, u"Deux Cent Un"},
                  {1000, u"Mille"},
                  {1001, u"Mille Un"},
                  {1999, u"Mille Neuf Cent Quatre-Vingt-Dix-Neuf"},
                  {21000, u"Vingt et Un Mille"},
                  {80000, u"Quatre-Vingts Mille"},
                  {101000, u"Cent Un Mille"},
                  {200000, u"Deux Cent Mille"},
                  {1000000, u"Un Million"},
                  {2000000, u"Deux Millions"},
                  {101000000, u"Cent Un Millions"},
                  {200000000, u"Deux Cent Millions"},
                  {2000000000, u"Deux Milliards"},
                  {2147483647, u"Deux Milliards Cent Quarante-Sept Millions Quatre Cent Quatre-Vingt-Trois Mille "
                               u"Six Cent Quarante-Sept"},
                  {-123, u"Cent Vingt-Trois"},
                  {-5, u"Cinq"},
                  {INT_MIN, u"Deux Milliards Cent Quarante-Sept Millions Quatre Cent Quatre-Vingt-Trois Mille "
                            u"Six Cent Quarante-Huit"}});
}

// The euro flag chooses Euro and Cent over Franc and Centime, and "et" joins the whole part to the
// cents. Exactly 1 is singular. For -1 the sign is dropped and the plural form is used.
TEST(FrenchWords, Money)
{
    CheckMoney(kFrench,
               {{0.00, 33, false, u"Zéro Francs"},
                {0.00, 33, true, u"Zéro Euros"},
                {1.00, 33, false, u"Un Franc"},
                {1.00, 33, true, u"Un Euro"},
                {1.50, 33, false, u"Un Franc et Cinquante Centimes"},
                {1.50, 33, true, u"Un Euro et Cinquante Cents"},
                {21.01, 33, false, u"Vingt et Un Francs et Un Centime"},
                {21.01, 33, true, u"Vingt et Un Euros et Un Cent"},
                {1234.56, 33, false, u"Mille Deux Cent Trente-Quatre Francs et Cinquante-Six Centimes"},
                {1234.56, 33, true, u"Mille Deux Cent Trente-Quatre Euros et Cinquante-Six Cents"},
                {-1.00, 33, false, u"Un Francs"},
                {-1.00, 33, true, u"Un Euros"}});
}

// Italian drops the final vowel of the tens and of "Cento" before "Uno" and "Otto", as in
// "VentUno" and "CentOtto", but keeps it in "CentoDiciotto". 1000 is "Mille" but thousands above
// one use "mila". Italian spells 1,000,000,000 and INT_MIN, prefixing negatives with "Meno".
TEST(ItalianWords, Numbers)
{
    CheckNumbers(39, kItalian,
                 {{0, u"Zero"},
                  {20, u"Venti"},
                  {21, u"VentUno"},
                  {23, u"VentiTre"},
                  {28, u"VentOtto"},
                  {81, u"OttantUno"},
                  {99, u"NovantaNove"},
                  {100, u"Cento"},
                  {101, u"CentUno"},
                  {108, u"CentOtto"},
                  {118, u"CentoDiciotto"},
                  {180, u"CentOttanta"},
                  {200, u"DueCento"},
                  {1000, u"Mille"},
                  {1001, u"MilleUno"},
                  {2000, u"Duemila"},
                  {21000, u"VentUnomila"},
                  {100000, u"Centomila"},
                  {1000000, u"Unmilione"},
                  {1000001, u"UnmilioneUno"},
                  {2000000, u"Duemilioni"},
                  {1000000000, u"Unmiliardo"},
                  {2147483647, u"DuemiliardiCentoQuarantaSettemilioniQuattroCentOttantaTremilaSeiCentoQuarantaSette"},
                  {-21, u"Meno VentUno"},
                  {INT_MIN, u"Meno DuemiliardiCentoQuarantaSettemilioniQuattroCentOttantaTremilaSeiCentoQuarantOtto"}});
}

TEST(ItalianWords, Money)
{
    // Outside the countries of Italian currency words: the number and its hundredths.
    CheckMoney(kItalian,
               {{0.00, 1, false, u"Zero"},
                {0.50, 1, false, u"Zero Virgola Cinquanta"},
                {1.01, 1, false, u"Uno Virgola Uno"},
                {1234.56, 1, false, u"MilleDueCentoTrentaQuattro Virgola CinquantaSei"},
                {-5.25, 1, false, u"Meno Cinque Virgola VentiCinque"},
                // Euro mode anywhere writes euro.
                {1234.56, 1, true, u"MilleDueCentoTrentaQuattro Euro e CinquantaSei Centesimi"},
                {0.00, 39, true, u"Zero Euro"}});
}

// Spanish through country 1 uses "Cien" for exactly 100 and "ciento" before more digits. The
// expected strings keep every leading, trailing and doubled space the driver produces.
TEST(SpanishWords, Numbers)
{
    CheckNumbers(1, kSpanish,
                 {{0, u"Cero"},
                  {1, u"Uno"},
                  {16, u"DieciSeis"},
                  {21, u"VeintiUno"},
                  {31, u"Treinta y Uno"},
                  {100, u"Cien"},
                  {101, u"ciento Uno"},
                  {200, u"DosCientos "},
                  {555, u"Quinientos Cincuenta y Cinco"},
                  {1000, u" mil "},
                  {1001, u" mil Uno"},
                  {2001, u"Dos mil Uno"},
                  {16000, u"DieciSeis mil "},
                  {21000, u"Veintiun mil "},
                  {22000, u"veintiDos mil "},
                  {31000, u"Treinta y un mil "},
                  {100000, u"Cien mil "},
                  {101000, u"ciento un mil "},
                  {200000, u"DosCientos  mil "},
                  {1000000, u"Un Millon "},
                  {2500000, u"Dos Millones Quinientos  mil "},
                  {999999999, u"Novecientos Noventa y Nueve Millones Novecientos Noventa y Nueve mil Novecientos "
                              u"Noventa y Nueve"}});
}

// Spanish refuses negative numbers and numbers of 1,000,000,000 or more. It raises EConvertError
// with its own messages, not the EGeneralError that English uses.
TEST(SpanishWords, NumberRangeErrors)
{
    Words w(1, kSpanish);
    ExpectError<EConvertError>([&] { w.front.Number(-1, genMale); },
                               QStringLiteral(u"NumWords - Debe Ser un Número Positivo!!"));
    ExpectError<EConvertError>([&] { w.front.Number(1000000000, genMale); },
                               QStringLiteral("NumWords - Lo siento, Esto es solo un entero ..."));
}

// The amount in words of every country where Spanish or Italian is a national language, from
// the user's locale as the program reads it (the euro flag from the locale's currency sign).
// Spanish: "un" and "veintiún" before a masculine noun, "una", "veintiuna" and "-cientas" before a
// feminine one, "de" after a whole number of millions, "con" before the hundredths. Italian: the
// compound words of the numbers, "Un" before the noun, "di" after whole millions, "e" before the
// cents.
TEST(CurrencyWords, SpanishAndItalianByCountry)
{
    // Each row builds a real locale and takes the euro flag from LocaleInfo, as the program does.
    // This checks the country table of each driver end to end.
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        double amount;
        const char16_t* words;
    };
    using L = QLocale;
    const Case cases[] = {
        {L::Spanish, L::Spain, 1234.56, u"Mil Doscientos Treinta y Cuatro Euros con Cincuenta y Seis Céntimos"},
        {L::Spanish, L::Spain, 1.01, u"Un Euro con Un Céntimo"},
        {L::Spanish, L::Mexico, 21.21, u"Veintiún Pesos con Veintiún Centavos"},
        {L::Spanish, L::Mexico, 1000000, u"Un Millón de Pesos"},
        {L::Spanish, L::Mexico, 2000000.5, u"Dos Millones de Pesos con Cincuenta Centavos"},
        {L::Spanish, L::Mexico, 0.5, u"Cero Pesos con Cincuenta Centavos"},
        {L::Spanish, L::Argentina, 100, u"Cien Pesos"},
        {L::Spanish, L::Argentina, 101, u"Ciento Un Pesos"},
        {L::Spanish, L::Colombia, 1999999.99,
         u"Un Millón Novecientos Noventa y Nueve Mil Novecientos Noventa y Nueve Pesos con Noventa y Nueve Centavos"},
        {L::Spanish, L::Chile, 500, u"Quinientos Pesos"},
        {L::Spanish, L::Peru, 16.16, u"Dieciséis Soles con Dieciséis Céntimos"},
        {L::Spanish, L::Venezuela, 1, u"Un Bolívar"},
        {L::Spanish, L::Venezuela, 2, u"Dos Bolívares"},
        {L::Spanish, L::Uruguay, 31.01, u"Treinta y Un Pesos con Un Centésimo"},
        {L::Spanish, L::Bolivia, 700.7, u"Setecientos Bolivianos con Setenta Centavos"},
        {L::Spanish, L::CostaRica, 22.22, u"Veintidós Colones con Veintidós Céntimos"},
        {L::Spanish, L::Cuba, 15, u"Quince Pesos"},
        {L::Spanish, L::DominicanRepublic, 1001, u"Mil Un Pesos"},
        {L::Spanish, L::Ecuador, 1, u"Un Dólar"},
        {L::Spanish, L::ElSalvador, 2.02, u"Dos Dólares con Dos Centavos"},
        {L::Spanish, L::EquatorialGuinea, 1000, u"Mil Francos"},
        {L::Spanish, L::Guatemala, 3.03, u"Tres Quetzales con Tres Centavos"},
        {L::Spanish, L::Honduras, 1, u"Una Lempira"},
        {L::Spanish, L::Honduras, 21, u"Veintiuna Lempiras"},
        {L::Spanish, L::Honduras, 201000, u"Doscientas Una Mil Lempiras"},
        {L::Spanish, L::Nicaragua, 1.5, u"Un Córdoba con Cincuenta Centavos"},
        {L::Spanish, L::Panama, 10.1, u"Diez Balboas con Diez Centésimos"},
        {L::Spanish, L::Paraguay, 2500, u"Dos Mil Quinientos Guaraníes"},
        {L::Spanish, L::PuertoRico, 23.23, u"Veintitrés Dólares con Veintitrés Centavos"},
        {L::Spanish, L::UnitedStates, 1234.56, u"Mil Doscientos Treinta y Cuatro Dólares con Cincuenta y Seis Centavos"},
        {L::Italian, L::Italy, 1234.56, u"MilleDueCentoTrentaQuattro Euro e CinquantaSei Centesimi"},
        {L::Italian, L::Italy, 1.01, u"Un Euro e Un Centesimo"},
        {L::Italian, L::Italy, 21, u"VentUno Euro"},
        {L::Italian, L::Italy, 1000000, u"Unmilione di Euro"},
        {L::Italian, L::Italy, 2000000.02, u"Duemilioni di Euro e Due Centesimi"},
        {L::Italian, L::SanMarino, 100, u"Cento Euro"},
        {L::Italian, L::VaticanCity, 2000, u"Duemila Euro"},
        {L::Italian, L::Switzerland, 1, u"Un Franco"},
        {L::Italian, L::Switzerland, 1234.05, u"MilleDueCentoTrentaQuattro Franchi e Cinque Centesimi"},
    };
    // Each row runs through its own front, which picks its driver from the locale on first use.
    for (const Case& c : cases) {
        const QLocale locale(c.language, c.territory);
        // Qt may replace an unknown language and territory pair with another territory. The ASSERT
        // makes sure each row really tests the country it names.
        ASSERT_EQ(locale.territory(), c.territory) << QLocale::territoryToString(c.territory).toStdString();
        TNumWords words(locale);
        EXPECT_EQ(words.EMoney(c.amount, text::LocaleInfo::of(locale).euroCurrency()), QString::fromUtf16(c.words))
            << locale.name().toStdString() << " " << c.amount;
    }

    // Spanish in a country where it is no national language: an error, never words.
    TNumWords other(QLocale(QLocale::English, QLocale::UnitedStates));
    // With a country where Spanish is not a national language, SelectLocale itself throws, before
    // any words are produced.
    ExpectError<EConvertError>([&] { other.SelectLocale(49, kSpanish); },
                               QStringLiteral("NumWords - Country Not Supported"));
}

// Turkish spells 0 as empty and 1000 as plain "Bin" with no "Bir". Inside a larger number, one
// thousand is "Bir Bin", as in 1001000.
TEST(TurkishWords, Numbers)
{
    CheckNumbers(90, kTurkish,
                 {{0, u""},
                  {10, u"On"},
                  {15, u"On Beş"},
                  {21, u"Yirmi Bir"},
                  {100, u"yüz"},
                  {101, u"yüz Bir"},
                  {221, u"Iki yüz Yirmi Bir"},
                  {1000, u"Bin"},
                  {1001, u"Bin Bir"},
                  {1234, u"Bin Iki yüz Otuz Dört"},
                  {2000, u"Iki Bin"},
                  {11000, u"On Bir Bin"},
                  {100000, u"yüz Bin"},
                  {1000000, u"Bir Milyon"},
                  {1001000, u"Bir Milyon Bir Bin"},
                  {-5, u"Minus Beş"},
                  {-1500, u"Minus Bin Beş yüz"}});
}

// In country 90 the euro flag still gives Lira and Kuruş. Country 1 switches to Dollar and Cent. A
// zero whole part gives "no", and an amount with no cents ends in "only".
TEST(TurkishWords, Money)
{
    CheckMoney(kTurkish, {{0.00, 90, false, u"no Lira only"},
                         {0.01, 90, false, u"no Lira Bir Kuruş"},
                         {1.00, 90, false, u"Bir Lira only"},
                         {1.50, 90, false, u"Bir Lira Elli Kuruş"},
                         {1.50, 90, true, u"Bir Lira Elli Kuruş"},
                         {1234.56, 90, false, u"Bin Iki yüz Otuz Dört Lira Elli Altı Kuruş"},
                         {1.01, 1, false, u"Bir Dollar Bir Cent"}});
}

// Turkish shares the 999,999,999 limit, with a Turkish message. HasGender throws rather than
// returning false.
TEST(TurkishWords, Errors)
{
    Words w(90, kTurkish);
    const QString limit = QStringLiteral(u"999,999,999 dan büyük sayılar yazıya çevirilemiyor");
    ExpectError<EGeneralError>([&] { w.front.Number(1000000000, genMale); }, limit);
    ExpectError<EGeneralError>([&] { w.front.Number(INT_MIN, genMale); }, limit);
    ExpectError<EGeneralError>([&] { w.front.HasGender(genMale); },
                               QStringLiteral("Gender support not available in NumW_Trk"));
}

// This lists which genders each driver reports. Turkish is left out because its HasGender throws.
TEST(NumWords, HasGenderByDriver)
{
    struct Case {
        int language;
        bool male, female, neuter;
    };
    for (const Case c : {Case{kEnglish, false, false, false}, Case{kGerman, true, true, true},
                         Case{kSpanish, true, true, false}, Case{kFrench, true, true, false},
                         Case{kItalian, true, true, false}}) {
        // Country 1 is paired with every language through SelectLocale, so only the driver decides
        // the answer.
        Words w(1, c.language);
        EXPECT_EQ(w.front.HasGender(genMale), c.male) << c.language;
        EXPECT_EQ(w.front.HasGender(genFemale), c.female) << c.language;
        EXPECT_EQ(w.front.HasGender(genNeuter), c.neuter) << c.language;
    }
}

// Without SelectLocale, the front derives country and language from its locale. English in Germany
// gives English words with German currency names. A German locale splits the amount at its decimal
// comma.
TEST(NumWords, DriverFollowsTheUserLocale)
{
    struct Case {
        QLocale locale;
        double amount;
        const char16_t* words;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234.56,
         u"One Thousand, Two Hundred, Thirty Four Dollars and Fifty Six Cents"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, u"no Dollars only"},
        {QLocale(QLocale::English, QLocale::UnitedStates), -0.5, u"no Dollars and Fifty Cents"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 1.01, u"One Pound and One Penny"},
        {QLocale(QLocale::English, QLocale::Germany), 2.5, u"Two Mark and Fifty Pfennige"},
        // Decimal comma: the amount is split at the locale's own separator.
        {QLocale(QLocale::German, QLocale::Germany), 1234.56,
         u"EinTausendZweiHundertVierundDreissig Mark sechsundFünfzig"},
        {QLocale(QLocale::German, QLocale::Switzerland), 2, u"Zwei Franken"},
        {QLocale(QLocale::French, QLocale::France), 21.01, u"Vingt et Un Francs et Un Centime"},
        {QLocale(QLocale::Turkish, QLocale::Turkey), 1.5, u"Bir Lira Elli Kuruş"},
        // The C and POSIX locales of minimal installations read as English (United States).
        {QLocale::c(), 1234.56, u"One Thousand, Two Hundred, Thirty Four Dollars and Fifty Six Cents"},
        {QLocale(QStringLiteral("POSIX")), 2.5, u"Two Dollars and Fifty Cents"},
    };
    // The euro flag is passed as false here, so only the locale decides the currency words.
    for (const auto& c : cases) {
        TNumWords words(c.locale);
        EXPECT_EQ(words.EMoney(c.amount, false), QString::fromUtf16(c.words)) << c.locale.name().toStdString();
    }
}

// With the euro flag taken from Ireland's locale, English words name Euros, not Pounds.
TEST(NumWords, EuroFlagOfIrelandGivesEuros)
{
    const QLocale ireland(QLocale::English, QLocale::Ireland);
    TNumWords words(ireland);
    EXPECT_EQ(words.EMoney(2.00, text::LocaleInfo::of(ireland).euroCurrency()), QStringLiteral("Two Euros only"));
}

// Belgian locales have a country code but no driver for it. The first call fails, and no driver is
// kept, so the second call selects again and fails with the same message.
TEST(NumWords, UnsupportedLocaleFailsOnEveryCall)
{
    const QString country = QStringLiteral("NumWords - Country Not Supported");
    for (const QLocale& locale : {QLocale(QLocale::French, QLocale::Belgium), QLocale(QLocale::German, QLocale::Belgium)}) {
        ASSERT_NE(text::LocaleInfo::of(locale).countryCode, 0) << locale.name().toStdString();
        TNumWords words(locale);
        // The two iterations show that a failure is not stored as a success.
        for (int click = 0; click < 2; ++click)
            ExpectError<EConvertError>([&] { words.EMoney(12.5, false); }, country);
        EXPECT_EQ(words.LanguageDriver(), nullptr);
    }

    // Dutch has no driver. The message names the language by its native name.
    TNumWords dutch(QLocale(QLocale::Dutch, QLocale::Netherlands));
    ExpectError<EConvertError>([&] { dutch.EMoney(1, false); }, QStringLiteral("Language not supported: Nederlands"));
    // The name is the user's language, not the one asked for.
    ExpectError<EConvertError>([&] { dutch.SelectLocale(1, 99); }, QStringLiteral("Language not supported: Nederlands"));
}

// A failed SelectLocale, here Spain with English, clears the driver the front had before.
TEST(NumWords, FailedSelectionDropsThePreviousDriver)
{
    TNumWords words(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(words.Number(3, genMale), QStringLiteral("Three"));
    EXPECT_THROW(words.SelectLocale(34, kEnglish), EConvertError);
    EXPECT_EQ(words.LanguageDriver(), nullptr);
    // The next call selects from the locale again.
    EXPECT_EQ(words.Number(3, genMale), QStringLiteral("Three"));
    // An explicit selection replaces the driver picked from the locale.
    words.SelectLocale(49, kGerman);
    EXPECT_EQ(words.Number(3, genMale), QStringLiteral("Drei"));
}

// The whole part must fit in an int. If it does not, EConvertError quotes the whole part as text.
// NaN and infinity are refused the same way.
TEST(NumWords, AmountBeyond32BitsIsAConversionError)
{
    TNumWords words(QLocale(QLocale::English, QLocale::UnitedStates));
    ExpectError<EConvertError>([&] { words.EMoney(3000000000.00, false); },
                               QStringLiteral("'3000000000' is not a valid integer value"));
    ExpectError<EConvertError>([&] { words.EMoney(-2147483649.0, false); },
                               QStringLiteral("'-2147483649' is not a valid integer value"));
    EXPECT_THROW(words.EMoney(std::numeric_limits<double>::quiet_NaN(), false), EConvertError);
    EXPECT_THROW(words.EMoney(std::numeric_limits<double>::infinity(), false), EConvertError);
    // The largest whole part that fits still reaches the driver (German has no limit).
    words.SelectLocale(49, kGerman);
    // 2147483647 is the largest int, so it passes the range check. German has no 999,999,999
    // limit, so the words are produced; only their start is compared.
    EXPECT_EQ(words.EMoney(2147483647.0, false).left(25), QStringLiteral("ZweiTausendEinHundertSieb"));
}

TEST(NumWords, AmountRoundsHalfwayAwayFromZeroAsTyped)
{
    struct Case {
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.00"},         {1.005, "1.01"},      {0.125, "0.13"},      {-0.125, "-0.13"},
        {2.675, "2.68"},     {1.0049, "1.00"},     {0.994999, "0.99"},   {9.995, "10.00"},
        {-0.001, "0.00"},    {-0.005, "-0.01"},    {999.999, "1000.00"}, {1234.5, "1234.50"},
        {1e20, "100000000000000000000.00"},        {5e-324, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNumWordsLangDriver::FormatAmount(c.amount, QStringLiteral(".")), QString::fromLatin1(c.text))
            << c.text;
    // The second argument replaces the point, so -12.345 gives "-12,35".
    EXPECT_EQ(TNumWordsLangDriver::FormatAmount(-12.345, QStringLiteral(",")), QStringLiteral("-12,35"));
}

// GlobalNumWords is one shared front. After SetUserLocale, the next call selects again: en_US
// gives Dollars, then de_AT gives German words with Schillinge.
TEST(NumWords, GlobalServiceSelectsAgainAfterALocaleChange)
{
    GlobalNumWords.SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GlobalNumWords.EMoney(1.01, false), QStringLiteral("One Dollar and One Cent"));
    GlobalNumWords.SetUserLocale(QLocale(QLocale::German, QLocale::Austria));
    EXPECT_EQ(GlobalNumWords.EMoney(2, false), QStringLiteral("Zwei Schillinge"));
}
