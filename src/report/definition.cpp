// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/definition.h"
#include "report/limits.h"

#include "report/report_error.h"
#include "store/output_target.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace report {

namespace {

// Converts a check template between the in-memory Definition and a JSON document, and manages the
// Definition's element list. toJson writes every page, band, dataset and element setting under the
// fixed names of the Names tables, which pair each enum value with its text. fromJson reads the
// same names back through Reader, which checks each key's type and range, takes a fallback for a
// missing key, and throws DefinitionError prefixed with the place. save and load wrap these with
// file output and input. The constant is the format name that fromJson requires under 'format'.
const char* const kFormatName = "quillmere-report";

// Each table pairs an enum value with its saved name; nameOf searches it by value and
// Reader::choice by name. A value missing from its table is saved as an empty name, which fromJson
// then refuses as unknown.
template <typename E>
using Names = std::initializer_list<std::pair<E, const char*>>;

const Names<PaperKind> kPaperNames = {{PaperKind::Letter, "letter"}, {PaperKind::Legal, "legal"},
                                     {PaperKind::A4, "a4"}, {PaperKind::Executive, "executive"},
                                     {PaperKind::Custom, "custom"}};
const Names<Orientation> kOrientationNames = {{Orientation::Portrait, "portrait"},
                                             {Orientation::Landscape, "landscape"}};
const Names<MeasureUnit> kUnitNames = {{MeasureUnit::Inches, "inches"},
                                      {MeasureUnit::Millimetres, "millimetres"}};
const Names<OutputBin> kBinNames = {
    {OutputBin::First, "first"}, {OutputBin::Upper, "upper"}, {OutputBin::Lower, "lower"},
    {OutputBin::Middle, "middle"}, {OutputBin::Manual, "manual"}, {OutputBin::Envelope, "envelope"},
    {OutputBin::EnvelopeManual, "envelopeManual"}, {OutputBin::Auto, "auto"},
    {OutputBin::Tractor, "tractor"}, {OutputBin::SmallFormat, "smallFormat"},
    {OutputBin::LargeFormat, "largeFormat"}, {OutputBin::LargeCapacity, "largeCapacity"},
    {OutputBin::Cassette, "cassette"}, {OutputBin::Last, "last"}, {OutputBin::Custom, "custom"}};
const Names<Duplex> kDuplexNames = {{Duplex::None, "none"}, {Duplex::LongEdge, "longEdge"},
                                   {Duplex::ShortEdge, "shortEdge"}};
const Names<BandKind> kBandNames = {{BandKind::Title, "title"}, {BandKind::PageHeader, "pageHeader"},
                                   {BandKind::Detail, "detail"}, {BandKind::PageFooter, "pageFooter"},
                                   {BandKind::Summary, "summary"}};
const Names<ElementKind> kKindNames = {{ElementKind::Label, "label"},
                                      {ElementKind::Expression, "expression"},
                                      {ElementKind::Shape, "shape"}, {ElementKind::Image, "image"}};
const Names<ShapeKind> kShapeNames = {
    {ShapeKind::Rectangle, "rectangle"}, {ShapeKind::RoundedRectangle, "roundedRectangle"},
    {ShapeKind::Ellipse, "ellipse"}, {ShapeKind::HorizontalLine, "horizontalLine"},
    {ShapeKind::VerticalLine, "verticalLine"}, {ShapeKind::DiagonalDown, "diagonalDown"},
    {ShapeKind::DiagonalUp, "diagonalUp"}};
const Names<HAlign> kHAlignNames = {{HAlign::Left, "left"}, {HAlign::Center, "center"},
                                   {HAlign::Right, "right"}, {HAlign::Justify, "justify"}};
const Names<VAlign> kVAlignNames = {{VAlign::Top, "top"}, {VAlign::Center, "center"},
                                   {VAlign::Bottom, "bottom"}};
// kFitRuleNames is for text fit and kFitNames for images; both tables contain a 'clip'.
const Names<TextFit> kFitRuleNames = {{TextFit::Clip, "clip"}, {TextFit::Shrink, "shrink"},
                                     {TextFit::Wrap, "wrap"}};
const Names<PenStyle> kPenNames = {{PenStyle::None, "none"}, {PenStyle::Solid, "solid"},
                                  {PenStyle::Dash, "dash"}, {PenStyle::Dot, "dot"},
                                  {PenStyle::DashDot, "dashDot"}};
const Names<BrushStyle> kBrushNames = {{BrushStyle::None, "none"}, {BrushStyle::Solid, "solid"}};
const Names<ImageFit> kFitNames = {{ImageFit::Clip, "clip"}, {ImageFit::Stretch, "stretch"},
                                  {ImageFit::KeepAspect, "keepAspect"}};

template <typename E>
QString nameOf(const Names<E>& names, E value)
{
    for (const auto& [v, n] : names)
        if (v == value)
            return QString::fromLatin1(n);
    return {};
}

QString colorName(const QColor& c)
{
    // Opaque colours are saved as #rrggbb and all others as #aarrggbb, so half-transparent red
    // becomes #80ff0000.
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// Reads one JSON object and reports every problem with the place it was found ("element 'Payee1'").
class Reader {
public:
    Reader(const QJsonObject& object, QString where) : obj_(object), place_(std::move(where)) {}

    [[noreturn]] void fail(const QString& what) const
    {
        // The root reader has an empty place, so its messages stand alone. Other messages read
        // like "page margins: 'left' is -1, outside 0 to 1000".
        throw DefinitionError(place_.isEmpty() ? what : QStringLiteral("%1: %2").arg(place_, what));
    }

    bool has(const char* key) const { return obj_.contains(QLatin1String(key)); }

    double number(const char* key, double fallback, double min, double max) const
    {
        const QJsonValue v = obj_.value(QLatin1String(key));
        // A missing key gives the fallback with no range check. A key that is present but null or
        // a string fails, because only JSON numbers are accepted.
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            fail(QStringLiteral("'%1' must be a number").arg(QLatin1String(key)));
        const double d = v.toDouble();
        // NaN and infinity are refused along with out-of-range values; both bounds are inclusive.
        if (!std::isfinite(d) || d < min || d > max)
            fail(QStringLiteral("'%1' is %2, outside %3 to %4")
                     .arg(QLatin1String(key)).arg(d).arg(min).arg(max));
        return d;
    }

    int integer(const char* key, int fallback, int min, int max) const
    {
        // The bounds pass through number as doubles, so 1e12 fails the range check before the
        // cast. A value in range but with a fraction, such as 150.5 for zoom, fails as not whole.
        const double d = number(key, fallback, min, max);
        if (d != std::floor(d))
            fail(QStringLiteral("'%1' must be a whole number").arg(QLatin1String(key)));
        return static_cast<int>(d);
    }

    bool boolean(const char* key, bool fallback) const
    {
        const QJsonValue v = obj_.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        // Only JSON true and false are accepted; 1, 0 and "true" fail.
        if (!v.isBool())
            fail(QStringLiteral("'%1' must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    QString string(const char* key, const QString& fallback = {}) const
    {
        const QJsonValue v = obj_.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isString())
            fail(QStringLiteral("'%1' must be a text").arg(QLatin1String(key)));
        return v.toString();
    }

    template <typename E>
    E choice(const char* key, const Names<E>& names, E fallback, const char* what) const
    {
        // A missing key gives the fallback. A present key must be a string naming a table entry,
        // compared with exact case, so 'Letter' fails where 'letter' is read.
        if (!has(key))
            return fallback;
        const QString s = string(key);
        for (const auto& [v, n] : names)
            if (s == QLatin1String(n))
                return v;
        // fail does not return, so no value follows.
        fail(QStringLiteral("unknown %1 '%2'").arg(QLatin1String(what), s));
    }

    QColor color(const char* key, const QColor& fallback) const
    {
        if (!has(key))
            return fallback;
        const QString s = string(key);
        const QColor c = QColor::fromString(s);
        // QColor::fromString would also accept names such as 'red'. Requiring '#' limits the input
        // to hex forms like those colorName writes.
        if (!c.isValid() || !s.startsWith(QLatin1Char('#')))
            fail(QStringLiteral("'%1' is not a color: '%2'").arg(QLatin1String(key), s));
        // Colours are kept at 8 bits a channel, as they are saved.
        return QColor::fromRgba(c.rgba());
    }

    Reader child(const char* key, const QString& where) const
    {
        const QJsonValue v = obj_.value(QLatin1String(key));
        // A missing child reads as an empty object, so every key in it takes its fallback. The
        // child carries the given place into its messages.
        if (v.isUndefined())
            return Reader(QJsonObject(), where);
        if (!v.isObject())
            fail(QStringLiteral("'%1' must be an object").arg(QLatin1String(key)));
        return Reader(v.toObject(), where);
    }

    QJsonArray array(const char* key) const
    {
        const QJsonValue v = obj_.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isArray())
            fail(QStringLiteral("'%1' must be a list").arg(QLatin1String(key)));
        return v.toArray();
    }

    const QString& where() const { return place_; }

private:
    QJsonObject obj_;
    QString place_;
};

// Upper bound, in inches, for the positions, sizes, margins and radii read from a file.
constexpr double kMaxInches = 1000.0;

QJsonObject penToJson(const Pen& pen)
{
    return {{"style", nameOf(kPenNames, pen.style)}, {"color", colorName(pen.color)},
            {"width", pen.width}};
}

Pen penFromJson(const Reader& r)
{
    // Every fallback comes from a fresh Pen, so a missing key keeps Pen's own default; the font
    // and frame readers follow the same pattern.
    Pen p;
    p.style = r.choice("style", kPenNames, p.style, "pen style");
    p.color = r.color("color", p.color);
    p.width = r.number("width", p.width, 0.0, 10.0);
    return p;
}

QJsonObject fontToJson(const FontSpec& f)
{
    return {{"family", f.family}, {"pointSize", f.pointSize}, {"bold", f.bold},
            {"italic", f.italic}, {"underline", f.underline}, {"strikeOut", f.strikeOut}};
}

FontSpec fontFromJson(const Reader& r)
{
    FontSpec f;
    f.family = r.string("family", f.family);
    f.pointSize = r.number("pointSize", f.pointSize, 1.0, 1000.0);
    f.bold = r.boolean("bold", f.bold);
    f.italic = r.boolean("italic", f.italic);
    f.underline = r.boolean("underline", f.underline);
    f.strikeOut = r.boolean("strikeOut", f.strikeOut);
    return f;
}

QJsonObject frameToJson(const Frame& f)
{
    return {{"left", f.left}, {"top", f.top}, {"right", f.right}, {"bottom", f.bottom},
            {"pen", penToJson(f.pen)}};
}

Frame frameFromJson(const Reader& r)
{
    Frame f;
    f.left = r.boolean("left", f.left);
    f.top = r.boolean("top", f.top);
    f.right = r.boolean("right", f.right);
    f.bottom = r.boolean("bottom", f.bottom);
    // The pen is read with the frame's own place, so its errors still name the element.
    f.pen = penFromJson(r.child("pen", r.where()));
    return f;
}

QJsonObject elementToJson(const Element& e)
{
    QJsonObject o{{"id", e.id},
                  {"name", e.name},
                  {"kind", nameOf(kKindNames, e.kind)},
                  {"band", nameOf(kBandNames, e.band)},
                  {"x", e.geometry.x()},
                  {"y", e.geometry.y()},
                  {"width", e.geometry.width()},
                  {"height", e.geometry.height()},
                  {"z", e.z}};
    // Only the keys of the element's kind are written: text style for text elements, pen and brush
    // for shapes, and image settings and data otherwise.
    if (e.isText()) {
        o.insert("text", e.text);
        if (e.kind == ElementKind::Expression)
            o.insert("displayFormat", e.displayFormat);
        const TextStyle& s = e.style;
        o.insert("font", fontToJson(s.font));
        o.insert("color", colorName(s.color));
        o.insert("background", colorName(s.background));
        o.insert("hAlign", nameOf(kHAlignNames, s.hAlign));
        o.insert("vAlign", nameOf(kVAlignNames, s.vAlign));
        o.insert("wordWrap", s.wordWrap);
        o.insert("autoSize", s.autoSize);
        o.insert("frame", frameToJson(s.frame));
        o.insert("rotation", s.rotation);
        o.insert("textFit", nameOf(kFitRuleNames, s.fit));
        o.insert("minimumSize", s.minimumSize);
    } else if (e.kind == ElementKind::Shape) {
        o.insert("shape", nameOf(kShapeNames, e.shape));
        o.insert("pen", penToJson(e.pen));
        o.insert("brush", QJsonObject{{"style", nameOf(kBrushNames, e.brush.style)},
                                      {"color", colorName(e.brush.color)}});
        o.insert("cornerRadius", e.cornerRadius);
    } else {
        o.insert("imageFormat", e.imageFormat);
        // The image bytes are stored as base64 text inside the JSON.
        o.insert("imageData", QString::fromLatin1(e.imageData.toBase64()));
        o.insert("fit", nameOf(kFitNames, e.fit));
        o.insert("center", e.center);
    }
    return o;
}

Element elementFromJson(const QJsonValue& value, int index)
{
    if (!value.isObject())
        throw DefinitionError(QStringLiteral("element %1: must be an object").arg(index + 1));
    const QJsonObject obj = value.toObject();
    // The name is read here only to label messages. If it is not a string, it reads as empty and
    // the element is labelled by position; r.string below then fails.
    const QString name = obj.value(QLatin1String("name")).toString();
    const QString where = name.isEmpty() ? QStringLiteral("element %1").arg(index + 1)
                                         : QStringLiteral("element '%1'").arg(name);
    const Reader r(obj, where);
    Element e;
    e.name = r.string("name");
    // A name of only blanks counts as no name.
    if (e.name.trimmed().isEmpty())
        r.fail(QStringLiteral("has no name"));
    // A missing id reads as 0, and fromJson replaces it with a fresh id.
    e.id = r.integer("id", 0, 0, 1 << 30);
    if (!r.has("kind"))
        r.fail(QStringLiteral("has no kind"));
    // The kind is required, while a missing band keeps the default of a fresh Element.
    e.kind = r.choice("kind", kKindNames, e.kind, "kind");
    e.band = r.choice("band", kBandNames, e.band, "band");
    const double x = r.number("x", 0.0, -kMaxInches, kMaxInches);
    const double y = r.number("y", 0.0, -kMaxInches, kMaxInches);
    // Width and height default to those of a fresh Element and may not be negative; x and y may
    // be.
    const double w = r.number("width", e.geometry.width(), 0.0, kMaxInches);
    const double h = r.number("height", e.geometry.height(), 0.0, kMaxInches);
    e.geometry = QRectF(x, y, w, h);
    e.z = r.integer("z", 0, -1000000, 1000000);
    if (e.isText()) {
        e.text = r.string("text");
        // A label prints on a check: what is longer than any check holds is a damaged or hostile
        // file, and would cost every page that measures it. Expressions have their own bound.
        if (e.kind == ElementKind::Label && e.text.size() > kMaxLabelLength)
            r.fail(QStringLiteral("has a text of %1 characters; a label holds at most %2").arg(e.text.size()).arg(kMaxLabelLength));
        if (e.kind == ElementKind::Expression)
            e.displayFormat = r.string("displayFormat");
        TextStyle& s = e.style;
        s.font = fontFromJson(r.child("font", where));
        s.color = r.color("color", s.color);
        s.background = r.color("background", s.background);
        s.hAlign = r.choice("hAlign", kHAlignNames, s.hAlign, "horizontal alignment");
        s.vAlign = r.choice("vAlign", kVAlignNames, s.vAlign, "vertical alignment");
        s.wordWrap = r.boolean("wordWrap", s.wordWrap);
        s.autoSize = r.boolean("autoSize", s.autoSize);
        s.frame = frameFromJson(r.child("frame", where));
        // Rotation must lie between 0 and 270 and be a multiple of 90, so 45 fails.
        s.rotation = r.integer("rotation", 0, 0, 270);
        if (s.rotation % 90 != 0)
            r.fail(QStringLiteral("rotation %1 is not 0, 90, 180 or 270").arg(s.rotation));
        // Templates from before the fit rules: a wrapping text keeps wrapping, any other is cut at its box.
        s.fit = r.choice("textFit", kFitRuleNames, s.wordWrap ? TextFit::Wrap : TextFit::Clip, "text fit");
        s.minimumSize = r.number("minimumSize", s.minimumSize, 1.0, 1000.0);
    } else if (e.kind == ElementKind::Shape) {
        e.shape = r.choice("shape", kShapeNames, e.shape, "shape");
        e.pen = penFromJson(r.child("pen", where));
        const Reader b = r.child("brush", where);
        e.brush.style = b.choice("style", kBrushNames, e.brush.style, "brush style");
        e.brush.color = b.color("color", e.brush.color);
        e.cornerRadius = r.number("cornerRadius", e.cornerRadius, 0.0, kMaxInches);
    } else {
        // The format is lower-cased first, so 'PNG' is read as 'png'. An empty format is accepted.
        e.imageFormat = r.string("imageFormat").toLower();
        if (!e.imageFormat.isEmpty() && e.imageFormat != QLatin1String("png")
            && e.imageFormat != QLatin1String("jpg") && e.imageFormat != QLatin1String("svg"))
            r.fail(QStringLiteral("unknown image format '%1'").arg(e.imageFormat));
        const QByteArray base64 = r.string("imageData").toLatin1();
        // Decoding stops at any character that is not base64, so a damaged image fails instead of
        // being loaded in part.
        auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            r.fail(QStringLiteral("the image data is not valid base64"));
        e.imageData = *decoded;
        e.fit = r.choice("fit", kFitNames, e.fit, "image fit");
        e.center = r.boolean("center", e.center);
    }
    return e;
}

} // namespace

QString bandKindName(BandKind kind) { return nameOf(kBandNames, kind); }
QString elementKindName(ElementKind kind) { return nameOf(kKindNames, kind); }

QSizeF PageSetup::pageSize() const
{
    // Sizes are in inches. A4's millimetres are divided by 25.4, so 210 mm gives about 8.27.
    QSizeF s;
    switch (paper) {
    case PaperKind::Letter: s = QSizeF(8.5, 11.0); break;
    case PaperKind::Legal: s = QSizeF(8.5, 14.0); break;
    case PaperKind::A4: s = QSizeF(210.0 / 25.4, 297.0 / 25.4); break;
    case PaperKind::Executive: s = QSizeF(7.25, 10.5); break;
    case PaperKind::Custom: s = customSize; break;
    }
    // Landscape swaps width and height, so Letter becomes 11 by 8.5.
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

QRectF PageSetup::printableRect() const
{
    const QSizeF s = pageSize();
    // The printable area starts at the left and top margins. Its width or height can come out zero
    // or negative, which fromJson refuses.
    return QRectF(margins.left, margins.top, s.width() - margins.left - margins.right,
                  s.height() - margins.top - margins.bottom);
}

std::array<Band, 5> Definition::defaultBands()
{
    // Only Detail is switched on here; the other bands keep Band's defaults. The array index is
    // the BandKind value.
    std::array<Band, 5> b{};
    b[static_cast<size_t>(BandKind::Detail)].enabled = true;
    return b;
}

Element* Definition::findElement(const QString& name)
{
    // The non-const form reuses the const search and casts its result back.
    return const_cast<Element*>(std::as_const(*this).findElement(name));
}

const Element* Definition::findElement(const QString& name) const
{
    // Names compare without case, so 'payee1' finds 'Payee1'; the first match wins.
    for (const Element& e : elements)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

Element* Definition::findElementById(int id)
{
    return const_cast<Element*>(std::as_const(*this).findElementById(id));
}

const Element* Definition::findElementById(int id) const
{
    for (const Element& e : elements)
        if (e.id == id)
            return &e;
    return nullptr;
}

QString Definition::uniqueName(const QString& base) const
{
    // Tries base1, base2 and so on until a name no element holds, ignoring case. With Label1 and
    // Label2 taken, "Label" gives Label3.
    for (int n = 1;; ++n) {
        const QString candidate = base + QString::number(n);
        if (!findElement(candidate))
            return candidate;
    }
}

Element& Definition::addElement(Element element)
{
    // The element always gets the next id, whatever id it came with.
    element.id = nextElementId++;
    // A blank name, or one already held in any case, is replaced by the kind's name, capitalised,
    // plus a number. Adding a shape named 'Shape1' when Shape1 exists gives 'Shape2'.
    if (element.name.trimmed().isEmpty() || findElement(element.name)) {
        QString base = elementKindName(element.kind);
        base[0] = base[0].toUpper();
        element.name = uniqueName(base);
    }
    elements.push_back(std::move(element));
    return elements.back();
}

bool Definition::removeElement(int id)
{
    const auto it = std::find_if(elements.begin(), elements.end(),
                                 [id](const Element& e) { return e.id == id; });
    if (it == elements.end())
        return false;
    elements.erase(it);
    return true;
}

std::vector<const Element*> Definition::elementsOf(BandKind kind) const
{
    std::vector<const Element*> out;
    for (const Element& e : elements)
        if (e.band == kind)
            out.push_back(&e);
    // stable_sort keeps elements of equal z in list order, so equal elements draw in the order
    // they were added.
    std::stable_sort(out.begin(), out.end(),
                     [](const Element* a, const Element* b) { return a->z < b->z; });
    return out;
}

QByteArray Definition::toJson() const
{
    const PrinterSettings& pr = page.printer;
    QJsonObject printer{{"copies", pr.copies},
                        {"collate", pr.collate},
                        {"duplex", nameOf(kDuplexNames, pr.duplex)},
                        {"outputBin", nameOf(kBinNames, pr.outputBin)},
                        {"customBinCode", pr.customBinCode},
                        {"customPaperCode", pr.customPaperCode}};
    QJsonObject pageObj{{"paper", nameOf(kPaperNames, page.paper)},
                        {"customWidth", page.customSize.width()},
                        {"customHeight", page.customSize.height()},
                        {"orientation", nameOf(kOrientationNames, page.orientation)},
                        {"margins", QJsonObject{{"left", page.margins.left},
                                                {"top", page.margins.top},
                                                {"right", page.margins.right},
                                                {"bottom", page.margins.bottom}}},
                        {"unit", nameOf(kUnitNames, page.unit)},
                        {"zoom", page.zoom},
                        {"title", page.title},
                        {"printer", printer},
                        {"printIfEmpty", page.printIfEmpty},
                        {"firstPageHeader", page.firstPageHeader},
                        {"lastPageFooter", page.lastPageFooter},
                        {"snapToGrid", page.snapToGrid},
                        {"gridSize", page.gridSize}};
    QJsonObject bandsObj;
    // Each band is written under its kind's name, with index i cast to BandKind; fromJson reads
    // the bands back the same way.
    for (size_t i = 0; i < bands.size(); ++i)
        bandsObj.insert(bandKindName(static_cast<BandKind>(i)),
                        QJsonObject{{"enabled", bands[i].enabled}, {"height", bands[i].height}});
    QJsonObject datasetObj{{"table", dataset.table},
                           {"sortField", dataset.sortField},
                           {"sortDescending", dataset.sortDescending},
                           {"filter", dataset.filter}};
    QJsonArray elementsArr;
    for (const Element& e : elements)
        elementsArr.append(elementToJson(e));
    // formatVersion lets fromJson refuse files of a newer format, and programVersion appears only
    // in that message.
    QJsonObject root{{"format", QLatin1String(kFormatName)},
                     {"formatVersion", kFormatVersion},
                     {"programVersion", QStringLiteral(QUILLMERE_VERSION)},
                     {"page", pageObj},
                     {"bands", bandsObj},
                     {"dataset", datasetObj},
                     {"elements", elementsArr},
                     {"nextElementId", nextElementId}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Definition Definition::fromJson(const QByteArray& json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // Offsets count bytes; a line number helps a person find the place in an editor.
        const int offset = parseError.offset;
        const QByteArray before = json.left(offset);
        const int line = before.count('\n') + 1;
        const int column = int(QString::fromUtf8(before.mid(before.lastIndexOf('\n') + 1)).size()) + 1;
        // The message stays general, and the location goes into the detail.
        throw DefinitionError(QStringLiteral("The text is not valid JSON."),
                              QStringLiteral("JSON error at line %1, column %2: %3")
                                  .arg(line).arg(column).arg(parseError.errorString()));
    }
    if (!doc.isObject())
        throw DefinitionError(QStringLiteral("not a report definition: the document is not an object"));
    const Reader root(doc.object(), QString());
    // A missing 'format' reads as empty and fails the same test.
    if (root.string("format") != QLatin1String(kFormatName))
        root.fail(QStringLiteral("not a report definition: 'format' is not '%1'")
                      .arg(QLatin1String(kFormatName)));
    // A missing version reads as 0 and is refused below.
    const int version = root.integer("formatVersion", 0, 0, 1 << 30);
    if (version < 1)
        root.fail(QStringLiteral("'formatVersion' is missing"));
    if (version > kFormatVersion)
        root.fail(QStringLiteral("the definition has format version %1 (from program version %2); "
                                 "this program reads up to version %3")
                      .arg(version).arg(root.string("programVersion")).arg(kFormatVersion));

    // Most settings fall back to the values of a default Definition. Margins and printer settings
    // use the literal fallbacks shown.
    Definition d;
    const Reader p = root.child("page", QStringLiteral("page"));
    d.page.paper = p.choice("paper", kPaperNames, d.page.paper, "paper size");
    // The custom size is read and range-checked for every paper kind, not only Custom.
    d.page.customSize = QSizeF(p.number("customWidth", d.page.customSize.width(), 0.1, kMaxInches),
                               p.number("customHeight", d.page.customSize.height(), 0.1, kMaxInches));
    d.page.orientation = p.choice("orientation", kOrientationNames, d.page.orientation, "orientation");
    const Reader m = p.child("margins", QStringLiteral("page margins"));
    d.page.margins.left = m.number("left", 0.0, 0.0, kMaxInches);
    d.page.margins.top = m.number("top", 0.0, 0.0, kMaxInches);
    d.page.margins.right = m.number("right", 0.0, 0.0, kMaxInches);
    d.page.margins.bottom = m.number("bottom", 0.0, 0.0, kMaxInches);
    d.page.unit = p.choice("unit", kUnitNames, d.page.unit, "unit");
    d.page.zoom = p.integer("zoom", d.page.zoom, 1, 300);
    d.page.title = p.string("title");
    const Reader pr = p.child("printer", QStringLiteral("printer settings"));
    d.page.printer.copies = pr.integer("copies", 1, 1, 9999);
    d.page.printer.collate = pr.boolean("collate", false);
    d.page.printer.duplex = pr.choice("duplex", kDuplexNames, Duplex::None, "duplex mode");
    d.page.printer.outputBin = pr.choice("outputBin", kBinNames, OutputBin::First, "output bin");
    d.page.printer.customBinCode = pr.integer("customBinCode", 0, 0, 1 << 30);
    d.page.printer.customPaperCode = pr.integer("customPaperCode", 0, 0, 1 << 30);
    d.page.printIfEmpty = p.boolean("printIfEmpty", d.page.printIfEmpty);
    d.page.firstPageHeader = p.boolean("firstPageHeader", d.page.firstPageHeader);
    d.page.lastPageFooter = p.boolean("lastPageFooter", d.page.lastPageFooter);
    d.page.snapToGrid = p.boolean("snapToGrid", d.page.snapToGrid);
    d.page.gridSize = p.number("gridSize", d.page.gridSize, 0.001, 10.0);
    // The page is checked as a whole once all its keys are read. Left and right margins of 4.25
    // each on Letter leave a width of 0, and the file fails.
    const QRectF printable = d.page.printableRect();
    if (printable.width() <= 0 || printable.height() <= 0)
        p.fail(QStringLiteral("the margins leave no room on the paper"));

    const Reader b = root.child("bands", QStringLiteral("bands"));
    // Each band is looked up by its kind's name, and a missing band keeps its default.
    for (size_t i = 0; i < d.bands.size(); ++i) {
        const QString name = bandKindName(static_cast<BandKind>(i));
        const QByteArray key = name.toLatin1();
        const Reader one = b.child(key.constData(), QStringLiteral("band '%1'").arg(name));
        d.bands[i].enabled = one.boolean("enabled", d.bands[i].enabled);
        d.bands[i].height = one.number("height", d.bands[i].height, 0.0, kMaxInches);
    }

    const Reader ds = root.child("dataset", QStringLiteral("dataset"));
    d.dataset.table = ds.string("table", d.dataset.table);
    // The table name compares without case, so 'check' is accepted.
    if (d.dataset.table.compare(QLatin1String("Check"), Qt::CaseInsensitive) != 0)
        ds.fail(QStringLiteral("unknown table '%1' (only 'Check' can be printed)").arg(d.dataset.table));
    d.dataset.sortField = ds.string("sortField");
    d.dataset.sortDescending = ds.boolean("sortDescending", false);
    d.dataset.filter = ds.string("filter");

    const QJsonArray arr = root.array("elements");
    std::set<QString> names;
    std::set<int> ids;
    int maxId = 0;
    for (int i = 0; i < arr.size(); ++i) {
        Element e = elementFromJson(arr.at(i), i);
        // Names are compared lower-cased, matching findElement's case-blind search, so 'Payee' and
        // 'payee' clash.
        if (!names.insert(e.name.toLower()).second)
            throw DefinitionError(QStringLiteral("element '%1': the name is used twice").arg(e.name));
        if (e.id == 0 || !ids.insert(e.id).second)
            e.id = 0;  // given below, after every stored id is known
        maxId = std::max(maxId, e.id);
        d.elements.push_back(std::move(e));
    }
    // Missing and repeated ids are numbered after the highest stored one. With ids 5, 5 and 0, the
    // second and third elements become 6 and 7.
    for (Element& e : d.elements)
        if (e.id == 0)
            e.id = ++maxId;
    // nextElementId is never below one past the largest id in use, whatever the file says.
    d.nextElementId = std::max(root.integer("nextElementId", 1, 1, 1 << 30), maxId + 1);
    return d;
}

void Definition::save(const QString& fileName) const
{
    try {
        // A failed write becomes a DefinitionError that carries the store's message as its detail.
        store::OutputTarget::writeFile(fileName, toJson());
    } catch (const store::StoreError& e) {
        throw DefinitionError(QStringLiteral("The check template cannot be written to \"%1\".")
                                  .arg(QDir::toNativeSeparators(fileName)),
                              e.message());
    }
}

Definition Definition::load(const QString& fileName)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    // When the file cannot be opened, the system's reason goes into the detail.
    if (!file.open(QIODevice::ReadOnly))
        throw DefinitionError(QStringLiteral("The file \"%1\" cannot be read.").arg(shown), file.errorString());
    try {
        return fromJson(file.readAll());
    } catch (const DefinitionError& e) {
        // What is wrong, and where, is for the details: the message says what it means.
        const QString detail = e.detail().isEmpty() ? e.message() : e.message() + u'\n' + e.detail();
        // Every parse error is wrapped again: a general message naming the file, with the original
        // message and detail joined by a line break beneath it.
        throw DefinitionError(
            QStringLiteral("The file \"%1\" is not a check template that Quillmere can read.").arg(shown), detail);
    }
}

} // namespace report
