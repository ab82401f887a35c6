// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small hand-made pages for the exporter tests.

#include "report/page.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace exporttest {

// Only box and text are set; every other field keeps its default, so tests change alignment,
// rotation, frame or font afterwards.
inline report::TextItem textItem(double left, double top, const QString& value, double width = 2.0, double height = 0.25)
{
    report::TextItem item;
    item.box = QRectF(left, top, width, height);
    item.text = value;
    return item;
}

// A row of 0 or more makes a Detail band for that row, while the default -1 makes a PageHeader
// band; the area is always the full 8.5 width and 1.0 high from top.
inline report::PrintedBand band(double top, std::vector<report::Item> items, int row = -1)
{
    report::PrintedBand b;
    b.kind = row >= 0 ? report::BandKind::Detail : report::BandKind::PageHeader;
    b.area = QRectF(0, top, 8.5, 1.0);
    b.row = row;
    b.items = std::move(items);
    return b;
}

inline report::Page page(int number, std::vector<report::PrintedBand> bands)
{
    report::Page p;
    p.number = number;
    p.size = QSizeF(8.5, 11.0);
    p.bands = std::move(bands);
    return p;
}

// Encodes a solid red ARGB image, 4 by 2 pixels by default, as PNG bytes in memory, so image items
// need no file.
inline QByteArray pngBytes(int width = 4, int height = 2)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// A page with every kind of item, to run each exporter over everything it may meet.
inline report::Page everything(int number = 1)
{
    report::ImageItem image;
    image.box = QRectF(6.0, 0.5, 1.0, 0.5);
    image.data = pngBytes();
    image.format = QStringLiteral("png");
    report::RectItem rect{QRectF(0.25, 0.25, 8.0, 3.0), report::Pen{}, report::Brush{}, 0.1};
    report::EllipseItem ellipse{QRectF(7.0, 2.0, 0.5, 0.5), report::Pen{}, report::Brush{report::BrushStyle::Solid, Qt::blue}};
    report::LineItem line{QPointF(0.5, 2.0), QPointF(4.0, 2.0), report::Pen{}};
    auto rotated = textItem(0.3, 1.0, QStringLiteral("VOID"), 0.3, 1.0);
    // VOID sits in a tall narrow box of 0.3 by 1.0, turned 90 degrees, so exporters meet rotated
    // text.
    rotated.rotation = 90;
    auto framed = textItem(5.0, 1.5, QStringLiteral("**1,234.50**"), 1.5);
    framed.hAlign = report::HAlign::Right;
    framed.frame = report::Frame{true, true, true, true, report::Pen{}};
    framed.font.bold = true;
    // All items go into one band with row 0, so the page holds a single Detail band.
    return page(number, {band(0.0, {rect, line, ellipse, image, rotated, framed,
                                    textItem(0.5, 0.5, QStringLiteral("Pay to the order of")),
                                    textItem(0.5, 0.75, QStringLiteral("Zoë Müller & Söhne <GmbH>"))},
                              0)});
}

inline QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as an empty array rather than failing, so a missing file
    // simply compares unequal to expected contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace exporttest
