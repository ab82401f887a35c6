// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/num_words_espanol.h"

#include "text/numwords_error.h"

namespace {

// The word for a value, or nothing for a value without a word of its own.
QString Word(int v)
{
    // Low covers 0 to 15, and its empty word at 0 lets a zero digit add nothing; Tens starts at
    // twenty.
    static const char16_t* const Low[] = {u"",      u"Uno",   u"Dos",    u"Tres",  u"Cuatro", u"Cinco",
                                          u"Seis",  u"Siete", u"Ocho",   u"Nueve", u"Diez",   u"Once",
                                          u"Doce",  u"Trece", u"Catorce", u"Quince"};
    static const char16_t* const Tens[] = {u"Veinte",  u"Treinta", u"Cuarenta", u"Cincuenta",
                                           u"Sesenta", u"Setenta", u"Ochenta",  u"Noventa"};
    if (v >= 0 && v <= 15)
        return QString::fromUtf16(Low[v]);
    if (v >= 20 && v <= 90 && v % 10 == 0)
        return QString::fromUtf16(Tens[v / 10 - 2]);
    // Only the hundreds whose names are not a digit plus "cientos" are listed; every other value
    // gives empty text.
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
    // A hundreds digit of 1 is "Cien" on its own but "ciento " before more digits. Digits 5, 7 and
    // 9 take their own names, and the rest join the digit to the suffix, so 3 gives "TresCientos
    // ".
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
    // Gives the tens word followed by its joining tail: 4 with " y " gives "Cuarenta y ".
    return Word(t * 10) + Tail;
}

} // namespace

bool TNumWordsEspanol::HasGender(TGender Gender)
{
    // Gender is reported only for the male and female values.
    return Gender == genMale || Gender == genFemale;
}

QString TNumWordsEspanol::NumberInWords(int TheNumber, TGender Gender)
{
    if (TheNumber < 0)
        throw EConvertError(QStringLiteral(u"NumWords - Debe Ser un Número Positivo!!"));
    if (TheNumber > 999999999)
        throw EConvertError(QStringLiteral("NumWords - Lo siento, Esto es solo un entero ..."));
    // The number is split into a millions count and six single digits. The millions count
    // recurses, and the thousands group and the units group are each spelled from their three
    // digits.
    const int n = TheNumber;
    const int M = n / 1000000;
    const int HT = n / 100000 % 10, TT = n / 10000 % 10, TH = n / 1000 % 10;
    const int H = n / 100 % 10, T = n / 10 % 10, U = n % 10;

    QString s;
    if (M == 1)
        s += QStringLiteral("Un Millon ");
    else if (M > 1)
        s += NumberInWords(M, Gender) + QStringLiteral(" Millones ");

    // The thousands hundreds digit is told whether its group goes on: 100000 starts "Cien", and
    // 150000 gives "ciento Cincuenta mil ".
    s += Hundreds(HT, TH != 0 || TT != 0);

    if (TT == 0) {
        // A thousands group like 101,000 needs its "un", or it would read as 100,000.
        if (TH != 1)
            s += Word(TH);
        else if (HT != 0)
            s += QStringLiteral("un");
    } else if (TT == 1) {
        // Ten to fifteen have their own words; from sixteen up the word is "Dieci" plus the digit,
        // so 17000 starts "DieciSiete".
        s += TH <= 5 ? Word(10 + TH) : QStringLiteral("Dieci") + Word(TH);
    } else if (TT == 2) {
        // A trailing one in the thousands group takes the short "un" form, so 21000 gives
        // "Veintiun mil ".
        s += TH == 0 ? QStringLiteral("Veinte") : TH == 1 ? QStringLiteral("Veintiun") : QStringLiteral("veinti") + Word(TH);
    } else {
        s += TH == 0 ? Word(TT * 10) : TH == 1 ? TensForm(TT, QStringLiteral(" y un")) : TensForm(TT, QStringLiteral(" y ")) + Word(TH);
    }
    // " mil " follows whenever any of the three thousands digits is nonzero.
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

    // Only zero leaves every part empty, so only zero gives "Cero".
    return s.isEmpty() ? QStringLiteral("Cero") : s;
}

