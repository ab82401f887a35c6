// SPDX-License-Identifier: GPL-3.0-or-later
// Fit rules: a text keeps to its box by clipping, shrinking or wrapping; the amount's asterisk
// filler never shrinks it; the rules survive the template file; the text export keeps to the boxes.
#include "report/definition.h"
#include "report/expression.h"
#include "report/fonts.h"
#include "report/text_export.h"
#include "report/report_error.h"
#include "report/text_fit.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

TextStyle style(TextFit fit, double size = 10.0, double minimum = 6.0)
{
    TextStyle s;
    s.fit = fit;
    s.font.pointSize = size;
    s.minimumSize = minimum;
    return s;
}

QString filler(const QString& words)
{
    QString text = words + QLatin1Char(' ');
    for (int i = 0; i < 62; ++i)
        text += QStringLiteral("* ");
    return text;
}

double widthAt(const QString& text, double size, double wrap = 0.0)
{
    FontSpec f;
    f.pointSize = size;
    return textSize(text, f, wrap).width();
}

} // namespace

TEST(TextFit, EachRuleKeepsTheTextInsideItsBox)
{
    const QString longText = QStringLiteral("Northwind Heating, Plumbing & Industrial Refrigeration Supply Company");
    const QSizeF box(4.0, 0.2);
    ASSERT_GT(widthAt(longText, 10.0), box.width()) << "the case needs a text wider than the box";
    ASSERT_LT(widthAt(longText, 6.0), box.width()) << "and one that fits when shrunk";

    // Fits as it is: nothing changes.
    const FittedText plain = fitText(QStringLiteral("Ann Lee"), style(TextFit::Shrink), box);
    EXPECT_EQ(plain.text, QStringLiteral("Ann Lee"));
    EXPECT_EQ(plain.pointSize, 10.0);
    EXPECT_FALSE(plain.cut);

    // Clip: the text is cut after the last character that ends inside the box.
    const FittedText clipped = fitText(longText, style(TextFit::Clip), box);
    EXPECT_TRUE(clipped.cut);
    EXPECT_TRUE(longText.startsWith(clipped.text));
    EXPECT_LE(widthAt(clipped.text, 10.0), box.width());
    qsizetype next = clipped.text.size();
    while (longText.at(next) == QLatin1Char(' '))
        ++next;
    EXPECT_GT(widthAt(longText.left(next + 1), 10.0), box.width()) << "the next character would leave the box";

    // Shrink: whole, in the largest half-point size that fits.
    const FittedText shrunk = fitText(longText, style(TextFit::Shrink), box);
    EXPECT_EQ(shrunk.text, longText);
    EXPECT_FALSE(shrunk.cut);
    EXPECT_LT(shrunk.pointSize, 10.0);
    EXPECT_EQ(shrunk.pointSize * 2, std::floor(shrunk.pointSize * 2));
    EXPECT_LE(widthAt(longText, shrunk.pointSize), box.width());
    EXPECT_GT(widthAt(longText, shrunk.pointSize + 0.5), box.width());

    // Shrink stops at the minimum size; what still does not fit is cut there.
    const FittedText floor = fitText(longText, style(TextFit::Shrink, 10.0, 9.0), box);
    EXPECT_EQ(floor.pointSize, 9.0);
    EXPECT_TRUE(floor.cut);
    EXPECT_LE(widthAt(floor.text, 9.0), box.width());

    // Wrap: further lines as far as the box is high; the lines below it are dropped.
    const FittedText twoLines = fitText(longText, style(TextFit::Wrap), QSizeF(3.0, 0.36));
    EXPECT_TRUE(twoLines.wrap);
    FontSpec f;
    const QSizeF wrapped = textSize(twoLines.text, f, 3.0);
    EXPECT_LE(wrapped.height(), 0.36);
    EXPECT_LE(wrapped.width(), 3.0);
    EXPECT_GT(wrapped.height(), textSize(QStringLiteral("A"), f, 0).height() * 1.5) << "uses the second line";
    const FittedText all = fitText(longText, style(TextFit::Wrap), QSizeF(3.0, 1.0));
    EXPECT_EQ(all.text, longText);
    EXPECT_FALSE(all.cut);
}

