// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Laid-out pages: the device-independent result of running a report definition over rows.
//
// The layout engine produces these pages; every output (preview, printer, PDF and the other
// exporters) only reads them. All geometry is in inches from the page's top-left corner, so a
// page can be drawn at any resolution. Drawing or exporting never changes a page.

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTime>

#include <variant>
#include <vector>

namespace report {

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

enum class PenStyle { None, Solid, Dash, Dot, DashDot };
enum class BrushStyle { None, Solid };

struct Pen {
    PenStyle style = PenStyle::Solid;
    QColor color = Qt::black;
    double width = 1.0 / 96.0;  // inches
    bool operator==(const Pen&) const = default;
};

struct Brush {
    BrushStyle style = BrushStyle::None;
    QColor color = Qt::white;
    bool operator==(const Brush&) const = default;
};

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontSpec&) const = default;
};

// Which sides of a box carry a frame line.
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    Pen pen;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame&) const = default;
};

// A block of text placed in a box. `text` is what was printed (already formatted and fitted to the
// box by the element's fit rule: set in `font` and wrapped when `wordWrap` is set, it stays inside
// the box). An element whose expression failed carries its error mark in `text`, `error` set and
// the reason in `problem`; a MICR line that a bank could not read has `error` and `problem` set too.
struct TextItem {
    QRectF box;  // inches
    QString text;
    FontSpec font;
    QColor color = Qt::black;
    QColor background = Qt::transparent;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = false;
    int rotation = 0;  // degrees counter-clockwise: 0, 90, 180 or 270
    Frame frame;
    bool error = false;
    QString problem;      // why `error` is set, for the user
    QString elementName;  // the definition element that printed it

    // The value behind `text` when an expression printed a number, an amount or a date, for the
    // outputs that keep values rather than texts (a spreadsheet sums amounts). None for labels,
    // texts and failed expressions.
    enum class ValueKind : unsigned char { None, Number, Money, Date, Time, DateTime };
    ValueKind valueKind = ValueKind::None;
    double number = 0.0;     // Number and Money
    QDate date;              // Date and DateTime
    QTime time;              // Time and DateTime
    QString displayFormat;   // the element's display format ("#,##0.00"), empty when it has none
};

struct LineItem {
    QPointF from;  // inches
    QPointF to;
    Pen pen;
};

struct RectItem {
    QRectF box;
    Pen pen;
    Brush brush;
    double cornerRadius = 0.0;  // inches; 0 for square corners
};

struct EllipseItem {
    QRectF box;
    Pen pen;
    Brush brush;
};

enum class ImageFit { Clip, Stretch, KeepAspect };

struct ImageItem {
    QRectF box;
    QByteArray data;  // the embedded file: PNG, JPEG or SVG
    QString format;   // "png", "jpg" or "svg"
    ImageFit fit = ImageFit::KeepAspect;
    bool center = true;
};

using Item = std::variant<TextItem, LineItem, RectItem, EllipseItem, ImageItem>;

enum class BandKind { Title, PageHeader, Detail, PageFooter, Summary };

// One band as printed on a page: its area and what it holds. Exporters that think in rows
// (CSV, XML, spreadsheet) write one row per printed band.
struct PrintedBand {
    BandKind kind = BandKind::Detail;
    QRectF area;  // inches, on the page
    int row = -1; // index of the data row for a detail band, else -1
    std::vector<Item> items;
};

struct Page {
    int number = 1;   // 1-based
    QSizeF size;      // paper size in inches, orientation applied
    std::vector<PrintedBand> bands;
};

// What an output needs to know before the first page.
struct DocumentInfo {
    QString title;
    QSizeF pageSize;  // inches, orientation applied
    bool landscape = false;
};

// Receives pages one by one, so that an export never holds the whole document in memory.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void begin(const DocumentInfo& info) = 0;
    virtual void addPage(const Page& page) = 0;
    // Finishes the output; throws report::ExportError when it cannot be completed.
    virtual void end() = 0;
    // What the finished output could not keep, in a sentence for the user; empty when it kept
    // everything.
    virtual QString notice() const { return QString(); }
};

} // namespace report