namespace {

// Money words: every word capitalised but the joining "y", "con" and "de", and one agreeing with
// the currency's gender.
QString Units(int v, bool Feminine, bool BeforeNoun)
{
    static const char16_t* const Low[] = {u"Cero",    u"Uno",      u"Dos",      u"Tres",      u"Cuatro",
                                          u"Cinco",   u"Seis",     u"Siete",    u"Ocho",      u"Nueve",
                                          u"Diez",    u"Once",     u"Doce",     u"Trece",     u"Catorce",
                                          u"Quince",  u"Dieciséis", u"Diecisiete", u"Dieciocho", u"Diecinueve",
                                          u"Veinte",  u"Veintiuno", u"Veintidós", u"Veintitrés", u"Veinticuatro",
                                          u"Veinticinco", u"Veintiséis", u"Veintisiete", u"Veintiocho", u"Veintinueve"};
    // One and twenty-one agree with the noun: "Una" for a feminine noun, "Un" before a masculine
    // noun, "Uno" otherwise. Low holds every value up to 29 as one word, so v must be below 30.
    if (v == 1)
        return Feminine ? QStringLiteral("Una") : BeforeNoun ? QStringLiteral("Un") : QStringLiteral("Uno");
    if (v == 21)
        return Feminine ? QStringLiteral("Veintiuna") : BeforeNoun ? QStringLiteral(u"Veintiún") : QStringLiteral("Veintiuno");
    return QString::fromUtf16(Low[v]);
}

// 1 to 99.
QString TensWords(int v, bool Feminine, bool BeforeNoun)
{
    static const char16_t* const Tens[] = {u"Treinta", u"Cuarenta", u"Cincuenta", u"Sesenta",
                                           u"Setenta", u"Ochenta",  u"Noventa"};
    // From thirty up, the tens and the unit are joined by "y": 45 gives "Cuarenta y Cinco".
    if (v < 30)
        return Units(v, Feminine, BeforeNoun);
    const QString tens = QString::fromUtf16(Tens[v / 10 - 3]);
    return v % 10 == 0 ? tens : tens + QStringLiteral(" y ") + Units(v % 10, Feminine, BeforeNoun);
}

// 1 to 999.
QString HundredsWords(int v, bool Feminine, bool BeforeNoun)
{
    static const char16_t* const Hundreds[] = {u"Ciento",       u"Doscientos",  u"Trescientos", u"Cuatrocientos",
                                               u"Quinientos",   u"Seiscientos", u"Setecientos", u"Ochocientos",
                                               u"Novecientos"};
    const int h = v / 100, rest = v % 100;
    // A bare hundred is "Cien"; with more digits it becomes "Ciento". For a feminine noun, 200 to
    // 900 change "ientos" to "ientas", so 201 before a feminine noun gives "Doscientas Una".
    if (v == 100)
        return QStringLiteral("Cien");
    QString s;
    if (h > 0) {
        s = QString::fromUtf16(Hundreds[h - 1]);
        if (Feminine && h > 1)
            s.replace(QStringLiteral("ientos"), QStringLiteral("ientas"));
    }
    if (rest > 0)
        s += (s.isEmpty() ? QString() : QStringLiteral(" ")) + TensWords(rest, Feminine, BeforeNoun);
    return s;
}

// 1 to 999,999: "Mil", "Veintiún Mil", "Doscientas Mil" for a feminine noun.
QString ThousandsWords(int v, bool Feminine, bool BeforeNoun)
{
    // A single thousand is "Mil" with no number in front. A larger count is spelled as if before a
    // noun, so 21000 gives "Veintiún Mil" when masculine.
    const int k = v / 1000, rest = v % 1000;
    QString s;
    if (k == 1)
        s = QStringLiteral("Mil");
    else if (k > 1)
        s = HundredsWords(k, Feminine, true) + QStringLiteral(" Mil");
    if (rest > 0)
        s += (s.isEmpty() ? QString() : QStringLiteral(" ")) + HundredsWords(rest, Feminine, BeforeNoun);
    return s;
}

// 0 to 2,147,483,647 before the currency's name; `Of` tells whether "de" goes between (a whole
// number of millions: "Un Millón de Pesos").
QString MoneyNumber(qint64 v, bool Feminine, bool& Of)
{
    // Of is reset on each call and set only when nothing follows the millions, since the noun then
    // needs "de".
    Of = false;
    if (v == 0)
        return QStringLiteral("Cero");
    // The millions are spelled masculine because they count "Millón"; only the part below a
    // million agrees with the currency. 3000000 gives "Tres Millones" with Of set.
    const qint64 millions = v / 1000000, rest = v % 1000000;
    QString s;
    if (millions == 1)
        s = QStringLiteral(u"Un Millón");
    else if (millions > 1)
        s = ThousandsWords(int(millions), false, true) + QStringLiteral(" Millones");
    if (rest > 0)
        s += (s.isEmpty() ? QString() : QStringLiteral(" ")) + ThousandsWords(int(rest), Feminine, true);
    else
        Of = true;
    return s;
}

} // namespace

