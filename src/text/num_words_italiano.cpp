// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/num_words_italiano.h"

namespace {

// Spells integers in Italian as one run of capitalized words with no spaces, and writes money
// amounts. The number is built from the largest group down. ItalianBillions splits off milliards
// and passes the rest to ItalianMillions, which does the same for millions and ItalianThousands.
// Each group below a thousand comes from ItalianHundreds and ItalianTens. Where a word ending in a
// vowel meets one starting with a vowel inside a group, ElideVowel drops the first vowel. Money
// uses the names chosen by ItalianCurrency and falls back to a plain decimal reading when a
// country has none.
const char16_t* const Units[] = {u"Zero",     u"Uno",         u"Due",      u"Tre",        u"Quattro",
                                 u"Cinque",   u"Sei",         u"Sette",    u"Otto",       u"Nove",
                                 u"Dieci",    u"Undici",      u"Dodici",   u"Tredici",    u"Quattordici",
                                 u"Quindici", u"Sedici",      u"Diciassette", u"Diciotto", u"Diciannove",
                                 u"Venti"};
const char16_t* const Tens[] = {u"Venti",    u"Trenta",  u"Quaranta", u"Cinquanta",
                                u"Sessanta", u"Settanta", u"Ottanta", u"Novanta"};

QString Unit(qint64 v)
{
    return QString::fromUtf16(Units[v]);
}

bool IsVowel(QChar c)
{
    return QStringLiteral("AEIOUaeiou").contains(c);
}

QString ElideVowel(QString First, const QString& Second)
{
    if (!First.isEmpty() && !Second.isEmpty() && IsVowel(First.back()) && IsVowel(Second.front()))
        First.chop(1);
    return First + Second;
}

QString ItalianTens(qint64 v)
{
    if (v == 0)
        return {};
    if (v <= 20)
        return Unit(v);
    // From 21 up, the tens word sits at index v / 10 - 2. A units word that starts with a vowel
    // elides the tens' last vowel, so 21 is "VentUno" and 28 "VentOtto". Round tens take no units
    // word.
    return ElideVowel(QString::fromUtf16(Tens[v / 10 - 2]), v % 10 ? Unit(v % 10) : QString());
}

QString ItalianHundreds(qint64 v)
{
    const qint64 h = v / 100;
    // The hundreds take a multiplier only from two up, and the same elision gives "CentOtto" for
    // 108. Unit(h) indexes the units table, so each caller keeps v below 1000.
    const QString hundreds = h >= 2 ? Unit(h) + QStringLiteral("Cento") : h == 1 ? QStringLiteral("Cento") : QString();
    return ElideVowel(hundreds, ItalianTens(v % 100));
}

QString ItalianThousands(qint64 v)
{
    const qint64 n = (v / 1000) % 1000;
    // One thousand is "Mille" and other counts take "mila". No elision is done between groups, so
    // 2001 reads "DuemilaUno".
    QString s = n == 0 ? QString() : n == 1 ? QStringLiteral("Mille") : ItalianHundreds(n) + QStringLiteral("mila");
    if (v % 1000 > 0)
        s += ItalianHundreds(v % 1000);
    return s;
}

QString ItalianMillions(qint64 v)
{
    const qint64 m = v / 1000000;
    // One million and one milliard are single words. Larger counts add "milioni" or "miliardi" to
    // the count's words, and the remainder below the group follows.
    QString s = m == 0 ? QString() : m == 1 ? QStringLiteral("Unmilione") : ItalianHundreds(m) + QStringLiteral("milioni");
    if (v % 1000000 > 0)
        s += ItalianThousands(v % 1000000);
    return s;
}

// Any non-negative value up to the magnitude of the most negative int.
QString ItalianBillions(qint64 v)
{
    const qint64 g = v / 1000000000;
    QString s = g == 0 ? QString() : g == 1 ? QStringLiteral("Unmiliardo") : ItalianMillions(g) + QStringLiteral("miliardi");
    if (v % 1000000000 > 0)
        s += ItalianMillions(v % 1000000000);
    return s;
}

QString Magnitude(qint64 a)
{
    // Values up to 19 are read from the table so that 0 reads "Zero"; the group functions give an
    // empty string for 0.
    return a <= 19 ? Unit(a) : ItalianBillions(a);
}

} // namespace

