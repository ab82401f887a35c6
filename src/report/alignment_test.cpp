// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/alignment_test.h"

#include "report/check_columns.h"
#include "report/layout.h"
#include "text/money.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace report {

namespace {

constexpr double kTick = 0.1;         // inches between ruler marks
constexpr double kCropMark = 0.25;    // length of a crop mark
constexpr double kCropGap = 0.0625;   // gap between a check's corner and its crop marks

const Pen kThin{PenStyle::Solid, Qt::black, 0.005};

void addLine(std::vector<Item>& items, QPointF from, QPointF to, const Pen& pen = kThin)
{
    items.push_back(LineItem{from, to, pen});
}

// Marks every tenth of an inch; longer at the half inch and the inch, which is numbered except
// where the number would stand in a MICR band.
void addRulers(std::vector<Item>& items, QSizeF paper, const std::vector<QRectF>& micrBands)
{
    const auto clear = [&](const QRectF& box) {
        return std::none_of(micrBands.begin(), micrBands.end(), [&](const QRectF& band) { return band.intersects(box); });
    };
    for (int i = 1; double(i) * kTick < paper.width(); ++i) {
        const double x = i * kTick;
        const double length = i % 10 == 0 ? 0.25 : i % 5 == 0 ? 0.15 : 0.08;
        addLine(items, QPointF(x, 0.0), QPointF(x, length));
        if (i % 10 == 0 && x + 0.32 <= paper.width() && clear(QRectF(x + 0.02, 0.12, 0.3, 0.15))) {
            TextItem label;
            label.box = QRectF(x + 0.02, 0.12, 0.3, 0.15);
            label.text = QString::number(i / 10);
            label.font.pointSize = 7;
            items.push_back(label);
        }
    }
    for (int i = 1; double(i) * kTick < paper.height(); ++i) {
        const double y = i * kTick;
        const double length = i % 10 == 0 ? 0.25 : i % 5 == 0 ? 0.15 : 0.08;
        addLine(items, QPointF(0.0, y), QPointF(length, y));
        if (i % 10 == 0 && y + 0.17 <= paper.height() && clear(QRectF(0.12, y + 0.02, 0.3, 0.15))) {
            TextItem label;
            label.box = QRectF(0.12, y + 0.02, 0.3, 0.15);
            label.text = QString::number(i / 10);
            label.font.pointSize = 7;
            items.push_back(label);
        }
    }
}

bool inside(const QRectF& area, QPointF p)
{
    constexpr double e = 1e-9;
    return p.x() >= area.left() - e && p.x() <= area.right() + e && p.y() >= area.top() - e && p.y() <= area.bottom() + e;
}

// Two marks at each corner of the face, level with its sides: pointing away from the face where
// that stays inside the printable area, else from the nearest printable point into the face.
void addCropMarks(std::vector<Item>& items, const QRectF& face, const QRectF& printable)
{
    const QRectF area = printable.intersected(face.adjusted(-1.0, -1.0, 1.0, 1.0));
    if (area.isEmpty())
        return;
    for (const QPointF corner : {face.topLeft(), face.topRight(), face.bottomLeft(), face.bottomRight()}) {
        const double out_x = corner.x() <= face.center().x() ? -1.0 : 1.0;
        const double out_y = corner.y() <= face.center().y() ? -1.0 : 1.0;
        const QPointF outX1 = corner + QPointF(out_x * kCropGap, 0.0);
        const QPointF outX2 = corner + QPointF(out_x * (kCropGap + kCropMark), 0.0);
        const QPointF outY1 = corner + QPointF(0.0, out_y * kCropGap);
        const QPointF outY2 = corner + QPointF(0.0, out_y * (kCropGap + kCropMark));
        if (inside(area, outX1) && inside(area, outX2) && inside(area, outY1) && inside(area, outY2)) {
            addLine(items, outX1, outX2);
            addLine(items, outY1, outY2);
            continue;
        }
        // The corner itself may lie on the edge a printer cannot reach: the mark goes to the
        // nearest point it can, and points along the face's sides.
        const QPointF at(std::clamp(corner.x(), area.left(), area.right()), std::clamp(corner.y(), area.top(), area.bottom()));
        const QPointF alongX = at + QPointF(-out_x * kCropMark, 0.0);
        const QPointF alongY = at + QPointF(0.0, -out_y * kCropMark);
        if (inside(area, alongX))
            addLine(items, at, alongX);
        if (inside(area, alongY))
            addLine(items, at, alongY);
    }
}

// A ruler at the MICR character pitch along the middle of the MICR band: where the characters
// should stand, with no characters in it.
void addMicrRuler(std::vector<Item>& items, const QRectF& micrBand)
{
    const double y = micrBand.bottom() - 0.25;
    addLine(items, QPointF(micrBand.left(), y), QPointF(micrBand.right(), y));
    int i = 0;
    for (double x = micrBand.left(); x <= micrBand.right() + 1e-9; x += kMicrPitch, ++i) {
        const double length = i % 8 == 0 ? 0.12 : 0.06;
        addLine(items, QPointF(x, y - length), QPointF(x, y));
    }
}

QRectF boundsOf(const Item& item)
{
    return std::visit(
        [](const auto& i) -> QRectF {
            using T = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<T, LineItem>)
                return QRectF(i.from, i.to).normalized();
            else
                return i.box.normalized();
        },
        item);
}

