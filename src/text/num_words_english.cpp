// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/num_words_english.h"

#include "text/numwords_error.h"

#include <cstdlib>
#include <limits>

namespace {

// Ones is indexed by value minus one. Teens starts at eleven because ten comes from Tens.
const char16_t* const Ones[] = {u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven", u"Eight", u"Nine"};
const char16_t* const Teens[] = {u"Eleven",  u"Twelve",  u"Thirteen",  u"Fourteen", u"Fifteen",
                                 u"Sixteen", u"Seventeen", u"Eighteen", u"Nineteen"};
const char16_t* const Tens[] = {u"Ten",   u"Twenty",  u"Thirty", u"Forty", u"Fifty",
                                u"Sixty", u"Seventy", u"Eighty", u"Ninety"};

void RaiseRange()
{
    throw EGeneralError(QStringLiteral("Can't express more than 999,999,999 in words"));
}

} // namespace

bool TNumWordsEnglish::HasGender(TGender)
{
    return false;
}

// Only the last three digits are spelled, with the sign dropped, and zero gives empty text;
// NumberInWords calls it once for each nonzero group.
QString TNumWordsEnglish::HundredsInWords(int Value)
{
    // A negative count of hundredths has no words of its own; spell its digits.
    const int a = std::abs(Value % 1000);
    QString t;
    const int r = a % 100;
    // Eleven to nineteen take one word. Any other remainder is a tens word followed by a ones
    // word, trimmed, so 40 gives "Forty" and 7 gives "Seven".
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
    // When there is a remainder, the hundreds are joined to it by a comma: 342 gives "Three
    // Hundred, Forty Two".
    if (h > 0 && !t.isEmpty())
        t = QStringLiteral(", ") + t;
    if (h > 0)
        t = QString::fromUtf16(Ones[h - 1]) + QStringLiteral(" Hundred") + t;
    return t.trimmed();
}

QString TNumWordsEnglish::NumberInWords(int TheNumber, TGender Gender)
{
    if (TheNumber < 0) {
        // Negating the smallest int would overflow, so it is refused in the same way as any value
        // outside the range.
        if (TheNumber == std::numeric_limits<int>::min())
            RaiseRange();
        return QStringLiteral("Minus ") + NumberInWords(-TheNumber, Gender);
    }
    if (TheNumber > 999999999)
        RaiseRange();
    QString r;
    int n = TheNumber;
    // Groups are taken from the lowest and each is put in front of what was built, so 1002003
    // gives "One Million, Two Thousand, Three". Zero groups are skipped, which means zero itself
    // gives empty text.
    for (int i = 1; i <= 3; ++i) {
        const int g = n % 1000;
        n /= 1000;
        if (g == 0)
            continue;
        if (i > 1 && !r.isEmpty())
            r = QStringLiteral(", ") + r;
        if (i == 2)
            r = QStringLiteral(" Thousand") + r;
        else if (i == 3)
            r = QStringLiteral(" Million") + r;
        r = (HundredsInWords(g) + r).trimmed();
    }
    return r;
}

QString TNumWordsEnglish::IMoneyInWords(int Major, int Minor, bool EuroMode)
{
    // The singular is chosen only for a count of exactly one; the euro names replace the
    // currency's names only in euro mode.
    const QString unit = EuroMode ? (Major == 1 ? QStringLiteral("Euro") : QStringLiteral("Euros"))
                                  : (Major == 1 ? BigSing : BigPlural);
    const QString hundredth = EuroMode ? (Minor == 1 ? QStringLiteral("Cent") : QStringLiteral("Cents"))
                                       : (Minor == 1 ? SmallSing : SmallPlural);
    // A zero major amount reads "no", and an amount with no cents ends in "only".
    QString s = Major == 0 ? QStringLiteral("no") : NumberInWords(Major, CurrencyGender);
    s += u' ' + unit;
    if (Minor == 0)
        s += QStringLiteral(" only");
    else
        s += QStringLiteral(" and ") + HundredsInWords(Minor) + u' ' + hundredth;
    return s;
}
