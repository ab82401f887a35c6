// SPDX-License-Identifier: GPL-3.0-or-later
// The default check templates that ship in update.dat: every one must load with the report
// library, lay out over real print rows without a faulty field, and put each check where the
// stock expects it.
#include "report/alignment_test.h"
#include "report/check_columns.h"
#include "report/definition.h"
#include "report/layout.h"
#include "report/micr_font.h"
#include "text/money.h"
#include "report/painter.h"
#include "report/pdf_export.h"
#include "report/rows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLineF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString kTemplateDir = QStringLiteral(QUILLMERE_TEMPLATE_DIR);

QJsonArray manifest()
{
    QFile file(QDir(kTemplateDir).filePath(QStringLiteral("templates.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Print rows as a real run makes them: a full record, one with a single payee line and
// no memo, and a blank check that carries only its number.
report::TableRowSource sampleRows(int count)
{
    QStringList names;
    for (const auto& c : report::checkColumns())
        names << c.name;
    report::TableRowSource rows(names);
    for (int i = 0; i < count; ++i) {
        std::vector<QVariant> row(size_t(names.size()));
        auto set = [&](const char* column, const QVariant& value) {
            row[size_t(rows.columnIndex(QLatin1String(column)))] = value;
        };
        const int checkNo = 1001 + i;
        set("CheckNo", checkNo);
        set("MICR", QStringLiteral("A021000021A  C123456789C  %1").arg(checkNo));
        if (i % 3 == 2) {  // blank check
            rows.addRow(row);
            continue;
        }
        set("DataID", QStringLiteral("%1").arg(i, 32, 10, QLatin1Char('0')));
        set("Print", true);
        set("CheckDate", QDate(2026, 12, 1 + i));
        set("PayeeCalc4", QStringLiteral("Anytown, ST 12345-6789"));
        set("Amount", QVariant::fromValue(text::Money::fromUnits(123456789)));
        set("AmountInWords",
            QStringLiteral("Twelve Thousand Three Hundred Forty-Five and 68/100***************"));
        if (i % 3 == 0) {
            set("PayeeCalc1", QStringLiteral("Northwind Heating & Plumbing Supply Co."));
            set("PayeeCalc2", QStringLiteral("Attn: Accounts Receivable"));
            set("PayeeCalc3", QStringLiteral("1200 Industrial Parkway, Suite 400"));
            set("Memo1", QStringLiteral("Invoice 88231"));
            set("MemoCalc3", QStringLiteral("Invoice 88231"));
            set("MemoCalc4", QStringLiteral("Account 55-1029"));
        }
        set("DataPersonalInfo1", QStringLiteral("Harbor Lane Bakery LLC"));
        set("DataPersonalInfo2", QStringLiteral("18 Harbor Lane"));
        set("DataPersonalInfo3", QStringLiteral("Anytown, ST 12345"));
        set("DataBankingInfo1", QStringLiteral("First Example Bank"));
        set("DataBankingInfo2", QStringLiteral("Anytown, ST 12345"));
        set("DataFractional", QStringLiteral("1-2/210"));
        rows.addRow(row);
    }
    return rows;
}

// Checks per letter sheet for each shipped template.
const std::map<QString, int> kChecksPerPage = {
    {QStringLiteral("check_on_top.json"), 1},
    {QStringLiteral("check_in_middle.json"), 1},
    {QStringLiteral("check_on_bottom.json"), 1},
    {QStringLiteral("three_per_page.json"), 3},
    {QStringLiteral("personal_with_stub.json"), 4},
    {QStringLiteral("blank_stock_check_on_top.json"), 1},
};

class DefaultTemplates : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(report::loadMicrFont()); }
};

TEST_F(DefaultTemplates, ManifestDescribesEveryTemplate)
{
    const QJsonArray list = manifest();
    ASSERT_GE(list.size(), 6) << "no manifest in " << kTemplateDir.toStdString();
    const QRegularExpression key(QStringLiteral("^[0-9A-F]{32}$"));
    QSet<QString> ids, names, files;
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        const QString id = o.value(QLatin1String("id")).toString();
        const QString name = o.value(QLatin1String("name")).toString();
        const QString paper = o.value(QLatin1String("paperType")).toString();
        const QString file = o.value(QLatin1String("file")).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(key.match(id).hasMatch()) << id.toStdString();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_LE(name.size(), 50);
        EXPECT_FALSE(paper.isEmpty());
        EXPECT_LE(paper.size(), 100);
        EXPECT_TRUE(QFile::exists(QDir(kTemplateDir).filePath(file)));
        EXPECT_TRUE(kChecksPerPage.count(file)) << "new template: say how many checks a sheet holds";
        ids << id;
        names << name;
        files << file;
    }
    EXPECT_EQ(ids.size(), list.size()) << "keys must be unique";
    EXPECT_EQ(names.size(), list.size());
    EXPECT_EQ(files.size(), list.size());
}

// Each row prints as one check, the sheets fill as the stock is cut, nothing leaves the page and
// every field names a real column.
TEST_F(DefaultTemplates, LayOutOverPrintRows)
{
    for (const QJsonValue& v : manifest()) {
        const QString file = v.toObject().value(QLatin1String("file")).toString();
        SCOPED_TRACE(file.toStdString());
        const report::Definition def = report::Definition::load(QDir(kTemplateDir).filePath(file));
        EXPECT_EQ(def.dataset.table.compare(QLatin1String("Check"), Qt::CaseInsensitive), 0);
        const int perPage = kChecksPerPage.at(file);

        for (const int rowCount : {1, perPage + 1, 7}) {
            const report::TableRowSource rows = sampleRows(rowCount);
            report::LayoutEngine engine(def, rows);
            report::PageCollector pages;
            ASSERT_NO_THROW(engine.run(pages));
            EXPECT_EQ(int(pages.pages.size()), (rowCount + perPage - 1) / perPage);

            QList<int> printed;
            for (const report::Page& page : pages.pages) {
                const QRectF paper(QPointF(0, 0), page.size);
                for (const report::PrintedBand& band : page.bands) {
                    if (band.kind == report::BandKind::Detail)
                        printed << band.row;
                    EXPECT_TRUE(paper.contains(band.area)) << "band leaves the page";
                    for (const report::Item& item : band.items) {
                        const auto* text = std::get_if<report::TextItem>(&item);
                        if (!text)
                            continue;
                        EXPECT_FALSE(text->error) << text->elementName.toStdString() << ": "
                                                  << text->text.toStdString();
                        EXPECT_TRUE(paper.contains(text->box)) << text->elementName.toStdString();
                    }
                }
            }
            QList<int> expected;
            for (int r = 0; r < rowCount; ++r)
                expected << r;
            EXPECT_EQ(printed, expected);
        }
    }
}

// Where text can run it has a box of its own: no two text boxes of a band overlap, so that a long
// payee or date never prints over its neighbour; and every stroke's ink stays in its shape's box
// (outlines are drawn half a stroke inside it, lines along its middle).
TEST_F(DefaultTemplates, TextBoxesDoNotOverlapAndStrokesStayInTheirBoxes)
{
    constexpr double kTolerance = 1e-6;
    for (const QJsonValue& v : manifest()) {
        const QString file = v.toObject().value(QLatin1String("file")).toString();
        SCOPED_TRACE(file.toStdString());
        const report::Definition def = report::Definition::load(QDir(kTemplateDir).filePath(file));
        const std::vector<report::Element>& elements = def.elements;
        for (size_t i = 0; i < elements.size(); ++i) {
            const report::Element& a = elements[i];
            if (a.kind == report::ElementKind::Shape && a.pen.style != report::PenStyle::None) {
                const QRectF& box = a.geometry;
                switch (a.shape) {
                case report::ShapeKind::HorizontalLine:
                    EXPECT_LE(a.pen.width, box.height() + kTolerance) << a.name.toStdString();
                    break;
                case report::ShapeKind::VerticalLine:
                    EXPECT_LE(a.pen.width, box.width() + kTolerance) << a.name.toStdString();
                    break;
                case report::ShapeKind::DiagonalDown:
                case report::ShapeKind::DiagonalUp:
                    ADD_FAILURE() << a.name.toStdString() << ": a diagonal's ends stick out of its box";
                    break;
                default:
                    EXPECT_LE(a.pen.width, std::min(box.width(), box.height()) + kTolerance) << a.name.toStdString();
                    break;
                }
            }
            if (!a.isText())
                continue;
            for (size_t j = i + 1; j < elements.size(); ++j) {
                const report::Element& b = elements[j];
                if (!b.isText() || b.band != a.band)
                    continue;
                const QRectF common = a.geometry.intersected(b.geometry);
                EXPECT_FALSE(common.width() > kTolerance && common.height() > kTolerance)
                    << a.name.toStdString() << " and " << b.name.toStdString() << " overlap by " << common.width()
                    << " x " << common.height() << " in";
            }
        }
    }
}

// The blank-stock check prints its own MICR line, so the line must sit where bank readers look:
// baseline 0.25 in above the check's bottom edge, transit field starting 5.6875 in from the right
// edge, E-13B height, and nothing else printed in the 5/8 in clear band.
TEST_F(DefaultTemplates, BlankStockMicrLineIsInTheClearBand)
{
    const report::Definition def = report::Definition::load(
        QDir(kTemplateDir).filePath(QStringLiteral("blank_stock_check_on_top.json")));
    const report::TableRowSource rows = sampleRows(1);
    report::LayoutEngine engine(def, rows);
    report::PageCollector pages;
    engine.run(pages);
    ASSERT_EQ(pages.pages.size(), 1u);

    constexpr double kDpi = 1200;
    constexpr double kCheckBottom = 3.5, kCheckRight = 8.5;
    constexpr double kBandTop = kCheckBottom - 0.625;
    QImage image(int(kCheckRight * kDpi), int(0.625 * kDpi), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.translate(0, -kBandTop * kDpi);
        report::paintPage(painter, pages.pages.front(), kDpi, kDpi);
    }
    int top = image.height(), bottom = -1, left = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] >= 128)
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
            left = std::min(left, x);
        }
    }
    ASSERT_GE(bottom, 0) << "no MICR line printed";
    const double tolerance = 0.002;
    EXPECT_NEAR(kBandTop + bottom / kDpi, kCheckBottom - 0.25, tolerance) << "baseline";
    EXPECT_NEAR((bottom - top) / kDpi, 0.117, tolerance) << "only the E-13B line may print here";
    // The first character is the transit symbol at position 43: its ink lies in that position.
    const double firstCell = kCheckRight - 5.6875;
    EXPECT_GE(left / kDpi, firstCell);
    EXPECT_LT(left / kDpi, firstCell + 0.125);
}

} // namespace

