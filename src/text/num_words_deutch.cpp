// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/num_words_deutch.h"

namespace {

// Indexed by value minus one for 1 to 17; the first entry is the form used inside compounds
// ("EinundZwanzig" for 21), not the standalone "eins".
const char16_t* const Units[] = {u"Ein",  u"Zwei", u"Drei",     u"Vier",      u"Fünf",      u"sechs",
                                 u"Sieben", u"Acht", u"Neun",   u"Zehn",      u"Elf",       u"Zwölf",
                                 u"Dreizehn", u"Vierzehn", u"Fünfzehn", u"Sechzehn", u"Siebzehn"};
const char16_t* const Tens[] = {u"Zehn",    u"Zwanzig", u"Dreissig", u"Vierzig", u"Fünfzig",
                                u"Sechzig", u"Siebzig", u"Achtzig",  u"Neunzig"};

QString Unit(qint64 v)
{
    return QString::fromUtf16(Units[v - 1]);
}

// One compound word; 64-bit so that the magnitude of the most negative int is spelled too.
QString GermanWords(qint64 a)
{
    // Zero gives empty text so that a round hundred, thousand or million adds nothing after its
    // scale word: 300 gives "DreiHundert".
    if (a == 0)
        return {};
    if (a <= 17)
        return Unit(a);
    if (a <= 19)
        return Unit(a % 10) + QStringLiteral("Zehn");
    // Below a hundred the unit comes first and is joined by "und": 42 gives Unit(2) "Zwei", then
    // "und", then Tens[3] "Vierzig", which makes "ZweiundVierzig".
    if (a <= 99) {
        const QString tens = QString::fromUtf16(Tens[a / 10 - 1]);
        return a % 10 == 0 ? tens : Unit(a % 10) + QStringLiteral("und") + tens;
    }
    if (a <= 999)
        return GermanWords(a / 100) + QStringLiteral("Hundert") + GermanWords(a % 100);
    if (a <= 999999)
        return GermanWords(a / 1000) + QStringLiteral("Tausend") + GermanWords(a % 1000);
    // The count of millions is spelled recursively. One million takes "eine", and more than one
    // takes the "en" ending, so 2000000 gives "ZweiMillionen".
    const qint64 m = a / 1000000;
    return (m == 1 ? QStringLiteral("eine") : GermanWords(m)) + QStringLiteral("Million")
           + (m > 1 ? QStringLiteral("en") : QString()) + GermanWords(a % 1000000);
}

} // namespace

bool TNumWordsDeutch::HasGender(TGender)
{
    return true;
}

QString TNumWordsDeutch::NumberInWords(int TheNumber, TGender)
{
    if (TheNumber < 0) {
        // The negation is done in 64 bits so that the smallest int can be spelled; a magnitude of
        // exactly 1 takes the standalone "eins".
        const qint64 magnitude = -qint64(TheNumber);
        return QStringLiteral("minus ") + (magnitude == 1 ? QStringLiteral("eins") : GermanWords(magnitude));
    }
    if (TheNumber == 0)
        return QStringLiteral("null");
    if (TheNumber == 1)
        return QStringLiteral("eins");
    return GermanWords(TheNumber);
}

QString TNumWordsDeutch::IMoneyInWords(int Major, int Minor, bool EuroMode)
{
    const QString unitSing = EuroMode ? QStringLiteral("Euro") : BigSing;
    const QString unitPlural = EuroMode ? QStringLiteral("Euros") : BigPlural;
    const QString hundredthSing = EuroMode ? QStringLiteral("Cent") : SmallSing;
    const QString hundredthPlural = EuroMode ? QStringLiteral("Cents") : SmallPlural;

    QString s;
    // At most one branch sets s. When Major is zero and Minor is nonzero, s stays empty until the
    // cents branch below replaces it.
    if (Major == 1)
        s = QStringLiteral("eine ") + unitSing;
    else if (Major == -1)
        s = QStringLiteral("minus eine ") + unitSing;
    else if (Major != 0)
        s = NumberInWords(Major, CurrencyGender) + u' ' + unitPlural;
    else if (Minor == 0)
        s = QStringLiteral("null ") + unitSing;

    // After a major amount, the cents are appended as a bare number with no unit name; a negative
    // Minor adds nothing.
    if (Minor > 0) {
        if (Major != 0)
            s += u' ' + NumberInWords(Minor, CurrencyGender);
        else if (Minor == 1)
            s = QStringLiteral("ein ") + hundredthSing;
        else
            s = NumberInWords(Minor, CurrencyGender) + u' ' + hundredthPlural;
    }
    return s;
}
