// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report definition: what a check template holds (page, bands, dataset, elements).
//
// A definition is a plain value: copy it, compare it, change it. It is stored as a versioned JSON
// document (the template blob and the ".ctf" file hold that document). All geometry is in inches;
// element positions are relative to the top-left corner of their band.

#include "report/page.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <vector>

namespace report {

enum class PaperKind { Letter, Legal, A4, Executive, Custom };
enum class Orientation { Portrait, Landscape };
enum class MeasureUnit { Inches, Millimetres };

// Where the printer takes its paper from; Custom uses PrinterSettings::customBinCode.
enum class OutputBin {
    First, Upper, Lower, Middle, Manual, Envelope, EnvelopeManual, Auto, Tractor,
    SmallFormat, LargeFormat, LargeCapacity, Cassette, Last, Custom
};

// Duplex printing: off, or on along the long or the short edge.
enum class Duplex { None, LongEdge, ShortEdge };

struct Margins {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;  // inches
    bool operator==(const Margins&) const = default;
};

struct PrinterSettings {
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::None;
    OutputBin outputBin = OutputBin::First;
    int customBinCode = 0;    // driver's bin code, used when outputBin is Custom
    int customPaperCode = 0;  // driver's paper code; 0 means the page's paper size
    bool operator==(const PrinterSettings&) const = default;
};

struct PageSetup {
    PaperKind paper = PaperKind::Letter;
    QSizeF customSize{8.5, 11.0};  // inches, portrait; used when paper is Custom
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    MeasureUnit unit = MeasureUnit::Inches;
    int zoom = 100;  // percent, 1 to 300
    QString title;
    PrinterSettings printer;
    bool printIfEmpty = false;
    bool firstPageHeader = true;  // the page header prints on the first page too
    bool lastPageFooter = true;   // the page footer prints on the last page too
    bool snapToGrid = true;
    double gridSize = 4.0 / 96.0;  // inches
    bool operator==(const PageSetup&) const = default;

    // Paper size in inches with the orientation applied.
    QSizeF pageSize() const;
    // The area inside the margins, in inches from the page's top-left corner.
    QRectF printableRect() const;
};

struct Band {
    bool enabled = false;
    double height = 1.0;  // inches
    bool operator==(const Band&) const = default;
};

struct Dataset {
    QString table = QStringLiteral("Check");
    QString sortField;       // empty: rows in their stored order
    bool sortDescending = false;
    QString filter;          // expression; empty: every row
    bool operator==(const Dataset&) const = default;
};

enum class ElementKind { Label, Expression, Shape, Image };

enum class ShapeKind {
    Rectangle, RoundedRectangle, Ellipse, HorizontalLine, VerticalLine,
    DiagonalDown,  // top-left to bottom-right
    DiagonalUp     // bottom-left to top-right
};

// What a text element does with text that does not fit its box. The ink never leaves the box:
// Clip cuts the text at the box's edges, Shrink sets it smaller (down to minimumSize) until it fits
// and cuts what still does not, Wrap breaks it into further lines and cuts the lines below the box.
enum class TextFit { Clip, Shrink, Wrap };

// How a text element looks.
struct TextStyle {
    FontSpec font;
    QColor color = Qt::black;
    QColor background = Qt::transparent;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = false;
    bool autoSize = false;  // the element (and its band) grows to fit its text
    Frame frame;
    int rotation = 0;  // 0, 90, 180 or 270 degrees counter-clockwise
    TextFit fit = TextFit::Clip;
    double minimumSize = 6.0;  // points; the smallest size Shrink goes down to
    bool operator==(const TextStyle&) const = default;
};

// One printable element. Which members matter depends on `kind`; the others keep their defaults.
struct Element {
    int id = 0;     // stable and unique within the definition; never reused
    QString name;   // unique within the definition
    ElementKind kind = ElementKind::Label;
    BandKind band = BandKind::Detail;
    QRectF geometry{0.0, 0.0, 1.0, 0.25};  // inches, relative to the band
    int z = 0;      // higher draws later (on top)

    // Label: the fixed text. Expression: the expression's source.
    QString text;
    QString displayFormat;  // expression only: FORMATNUMERIC / FORMATDATETIME mask, optional
    TextStyle style;

    // Shape.
    ShapeKind shape = ShapeKind::Rectangle;
    Pen pen;
    Brush brush;
    double cornerRadius = 0.1;  // inches, rounded rectangle only

    // Image: the embedded file and how it fills the element.
    QByteArray imageData;
    QString imageFormat;  // "png", "jpg" or "svg"
    ImageFit fit = ImageFit::KeepAspect;
    bool center = true;

    bool isText() const { return kind == ElementKind::Label || kind == ElementKind::Expression; }
    bool operator==(const Element&) const = default;
};

struct Definition {
    // Version of the JSON document this program writes; older versions are read too.
    static constexpr int kFormatVersion = 1;

    PageSetup page;
    std::array<Band, 5> bands = defaultBands();  // indexed by BandKind
    Dataset dataset;
    std::vector<Element> elements;
    int nextElementId = 1;

    bool operator==(const Definition&) const = default;

    Band& band(BandKind kind) { return bands[static_cast<size_t>(kind)]; }
    const Band& band(BandKind kind) const { return bands[static_cast<size_t>(kind)]; }

    Element* findElement(const QString& name);
    const Element* findElement(const QString& name) const;
    Element* findElementById(int id);
    const Element* findElementById(int id) const;

    // Adds an element, giving it the next id and, when its name is empty or taken, a unique name
    // made from its kind ("Label1", "Expression2", ...). Returns the stored element.
    Element& addElement(Element element);
    bool removeElement(int id);
    // `base` followed by the smallest number >= 1 that no element's name uses.
    QString uniqueName(const QString& base) const;

    // Elements of one band in drawing order (z, then the order in the list).
    std::vector<const Element*> elementsOf(BandKind kind) const;

    // The JSON document. fromJson throws DefinitionError saying what is wrong and where.
    QByteArray toJson() const;
    static Definition fromJson(const QByteArray& json);

    // Files are written atomically: a failed save leaves the old file whole. Both throw
    // DefinitionError with the file name in the message.
    void save(const QString& fileName) const;
    static Definition load(const QString& fileName);

private:
    static std::array<Band, 5> defaultBands();
};

QString bandKindName(BandKind kind);
QString elementKindName(ElementKind kind);

} // namespace report
