// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/alignment_test.h"

#include "report/check_columns.h"
#include "report/layout.h"
#include "text/money.h"

#include <QDate>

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

// Marks every tenth of an inch; longer at the half inch and the inch, which is numbered.
void addRulers(std::vector<Item>& items, QSizeF paper)
{
    for (int i = 1; double(i) * kTick < paper.width(); ++i) {
        const double x = i * kTick;
        const double length = i % 10 == 0 ? 0.25 : i % 5 == 0 ? 0.15 : 0.08;
        addLine(items, QPointF(x, 0.0), QPointF(x, length));
        if (i % 10 == 0) {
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
        if (i % 10 == 0) {
            TextItem label;
            label.box = QRectF(0.12, y + 0.02, 0.3, 0.15);
            label.text = QString::number(i / 10);
            label.font.pointSize = 7;
            items.push_back(label);
        }
    }
}

void addCheckMarks(std::vector<Item>& items, const QRectF& check)
{
    items.push_back(RectItem{check, kThin, Brush{}, 0.0});
    for (const QPointF corner : {check.topLeft(), check.topRight(), check.bottomLeft(), check.bottomRight()}) {
        const double sx = corner.x() <= check.left() ? -1.0 : 1.0;
        const double sy = corner.y() <= check.top() ? -1.0 : 1.0;
        addLine(items, corner + QPointF(sx * kCropGap, 0.0), corner + QPointF(sx * (kCropGap + kCropMark), 0.0));
        addLine(items, corner + QPointF(0.0, sy * kCropGap), corner + QPointF(0.0, sy * (kCropGap + kCropMark)));
    }
    TextItem voidMark;
    voidMark.box = check;
    voidMark.text = QStringLiteral("VOID");
    voidMark.font.pointSize = std::min(72.0, check.height() * 72.0 * 0.6);
    voidMark.font.bold = true;
    voidMark.color = QColor(160, 160, 160);
    voidMark.hAlign = HAlign::Center;
    voidMark.vAlign = VAlign::Center;
    items.push_back(voidMark);
}

} // namespace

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
        set("MICR", QStringLiteral("A021000021A  123456789C  %1").arg(1001 + i));
        rows.addRow(std::move(row));
    }
    return rows;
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
    PrintedBand marks{BandKind::PageFooter, QRectF(QPointF(), page.size), -1, {}};
    for (const PrintedBand& band : page.bands)
        if (band.kind == BandKind::Detail)
            addCheckMarks(marks.items, band.area);
    addRulers(marks.items, page.size);
    page.bands.push_back(std::move(marks));
    return page;
}

} // namespace report
