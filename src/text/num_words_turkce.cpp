// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/num_words_turkce.h"

#include "text/numwords_error.h"

#include <cstdlib>
#include <limits>

namespace {

// Spells integers up to 999,999,999 in Turkish words separated by spaces, and writes money amounts
// with the currency names of the base table. NumberInWords reads the number as three groups of
// three digits from the lowest, putting each group's HundredsInWords reading and group word in
// front. Values outside that range, and every gender query, throw EGeneralError.
const char16_t* const Ones[] = {u"Bir", u"Iki", u"üç", u"Dört", u"Beş", u"Altı", u"Yedi", u"Sekiz", u"Dokuz"};
const char16_t* const Teens[] = {u"On Bir",  u"On Iki",  u"On üç",    u"On Dört",  u"On Beş",
                                 u"On Altı", u"On Yedi", u"On Sekiz", u"On Dokuz"};
const char16_t* const Tens[] = {u"On",    u"Yirmi",  u"Otuz",   u"Kırk",  u"Elli",
                                u"Altmış", u"Yetmiş", u"Seksen", u"Doksan"};

void RaiseRange()
{
    throw EGeneralError(QStringLiteral(u"999,999,999 dan büyük sayılar yazıya çevirilemiyor"));
}

} // namespace

bool TNumWordsTurkce::HasGender(TGender)
{
    throw EGeneralError(QStringLiteral("Gender support not available in NumW_Trk"));
}

QString TNumWordsTurkce::HundredsInWords(int Value)
{
    // Only the last three digits count, without sign, and 0 gives an empty string. For example,
    // 315 reads "üç yüz On Beş", and one hundred is a bare "yüz".
    const int a = std::abs(Value % 1000);
    QString t;
    const int r = a % 100;
    if (r >= 11 && r <= 19) {
        t = QString::fromUtf16(Teens[r - 11]);
    } else {
        if (a % 10 != 0)
            t = QString::fromUtf16(Ones[a % 10 - 1]);
        if (r / 10 != 0)
            t = QString::fromUtf16(Tens[r / 10 - 1]) + u' ' + t;
        t = t.trimmed();
    }
    const int h = a / 100;
    if (h > 0 && !t.isEmpty())
        t = u' ' + t;
    if (h > 1)
        t = QString::fromUtf16(Ones[h - 1]) + QStringLiteral(u" yüz") + t;
    else if (h == 1)
        t = QStringLiteral(u"yüz") + t;
    return t.trimmed();
}

QString TNumWordsTurkce::NumberInWords(int TheNumber, TGender Gender)
{
    if (TheNumber < 0) {
        // The most negative int has no positive counterpart, so it fails as out of range instead
        // of being negated.
        if (TheNumber == std::numeric_limits<int>::min())
            RaiseRange();
        return QStringLiteral("Minus ") + NumberInWords(-TheNumber, Gender);
    }
    if (TheNumber > 999999999)
        RaiseRange();
    QString r;
    int n = TheNumber;
    for (int i = 1; i <= 3; ++i) {
        const int g = n % 1000;
        n /= 1000;
        // Zero groups add nothing, so 0 returns an empty string.
        if (g == 0)
            continue;
        if (i > 1 && !r.isEmpty())
            r = u' ' + r;
        // From 1000 to 1999 the thousands group is just "Bin", while 2005 builds "Beş", then " Bin
        // Beş", then "Iki Bin Beş".
        if (i == 2)
            r = QStringLiteral(" Bin") + r;
        else if (i == 3)
            r = QStringLiteral(" Milyon") + r;
        // One thousand is just "Bin".
        if (i == 2 && TheNumber / 1000 == 1)
            r = r.trimmed();
        else
            r = (HundredsInWords(g) + r).trimmed();
    }
    return r;
}

QString TNumWordsTurkce::IMoneyInWords(int Major, int Minor, bool)
{
    // Zero units read "no" because NumberInWords gives nothing for 0. The hundredths go through
    // HundredsInWords, and euro mode is ignored.
    QString s = Major == 0 ? QStringLiteral("no") : NumberInWords(Major, CurrencyGender);
    s += u' ' + (Major == 1 ? BigSing : BigPlural);
    if (Minor == 0)
        s += QStringLiteral(" only");
    else
        s += u' ' + HundredsInWords(Minor) + u' ' + (Minor == 1 ? SmallSing : SmallPlural);
    return s;
}