// A sheet of three checks whose first two were used: started at place 3, the first check takes
// the third place of sheet 1 and the second the top of sheet 2, in the laid-out pages and in the
// PDF read back by an independent reader.
TEST_F(DefaultTemplates, StartPositionLeavesTheUsedPlacesOfTheFirstSheetEmpty)
{
    const report::Definition def = report::Definition::load(QDir(kTemplateDir).filePath(QStringLiteral("three_per_page.json")));
    ASSERT_EQ(report::LayoutEngine::detailBandsPerPage(def), 3);
    const auto rows = sampleRows(2);
    const double place = def.band(report::BandKind::Detail).height;

    report::PageCollector fromTop;
    report::LayoutEngine(def, rows).run(fromTop);
    ASSERT_EQ(fromTop.pages.size(), 1u);
    const auto detailTops = [](const report::Page& page) {
        std::vector<double> tops;
        for (const auto& band : page.bands)
            if (band.kind == report::BandKind::Detail)
                tops.push_back(band.area.top());
        return tops;
    };
    const double firstPlace = detailTops(fromTop.pages[0]).at(0);

    for (const int position : {3, 7}) {  // 7 is brought to the last place
        SCOPED_TRACE(position);
        report::PageCollector pages;
        report::LayoutEngine engine(def, rows);
        engine.setStartPosition(position);
        engine.run(pages);
        ASSERT_EQ(pages.pages.size(), 2u);
        ASSERT_EQ(detailTops(pages.pages[0]).size(), 1u);
        EXPECT_NEAR(detailTops(pages.pages[0])[0], firstPlace + 2 * place, 1e-9);
        ASSERT_EQ(detailTops(pages.pages[1]).size(), 1u);
        EXPECT_NEAR(detailTops(pages.pages[1])[0], firstPlace, 1e-9);
        for (size_t p = 0; p < 2; ++p) {
            for (const auto& band : pages.pages[p].bands) {
                if (band.kind == report::BandKind::Detail) {
                    EXPECT_EQ(band.row, int(p)) << "the checks keep their order";
                }
            }
        }
    }

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("start3.pdf"));
    {
        report::PdfExporter out(pdf);
        report::LayoutEngine engine(def, rows);
        engine.setStartPosition(3);
        engine.run(out);
    }
    // The text of one place of a sheet, cropped at 72 dpi.
    const auto textIn = [&](int page, int placeIndex) {
        QProcess reader;
        const int top = int(std::lround((firstPlace + placeIndex * place) * 72)) + 2;
        const int height = int(place * 72) - 4;
        reader.start(QStringLiteral("pdftotext"),
                     {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                      QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QString::number(top),
                      QStringLiteral("-W"), QStringLiteral("1000"), QStringLiteral("-H"), QString::number(height), pdf,
                      QStringLiteral("-")});
        reader.waitForFinished();
        return QString::fromUtf8(reader.readAllStandardOutput());
    };
    EXPECT_TRUE(textIn(1, 0).trimmed().isEmpty()) << textIn(1, 0).toStdString();
    EXPECT_TRUE(textIn(1, 1).trimmed().isEmpty()) << textIn(1, 1).toStdString();
    EXPECT_TRUE(textIn(1, 2).contains(QLatin1String("Northwind"))) << textIn(1, 2).toStdString();
    EXPECT_TRUE(textIn(2, 0).contains(QLatin1String("2 Dec 2026"))) << textIn(2, 0).toStdString();
    EXPECT_FALSE(textIn(2, 0).contains(QLatin1String("Northwind"))) << "the second check has its own payee";
}