TEST(TextFit, TheAsteriskFillerIsNeverAReasonToShrink)
{
    EXPECT_EQ(fillerLength(filler(QStringLiteral("Ten"))), 125);
    EXPECT_EQ(fillerLength(QStringLiteral("Ten")), 0);
    EXPECT_EQ(fillerLength(QStringLiteral("  ")), 0) << "blanks alone are no filler";

    const QSizeF box(4.0, 0.2);
    // Words that fit: printed at their size, the filler fills the rest and ends inside the box.
    const FittedText short_ = fitText(filler(QStringLiteral("One Hundred Dollars")), style(TextFit::Shrink), box);
    EXPECT_EQ(short_.pointSize, 10.0);
    EXPECT_FALSE(short_.cut);
    EXPECT_TRUE(short_.text.startsWith(QLatin1String("One Hundred Dollars * * *")));
    EXPECT_LE(widthAt(short_.text, 10.0), box.width());
    EXPECT_GT(widthAt(short_.text + QStringLiteral(" *"), 10.0), box.width()) << "the filler reaches the end";

    // Words that do not fit: shrunk for the words alone, with what room is left for the filler.
    const QString words = QStringLiteral("Quatre Cent Quatre-Vingt-Quatorze Millions Quatre Cent Quatre-Vingt-Quatorze Mille");
    ASSERT_GT(widthAt(words, 10.0), box.width());
    const FittedText longWords = fitText(filler(words), style(TextFit::Shrink), box);
    EXPECT_LT(longWords.pointSize, 10.0);
    EXPECT_FALSE(longWords.cut);
    EXPECT_TRUE(longWords.text.startsWith(words));
    EXPECT_LE(widthAt(longWords.text, longWords.pointSize), box.width());
    EXPECT_GT(widthAt(words, longWords.pointSize + 0.5), box.width()) << "the filler did not shrink it further";
}

TEST(TextFit, RulesAreSavedWithTheTemplateAndOlderTemplatesClip)
{
    Definition d;
    Element shrink;
    shrink.name = QStringLiteral("Words");
    shrink.kind = ElementKind::Expression;
    shrink.text = QStringLiteral("AmountInWords");
    shrink.style.fit = TextFit::Shrink;
    shrink.style.minimumSize = 7.5;
    d.addElement(shrink);
    Element wrap = shrink;
    wrap.name = QStringLiteral("Memo");
    wrap.style.fit = TextFit::Wrap;
    d.addElement(wrap);
    EXPECT_EQ(Definition::fromJson(d.toJson()), d);

    // A document from before the rules: wrapping text keeps wrapping, any other is clipped.
    QByteArray old = d.toJson();
    old.replace("\"textFit\": \"shrink\",", "");
    old.replace("\"textFit\": \"wrap\",", "");
    old.replace("\"wordWrap\": false", "\"wordWrap\": true");
    const Definition read = Definition::fromJson(old);
    EXPECT_EQ(read.elements.at(0).style.fit, TextFit::Wrap);
    QByteArray plain = d.toJson();
    plain.replace("\"textFit\": \"shrink\",", "");
    EXPECT_EQ(Definition::fromJson(plain).elements.at(0).style.fit, TextFit::Clip);
    plain.replace("\"textFit\": \"wrap\"", "\"textFit\": \"squeeze\"");
    EXPECT_THROW(Definition::fromJson(plain), ReportError);
}

TEST(TextExport, EachTextKeepsToTheCellsUnderItsBox)
{
    auto item = [](double x, double y, double w, double h, const QString& text) {
        TextItem t;
        t.box = QRectF(x, y, w, h);
        t.text = text;
        return t;
    };
    Page page;
    page.size = QSizeF(8.5, 11.0);
    PrintedBand band;
    // "PAY TO THE" in a box of six cells beside a payee: the label no longer runs into the payee.
    band.items.push_back(item(0.0, 0.0, 0.6, 0.16, QStringLiteral("PAY TO THE")));
    band.items.push_back(item(0.7, 0.0, 2.0, 0.16, QStringLiteral("Smith")));
    // Words with the filler: the filler is cut at the box's end without a mark.
    band.items.push_back(item(0.0, 0.5, 2.0, 0.16, filler(QStringLiteral("Ten Dollars"))));
    // A text too long for its one-line box ends in a mark; one in a taller box breaks into lines.
    band.items.push_back(item(0.0, 1.0, 1.0, 0.16, QStringLiteral("Invoice 88231 and 88232")));
    band.items.push_back(item(0.0, 1.5, 1.5, 0.5, QStringLiteral("Invoice 88231 and 88232")));
    page.bands.push_back(band);
    const QStringList lines = TextExporter::renderPage(page);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("PAY T\u2026 Smith"));
    EXPECT_EQ(lines[3], QStringLiteral("Ten Dollars * * * *"));
    EXPECT_EQ(lines[6], QStringLiteral("Invoice 8\u2026"));
    EXPECT_EQ(lines[9], QStringLiteral("Invoice 88231"));
    EXPECT_EQ(lines[10], QStringLiteral("and 88232"));
}

TEST(ReportDates, DatesWithoutAFormatFollowTheLocaleWithAFourDigitYear)
{
    const QLocale saved;
    const struct {
        QLocale locale;
        QString text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("3/5/2024")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("05.03.2024")},
        {QLocale(QLocale::French, QLocale::France), QStringLiteral("05/03/2024")},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(displayText(Value::date(QDate(2024, 3, 5)), QString()), c.text) << c.locale.name().toStdString();
        EXPECT_EQ(displayText(Value::date(QDate(2024, 3, 5)), QStringLiteral("yyyy-mm-dd")), QStringLiteral("2024-03-05"))
            << "a template's own format holds";
    }
    QLocale::setDefault(saved);
}