TNumWordsEspanol::TNumWordsEspanol(int CountryCode, const QString& DecimalSeparator)
    : TNumWordsLangDriver(SpanishCurrency(CountryCode), DecimalSeparator)
{
}

TNumWordsLangDriver::CurrencyNames TNumWordsEspanol::SpanishCurrency(int CountryCode)
{
    // The gender defaults to masculine; the lempira is the one feminine currency listed.
    const auto names = [](const char16_t* big, const char16_t* bigs, const char16_t* small, const char16_t* smalls,
                          TGender gender = genMale) {
        return CurrencyNames{QString::fromUtf16(big), QString::fromUtf16(bigs), QString::fromUtf16(small),
                             QString::fromUtf16(smalls), gender};
    };
    // Codes are the international dialling codes that LocaleInfo gives, with 1809 for the
    // Dominican Republic. Any other code throws, so construction fails for an unlisted country.
    switch (CountryCode) {
    case 34: return names(u"Euro", u"Euros", u"Céntimo", u"Céntimos");
    case 1:    // United States, Puerto Rico
    case 503:  // El Salvador
    case 593:  // Ecuador
        return names(u"Dólar", u"Dólares", u"Centavo", u"Centavos");
    case 52:   // Mexico
    case 54:   // Argentina
    case 56:   // Chile
    case 57:   // Colombia
    case 53:   // Cuba
    case 1809: // Dominican Republic
        return names(u"Peso", u"Pesos", u"Centavo", u"Centavos");
    case 598: return names(u"Peso", u"Pesos", u"Centésimo", u"Centésimos");        // Uruguay
    case 51: return names(u"Sol", u"Soles", u"Céntimo", u"Céntimos");              // Peru
    case 58: return names(u"Bolívar", u"Bolívares", u"Céntimo", u"Céntimos");      // Venezuela
    case 591: return names(u"Boliviano", u"Bolivianos", u"Centavo", u"Centavos");  // Bolivia
    case 506: return names(u"Colón", u"Colones", u"Céntimo", u"Céntimos");         // Costa Rica
    case 502: return names(u"Quetzal", u"Quetzales", u"Centavo", u"Centavos");     // Guatemala
    case 504: return names(u"Lempira", u"Lempiras", u"Centavo", u"Centavos", genFemale);  // Honduras
    case 505: return names(u"Córdoba", u"Córdobas", u"Centavo", u"Centavos");      // Nicaragua
    case 507: return names(u"Balboa", u"Balboas", u"Centésimo", u"Centésimos");    // Panama
    case 595: return names(u"Guaraní", u"Guaraníes", u"Céntimo", u"Céntimos");     // Paraguay
    case 240: return names(u"Franco", u"Francos", u"Céntimo", u"Céntimos");        // Equatorial Guinea
    default: throw EConvertError(QStringLiteral("NumWords - Country Not Supported"));
    }
}

QString TNumWordsEspanol::IMoneyInWords(int Major, int Minor, bool EuroMode)
{
    // The euro names are used on request, or when the country's own currency names are already the
    // euro's.
    const bool euro = EuroMode || BigSing == QLatin1String("Euro");
    // Magnitudes are taken in 64 bits so that the smallest int can be negated. The sign comes back
    // below as one leading "Menos" if either part is negative.
    const qint64 major = Major < 0 ? -qint64(Major) : Major;
    const qint64 minor = Minor < 0 ? -qint64(Minor) : Minor;
    // The euro is always spelled masculine, whatever CurrencyGender says.
    const bool feminine = !euro && CurrencyGender == genFemale;
    bool of = false;
    QString s = MoneyNumber(major, feminine, of);
    // A whole number of millions takes "de": 2000000 dollars gives "Dos Millones de Dólares".
    s += of ? QStringLiteral(" de ") : QStringLiteral(" ");
    if (euro)
        s += major == 1 ? QStringLiteral("Euro") : QStringLiteral("Euros");
    else
        s += major == 1 ? BigSing : BigPlural;
    if (minor != 0) {
        bool unused = false;
        // The minor count is always masculine, and its Of flag is discarded: 1.21 dollars gives
        // "Un Dólar con Veintiún Centavos".
        s += QStringLiteral(" con ") + MoneyNumber(minor, false, unused) + u' ';
        if (euro)
            s += minor == 1 ? QStringLiteral(u"Céntimo") : QStringLiteral(u"Céntimos");
        else
            s += minor == 1 ? SmallSing : SmallPlural;
    }
    if (Major < 0 || Minor < 0)
        s = QStringLiteral("Menos ") + s;
    return s;
}