// The alignment test page of every default template: the check face outlined, VOID across the face
// and never on a stub, crop marks at each corner inside the printable area, nothing off the paper,
// in the MICR band nothing but a ruler, and rulers in tenths of an inch along the top and left.
TEST_F(DefaultTemplates, AlignmentTestPageMarksTheCheckFaceOfEveryTemplate)
{
    const QStringList files = QDir(kTemplateDir).entryList({QStringLiteral("*.json")}, QDir::Files)
                                  .filter(QRegularExpression(QStringLiteral("^(?!templates\\.json$)")));
    ASSERT_GE(files.size(), 6);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const report::Definition def = report::Definition::load(QDir(kTemplateDir).filePath(file));
        const report::Page page = report::alignmentTestPage(def);
        const std::vector<QRectF> faces = report::alignmentCheckFaces(def, page);
        ASSERT_EQ(int(faces.size()), report::LayoutEngine::detailBandsPerPage(def));
        // A sheet of one check with stubs names its face; the face is never the whole sheet.
        for (const QRectF& face : faces)
            EXPECT_LE(face.height(), 3.75) << "the check face is one check, not the sheet";

        const QRectF paper(QPointF(), page.size);
        const QRectF printable = report::alignmentPrintableArea(def);
        std::vector<QRectF> voids;
        std::vector<QLineF> lines;
        std::vector<QRectF> outlines;
        std::vector<const report::TextItem*> texts;
        bool samplePayee = false;
        for (const auto& band : page.bands) {
            for (const auto& item : band.items) {
                if (const auto* t = std::get_if<report::TextItem>(&item)) {
                    EXPECT_TRUE(paper.contains(t->box)) << t->text.toStdString();
                    texts.push_back(t);
                    if (t->text == QLatin1String("VOID"))
                        voids.push_back(t->box);
                    samplePayee |= t->text.contains(QLatin1String("Sample Payee"));
                } else if (const auto* l = std::get_if<report::LineItem>(&item)) {
                    EXPECT_TRUE(paper.contains(l->from) && paper.contains(l->to));
                    lines.emplace_back(l->from, l->to);
                } else if (const auto* r = std::get_if<report::RectItem>(&item)) {
                    EXPECT_TRUE(paper.contains(r->box));
                    if (r->pen.style != report::PenStyle::None)
                        outlines.push_back(r->box);
                }
            }
        }
        EXPECT_TRUE(samplePayee);
        ASSERT_EQ(voids.size(), faces.size());
        for (const QRectF& face : faces) {
            const QRectF micr(face.left(), face.bottom() - report::kMicrBandHeight, face.width(), report::kMicrBandHeight);
            EXPECT_TRUE(std::any_of(outlines.begin(), outlines.end(), [&](const QRectF& r) { return r == face; }));
            EXPECT_TRUE(std::any_of(voids.begin(), voids.end(), [&](const QRectF& v) {
                return face.contains(v) && !v.intersects(micr.adjusted(0, 1e-6, 0, 0));
            })) << "VOID lies across the check face";
            // No sample data in the MICR band: no text at all, and a ruler at the MICR pitch.
            for (const report::TextItem* t : texts)
                EXPECT_FALSE(t->box.intersects(micr.adjusted(0, 1e-6, 0, 0)))
                    << "\"" << t->text.toStdString() << "\" in the MICR band";
            int ticks = 0;
            for (const QLineF& l : lines)
                ticks += l.x1() == l.x2() && micr.contains(l.p1()) && micr.contains(l.p2()) ? 1 : 0;
            EXPECT_GE(ticks, int(face.width() / report::kMicrPitch));
            // Two crop marks at each corner, near it and inside the printable area.
            for (const QPointF corner : {face.topLeft(), face.topRight(), face.bottomLeft(), face.bottomRight()}) {
                const QPointF at(std::clamp(corner.x(), printable.left(), printable.right()),
                                 std::clamp(corner.y(), printable.top(), printable.bottom()));
                int marks = 0;
                for (const QLineF& l : lines) {
                    const bool near = std::min(QLineF(l.p1(), at).length(), QLineF(l.p2(), at).length()) < 0.1;
                    const bool level = l.x1() == l.x2() || l.y1() == l.y2();
                    if (near && level && printable.contains(l.p1()) && printable.contains(l.p2()))
                        ++marks;
                }
                EXPECT_GE(marks, 2) << corner.x() << "," << corner.y();
            }
        }
        // Rulers: a mark every tenth of an inch along the top edge and the left edge.
        for (double x = 0.1; x < page.size.width() - 1e-9; x += 0.1) {
            const bool found = std::any_of(lines.begin(), lines.end(), [&](const QLineF& l) {
                return std::abs(l.x1() - x) < 1e-9 && std::abs(l.x2() - x) < 1e-9 && l.y1() == 0.0;
            });
            EXPECT_TRUE(found) << x;
        }
        for (double y = 0.1; y < page.size.height() - 1e-9; y += 0.1) {
            const bool found = std::any_of(lines.begin(), lines.end(), [&](const QLineF& l) {
                return std::abs(l.y1() - y) < 1e-9 && std::abs(l.y2() - y) < 1e-9 && l.x1() == 0.0;
            });
            EXPECT_TRUE(found) << y;
        }
    }
}

// The voucher sheets name their check face, so that the test page keeps VOID off the stubs.
TEST_F(DefaultTemplates, StubTemplatesNameTheirCheckFace)
{
    const std::map<QString, QRectF> faces{
        {QStringLiteral("check_on_top.json"), QRectF(0, 0, 8.5, 3.5)},
        {QStringLiteral("check_in_middle.json"), QRectF(0, 3.5, 8.5, 3.5)},
        {QStringLiteral("check_on_bottom.json"), QRectF(0, 7.5, 8.5, 3.5)},
        {QStringLiteral("blank_stock_check_on_top.json"), QRectF(0, 0, 8.5, 3.5)},
        {QStringLiteral("personal_with_stub.json"), QRectF(2.5, 0, 6.0, 2.75)},
        {QStringLiteral("three_per_page.json"), QRectF(0, 0, 8.5, 3.6666)},
    };
    for (const auto& [file, face] : faces) {
        SCOPED_TRACE(file.toStdString());
        const report::Definition def = report::Definition::load(QDir(kTemplateDir).filePath(file));
        EXPECT_EQ(report::checkFace(def), face);
    }
}