// True when any of the item's ink would fall into `band`.
bool reaches(const Item& item, const QRectF& band)
{
    const QRectF b = boundsOf(item);
    // A line has no area: a band it crosses counts.
    return b.left() < band.right() && b.right() > band.left() && b.top() < band.bottom() && b.bottom() > band.top();
}

QRectF micrBandOf(const QRectF& face)
{
    const double height = std::min(kMicrBandHeight, face.height());
    return QRectF(face.left(), face.bottom() - height, face.width(), height);
}

} // namespace

QRectF checkFace(const Definition& definition)
{
    const double bandHeight = definition.band(BandKind::Detail).height;
    const QRectF printable = definition.page.printableRect();
    const QRectF band(0.0, 0.0, printable.width(), bandHeight);
    if (const Element* face = definition.findElement(kCheckFaceElement);
        face && face->band == BandKind::Detail && face->kind == ElementKind::Shape && !face->geometry.isEmpty()) {
        const QRectF inBand = face->geometry.normalized().intersected(band);
        if (!inBand.isEmpty())
            return inBand;
    }
    return band;
}

QRectF alignmentPrintableArea(const Definition& definition)
{
    const QSizeF paper = definition.page.pageSize();
    const QRectF reachable(kUnprintableMargin, kUnprintableMargin, paper.width() - 2 * kUnprintableMargin,
                           paper.height() - 2 * kUnprintableMargin);
    return reachable.intersected(definition.page.printableRect());
}

TableRowSource alignmentSampleRows(int count)
{
    QStringList names;
    for (const CheckColumn& c : checkColumns())
        names << c.name;
    TableRowSource rows(names);
    for (int i = 0; i < count; ++i) {
        std::vector<QVariant> row(size_t(names.size()));
        const auto set = [&](const char* column, const QVariant& value) {
            const int index = rows.columnIndex(QLatin1String(column));
            if (index >= 0)
                row[size_t(index)] = value;
        };
        set("CheckNo", 1001 + i);
        set("Print", true);
        set("CheckDate", QDate(2026, 1, 15));
        set("PayeeCalc1", QStringLiteral("Sample Payee"));
        set("PayeeCalc2", QStringLiteral("123 Main Street"));
        set("PayeeCalc4", QStringLiteral("Anytown, ST 12345"));
        set("Amount", QVariant::fromValue(text::Money::fromUnits(12345600)));
        set("AmountInWords", QStringLiteral("One Thousand Two Hundred Thirty-Four and 56/100"));
        set("Memo1", QStringLiteral("Alignment test"));
        // The MICR band carries a ruler instead of a line a bank could read.
        rows.addRow(std::move(row));
    }
    return rows;
}

std::vector<QRectF> alignmentCheckFaces(const Definition& definition, const Page& page)
{
    const QRectF face = checkFace(definition);
    std::vector<QRectF> faces;
    for (const PrintedBand& band : page.bands)
        if (band.kind == BandKind::Detail) {
            const QRectF onPage = face.translated(band.area.topLeft()).intersected(band.area);
            if (!onPage.isEmpty())
                faces.push_back(onPage);
        }
    return faces;
}

Page alignmentTestPage(const Definition& definition)
{
    Definition sheet = definition;
    sheet.page.printIfEmpty = true;
    const TableRowSource rows = alignmentSampleRows(LayoutEngine::detailBandsPerPage(definition));
    PageCollector pages;
    LayoutEngine(sheet, rows).run(pages);
    Page page = pages.pages.empty() ? Page{} : pages.pages.front();
    if (page.size.isEmpty())
        page.size = definition.page.pageSize();
    const std::vector<QRectF> faces = alignmentCheckFaces(definition, page);

    // Nothing of the sample data in a MICR band, and nothing off the paper.
    const QRectF paper(QPointF(), page.size);
    for (PrintedBand& band : page.bands) {
        std::erase_if(band.items, [&](const Item& item) {
            if (!paper.contains(boundsOf(item)))
                return true;
            return std::any_of(faces.begin(), faces.end(),
                               [&](const QRectF& face) { return reaches(item, micrBandOf(face)); });
        });
    }

    PrintedBand marks{BandKind::PageFooter, paper, -1, {}};
    const QRectF printable = alignmentPrintableArea(definition);
    for (const QRectF& face : faces) {
        marks.items.push_back(RectItem{face, kThin, Brush{}, 0.0});
        addCropMarks(marks.items, face, printable);
        addMicrRuler(marks.items, micrBandOf(face));
        TextItem voidMark;
        voidMark.box = QRectF(face.topLeft(), QPointF(face.right(), micrBandOf(face).top()));
        voidMark.text = QStringLiteral("VOID");
        voidMark.font.pointSize = std::clamp(voidMark.box.height() * 72.0 * 0.6, 6.0, 72.0);
        voidMark.font.bold = true;
        voidMark.color = QColor(160, 160, 160);
        voidMark.hAlign = HAlign::Center;
        voidMark.vAlign = VAlign::Center;
        marks.items.push_back(voidMark);
    }
    std::vector<QRectF> micrBands;
    for (const QRectF& face : faces)
        micrBands.push_back(micrBandOf(face));
    addRulers(marks.items, page.size, micrBands);
    page.bands.push_back(std::move(marks));
    return page;
}

} // namespace report
