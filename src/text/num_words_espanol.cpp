// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/num_words_espanol.h"

#include "text/numwords_error.h"

namespace {

// The word for a value, or nothing for a value without a word of its own.
QString Word(int v)
{
    static const char16_t* const Low[] = {u"",      u"Uno",   u"Dos",    u"Tres",  u"Cuatro", u"Cinco",
                                          u"Seis",  u"Siete", u"Ocho",   u"Nueve", u"Diez",   u"Once",
                                          u"Doce",  u"Trece", u"Catorce", u"Quince"};
    static const char16_t* const Tens[] = {u"Veinte",  u"Treinta", u"Cuarenta", u"Cincuenta",
                                           u"Sesenta", u"Setenta", u"Ochenta",  u"Noventa"};
    if (v >= 0 && v <= 15)
        return QString::fromUtf16(Low[v]);
    if (v >= 20 && v <= 90 && v % 10 == 0)
        return QString::fromUtf16(Tens[v / 10 - 2]);
    switch (v) {
    case 100: return QStringLiteral("Cien");
    case 500: return QStringLiteral("Quinientos");
    case 700: return QStringLiteral("Setecientos");
    case 900: return QStringLiteral("Novecientos");
    default: return {};
    }
}

// Hundreds digit d; Tail tells whether anything follows within its group.
QString Hundreds(int d, bool Tail)
{
    switch (d) {
    case 0: return {};
    case 1: return Tail ? QStringLiteral("ciento ") : QStringLiteral("Cien");
    case 5:
    case 7:
    case 9: return Word(d * 100) + u' ';
    default: return Word(d) + QStringLiteral("Cientos ");
    }
}

QString TensForm(int t, const QString& Tail)
{
    return Word(t * 10) + Tail;
}

} // namespace

bool TNumWordsEspanol::HasGender(TGender Gender)
{
    return Gender == genMale || Gender == genFemale;
}

QString TNumWordsEspanol::NumberInWords(int TheNumber, TGender Gender)
{
    if (TheNumber < 0)
        throw EConvertError(QStringLiteral(u"NumWords - Debe Ser un Número Positivo!!"));
    if (TheNumber > 999999999)
        throw EConvertError(QStringLiteral("NumWords - Lo siento, Esto es solo un entero ..."));
    const int n = TheNumber;
    const int M = n / 1000000;
    const int HT = n / 100000 % 10, TT = n / 10000 % 10, TH = n / 1000 % 10;
    const int H = n / 100 % 10, T = n / 10 % 10, U = n % 10;

    QString s;
    if (M == 1)
        s += QStringLiteral("Un Millon ");
    else if (M > 1)
        s += NumberInWords(M, Gender) + QStringLiteral(" Millones ");

    s += Hundreds(HT, TH != 0 || TT != 0);

    if (TT == 0) {
        // A thousands group like 101,000 needs its "un", or it would read as 100,000.
        if (TH != 1)
            s += Word(TH);
        else if (HT != 0)
            s += QStringLiteral("un");
    } else if (TT == 1) {
        s += TH <= 5 ? Word(10 + TH) : QStringLiteral("Dieci") + Word(TH);
    } else if (TT == 2) {
        s += TH == 0 ? QStringLiteral("Veinte") : TH == 1 ? QStringLiteral("Veintiun") : QStringLiteral("veinti") + Word(TH);
    } else {
        s += TH == 0 ? Word(TT * 10) : TH == 1 ? TensForm(TT, QStringLiteral(" y un")) : TensForm(TT, QStringLiteral(" y ")) + Word(TH);
    }
    if (TH != 0 || TT != 0 || HT != 0)
        s += QStringLiteral(" mil ");

    s += Hundreds(H, T != 0 || U != 0);

    if (T == 0)
        s += Word(U);
    else if (T == 1)
        s += U <= 5 ? Word(10 + U) : QStringLiteral("Dieci") + Word(U);
    else if (T == 2)
        s += U == 0 ? QStringLiteral("Veinte") : QStringLiteral("Veinti") + Word(U);
    else
        s += U == 0 ? Word(T * 10) : TensForm(T, QStringLiteral(" y ")) + Word(U);

    return s.isEmpty() ? QStringLiteral("Cero") : s;
}

QString TNumWordsEspanol::IMoneyInWords(int, int, bool)
{
    return QStringLiteral("Currency support not yet included");
}