bool TNumWordsItaliano::HasGender(TGender Gender)
{
    return Gender == genMale || Gender == genFemale;
}

QString TNumWordsItaliano::NumberInWords(int TheNumber, TGender)
{
    // The value is widened to qint64 so the magnitude of the most negative int can be negated. The
    // sign becomes a leading "Meno ".
    const qint64 n = TheNumber;
    const QString words = Magnitude(n < 0 ? -n : n);
    return n < 0 ? QStringLiteral("Meno ") + words : words;
}

TNumWordsItaliano::TNumWordsItaliano(int CountryCode, const QString& DecimalSeparator)
    : TNumWordsLangDriver(ItalianCurrency(CountryCode), DecimalSeparator)
{
}

TNumWordsLangDriver::CurrencyNames TNumWordsItaliano::ItalianCurrency(int CountryCode)
{
    switch (CountryCode) {
    case 39:   // Italy
    case 378:  // San Marino
    case 379:  // Vatican City
        return {QStringLiteral("Euro"), QStringLiteral("Euro"), QStringLiteral("Centesimo"), QStringLiteral("Centesimi"),
                genMale};
    case 41:   // Switzerland
        return {QStringLiteral("Franco"), QStringLiteral("Franchi"), QStringLiteral("Centesimo"),
                QStringLiteral("Centesimi"), genMale};
    default:
        // Other countries get empty names, which IMoneyInWords treats as a request for the plain
        // decimal form. Unlike NamesForCountry, no error is raised here.
        return {};
    }
}

namespace {

// A number before a currency's name: one is "Un", a whole number of millions or milliards takes
// "di" ("Unmilione di Euro").
QString MoneyNumber(qint64 v)
{
    if (v == 1)
        return QStringLiteral("Un ");
    const QString words = Magnitude(v);
    return v >= 1000000 && v % 1000000 == 0 ? words + QStringLiteral(" di ") : words + u' ';
}

} // namespace

QString TNumWordsItaliano::IMoneyInWords(int Major, int Minor, bool EuroMode)
{
    const qint64 major = Major, minor = Minor;
    const qint64 a = major < 0 ? -major : major, c = minor < 0 ? -minor : minor;
    // Euro mode, or a country with names, writes the amount with a currency. The hundredths are
    // always Centesimo or Centesimi and go through MoneyNumber, so one cent reads "Un Centesimo".
    if (EuroMode || !BigSing.isEmpty()) {
        // Euro has no plural form, so it is written unchanged for every count.
        const bool euro = EuroMode || BigSing == QLatin1String("Euro");
        QString s = MoneyNumber(a) + (euro ? QStringLiteral("Euro") : a == 1 ? BigSing : BigPlural);
        if (c != 0)
            s += QStringLiteral(" e ") + MoneyNumber(c)
               + (c == 1 ? QStringLiteral("Centesimo") : QStringLiteral("Centesimi"));
        // Both parts are spelled as magnitudes, so a single "Meno " in front carries the sign of
        // either one.
        if (major < 0 || minor < 0)
            s = QStringLiteral("Meno ") + s;
        return s;
    }
    // Without currency names the amount reads as a decimal number: 12 and 50 give "Dodici Virgola
    // Cinquanta".
    QString s = Magnitude(major < 0 ? -major : major);
    if (minor != 0)
        s += QStringLiteral(" Virgola ") + ItalianBillions(minor < 0 ? -minor : minor);
    if (major < 0 || minor < 0)
        s = QStringLiteral("Meno ") + s;
    return s;
}
