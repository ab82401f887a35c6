// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/micr_line.h"

#include <cmath>

namespace report::Micr {

namespace {

// Ordinal for a 1-based count: 11, 12 and 13 (and 111 to 113) take "th" before the last digit is
// looked at, so 1, 22 and 103 get "st", "nd" and "rd".
QString ordinal(qsizetype n)
{
    const qsizetype lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (n % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return QString::number(n) + QLatin1String(suffix);
}

} // namespace

bool isE13BCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // Letters must be upper-case A to D; U+2446..U+2449 are the symbol code points.
    return (u >= u'0' && u <= u'9') || u == u' ' || (u >= u'A' && u <= u'D') || (u >= 0x2446 && u <= 0x2449);
}

std::optional<qsizetype> firstForeignCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!isE13BCharacter(text.at(i)))
            return i;
    return std::nullopt;
}

QString describeCharacter(QChar c)
{
    // A blank, control character or lone surrogate half is given as its hex code instead of in
    // quotes.
    if (c.isPrint() && !c.isSpace() && !c.isSurrogate())
        return QStringLiteral("\"%1\"").arg(c);
    return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Example: on an 8.5 in check a character at left 3.0 gives (8.5 − 0.3125 − 3.0) / 0.125 = 41.5,
// so position 41.
int positionAt(double left, double checkWidth)
{
    // 1e-6 in keeps a character that starts exactly on a position's edge in that position.
    return int(std::floor((checkWidth - kFirstPositionOffset - left) / kPitch + 1e-6));
}

QString problem(const QString& text, int firstPosition)
{
    // The first failing test wins, in this order: a foreign character, a run past the right edge,
    // a reach into the bank's field; an empty text passes them all.
    if (const auto i = firstForeignCharacter(text))
        return QStringLiteral("%1 (the %2 character) is not an E-13B MICR character; only digits, blanks and "
                              "A, B, C, D print on the MICR line")
            .arg(describeCharacter(text.at(*i)), ordinal(*i + 1));
    const int lowest = lowestPosition(int(text.size()), firstPosition);
    // A lowest position below 1 also reaches the bank field, so this test comes first to give the
    // run-off message. From position 43, 30 characters reach 14 and pass; 31 reach 13 and fail.
    if (!text.isEmpty() && lowest < 1)
        return QStringLiteral("its %1 characters run past the check's right edge; a MICR line must end before "
                              "position 13")
            .arg(text.size());
    if (!text.isEmpty() && reachesBankField(lowest))
        return QStringLiteral("its %1 characters reach position %2, but positions 1 to 13 at the right edge are "
                              "the bank's amount field")
            .arg(text.size())
            .arg(lowest);
    return {};
}

QString lineProblem(const QString& text, const QRectF& box, HAlign align, double pointSize, double checkWidth)
{
    // Example: 10 characters at 12 pt span 1.25 in; right-aligned in a box ending at 7.0 in, they
    // start at 5.75 in. Left and Justify both start at the box's left edge.
    const double length = kPitch * pointSize / 12.0 * double(text.size());
    double left = box.left();
    if (align == HAlign::Right)
        left = box.right() - length;
    else if (align == HAlign::Center)
        left = box.center().x() - length / 2.0;
    return problem(text, positionAt(left, checkWidth));
}

QString boxProblem(const QString& text, const QString& boxName)
{
    const auto i = firstForeignCharacter(text);
    if (!i)
        return {};
    return QStringLiteral("The %1 may hold only digits, blanks and the letters A, B, C and D for the MICR "
                          "symbols; %2 is not one of them.")
        .arg(boxName, describeCharacter(text.at(*i)));
}

namespace {

// The nine digits of a routing number typed with blanks or transit symbols around it, or an empty
// text when `text` is not such a number.
QString routingDigits(const QString& text)
{
    const auto isFrame = [](QChar c) { return c == u' ' || c == u'A' || c == QChar(0x2446); };
    qsizetype from = 0;
    qsizetype to = text.size();
    // Only frame characters at the ends are stripped, so "A021000021A" gives "021000021", while a
    // blank between digits makes the nine-digit test fail.
    while (from < to && isFrame(text.at(from)))
        ++from;
    while (to > from && isFrame(text.at(to - 1)))
        --to;
    const QString digits = text.mid(from, to - from);
    if (digits.size() != 9)
        return {};
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return {};
    return digits;
}

} // namespace

RoutingCheck checkRoutingNumber(const QString& text)
{
    const QString digits = routingDigits(text);
    if (digits.isEmpty())
        return RoutingCheck::NotChecked;
    // Example: 021000021 weighs 0+14+1+0+0+0+0+14+1 = 30, a multiple of 10, so Valid.
    static constexpr int kWeights[9] = {3, 7, 1, 3, 7, 1, 3, 7, 1};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += kWeights[i] * (digits.at(i).unicode() - u'0');
    return sum % 10 == 0 ? RoutingCheck::Valid : RoutingCheck::Invalid;
}

QString routingQuestion(const QString& text)
{
    // NotChecked and Valid both give no question.
    if (checkRoutingNumber(text) != RoutingCheck::Invalid)
        return {};
    // Shows the bare nine digits, without what the user typed around them.
    return QStringLiteral("The routing number %1 fails its check digit. Print anyway?").arg(routingDigits(text));
}

QString routingWarning(const QString& text)
{
    if (checkRoutingNumber(text) != RoutingCheck::Invalid)
        return {};
    return QStringLiteral("This routing number fails its check digit; check it against your checks.");
}

} // namespace report::Micr
