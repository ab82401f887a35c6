// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/num_words_francais.h"

namespace {

// Spells integers in French words and writes money amounts as a count of units joined to its
// hundredths by " et ". NumberInWords builds the text from the lowest digit pair upward, putting
// each higher group in front of what is already built: hundreds, thousands, then millions and
// milliards through BigGroup. FrenchPair supplies the words for every two-digit value, and stray
// double, leading and trailing spaces are removed at the end. The word table holds an empty entry
// at 0, the numbers 1 to 19 at their own index, and the tens at t + 18, with seventy and ninety
// reusing Soixante and Quatre-Vingt.
const char16_t* const Words[] = {
    u"",          u"Un",       u"Deux",     u"Trois",     u"Quatre",    u"Cinq",         u"Six",
    u"Sept",      u"Huit",     u"Neuf",     u"Dix",       u"Onze",      u"Douze",        u"Treize",
    u"Quatorze",  u"Quinze",   u"Seize",    u"Dix-Sept",  u"Dix-Huit",  u"Dix-Neuf",     u"Vingt",
    u"Trente",    u"Quarante", u"Cinquante", u"Soixante", u"Soixante", u"Quatre-Vingt", u"Quatre-Vingt"};

QString Word(int Index)
{
    return QString::fromUtf16(Words[Index]);
}

// Puts the words for the two-digit value 10 t + u in front of Text.
QString FrenchPair(int t, int u, const QString& Text)
{
    const int v = 10 * t + u;
    // Values up to 19 come straight from the table, and 0 yields just Text.
    if (v <= 19)
        return Word(v) + Text;
    const QString tens = Word(t + 18);
    // Seventy and ninety add a teen to Soixante or Quatre-Vingt: 70 is "Soixante-Dix", 71
    // "Soixante et Onze", 72 "Soixante-Douze", 91 "Quatre-Vingt-Onze".
    if (t == 7 || t == 9) {
        if (u == 0)
            return tens + u'-' + Word(10) + Text;
        if (u == 1 && t == 7)
            return tens + QStringLiteral(" et ") + Word(11) + Text;
        return tens + u'-' + Word(u + 10) + Text;
    }
    // Round tens are bare except eighty, which takes "s" (Quatre-Vingts). A trailing one is joined
    // by " et " (Vingt et Un), but by a hyphen after eighty (Quatre-Vingt-Un).
    if (u == 0)
        return tens + (t == 8 ? QStringLiteral("s") : QString()) + Text;
    if (u == 1)
        return tens + (t == 8 ? QStringLiteral("-") : QStringLiteral(" et ")) + Word(1) + Text;
    return tens + u'-' + Word(u) + Text;
}

// A group of millions or milliards: digits a (units), b (tens), c (hundreds).
QString BigGroup(int a, int b, int c, const QString& Name, QString r)
{
    // The group name appears only for a nonzero group and is pluralized above one, so 1 gives "Un
    // Million" and 3 "Trois Millions". A zero group leaves only padding spaces, which
    // NumberInWords collapses.
    const int g = 100 * c + 10 * b + a;
    r = u' ' + r;
    if (g > 1)
        r = u's' + r;
    if (g > 0)
        r = Name + r;
    r = FrenchPair(b, a, r);
    if (c > 0)
        r = QStringLiteral(" Cent ") + r;
    if (c > 1)
        r = Word(c) + r;
    return r;
}

} // namespace

bool TNumWordsFrancais::HasGender(TGender Gender)
{
    return Gender == genMale || Gender == genFemale;
}

QString TNumWordsFrancais::NumberInWords(int TheNumber, TGender)
{
    if (TheNumber == 0)
        return QStringLiteral(u"Zéro");
    // The sign counts as a leading digit 0, so a negative number reads as its magnitude.
    const qint64 magnitude = TheNumber < 0 ? -qint64(TheNumber) : qint64(TheNumber);
    const QString digits = (TheNumber < 0 ? QStringLiteral("0") : QString()) + QString::number(magnitude);
    const int L = int(digits.size());
    // D(k) is the k-th digit counted from the right and 0 past the last digit, so the groups a
    // short number lacks read as zero.
    auto D = [&](int k) { return k < L ? digits.at(L - 1 - k).digitValue() : 0; };
    if (L == 1)
        return Word(D(0));

    QString r = FrenchPair(D(1), D(0), QString());
    if (L >= 3) {
        const int h = D(2);
        // Cent takes a plural "s" only when it is multiplied and nothing follows: 200 is "Deux
        // Cents", 201 "Deux Cent Un", 100 "Cent".
        r = (r.isEmpty() && h > 1 ? QStringLiteral("s") : QStringLiteral(" ")) + r;
        if (h > 0)
            r = QStringLiteral(" Cent") + r;
        if (h > 1)
            r = Word(h) + r;
    }
    if (L >= 4) {
        const int a = D(3), b = D(4), c = D(5);
        const int g = 100 * c + 10 * b + a;
        r = u' ' + r;
        if (g > 0)
            r = QStringLiteral(" Mille") + r;
        // One thousand is "Mille", never "Un Mille".
        if (g != 1)
            r = FrenchPair(b, a, r);
        if (c > 0)
            r = QStringLiteral(" Cent ") + r;
        if (c > 1)
            r = Word(c) + r;
    }
    if (L >= 7)
        r = BigGroup(D(6), D(7), D(8), QStringLiteral(" Million"), r);
    if (L >= 10)
        r = BigGroup(D(9), D(10), D(11), QStringLiteral(" Milliard"), r);

    // Empty groups leave runs of spaces. These are collapsed until none remain, and then one
    // leading and one trailing space are dropped.
    while (r.contains(QStringLiteral("  ")))
        r.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (r.endsWith(u' '))
        r.chop(1);
    if (r.startsWith(u' '))
        r.remove(0, 1);
    return r;
}

QString TNumWordsFrancais::IMoneyInWords(int Major, int Minor, bool EuroMode)
{
    // Euro mode ignores the country's names. Otherwise the driver's names are used, singular only
    // for exactly one.
    const QString unit = EuroMode ? (Major == 1 ? QStringLiteral("Euro") : QStringLiteral("Euros"))
                                  : (Major == 1 ? BigSing : BigPlural);
    const QString hundredth = EuroMode ? (Minor == 1 ? QStringLiteral("Cent") : QStringLiteral("Cents"))
                                       : (Minor == 1 ? SmallSing : SmallPlural);
    QString s = NumberInWords(Major, CurrencyGender) + u' ' + unit;
    if (Minor > 0)
        s += QStringLiteral(" et ") + NumberInWords(Minor, CurrencyGender) + u' ' + hundredth;
    return s;
}
