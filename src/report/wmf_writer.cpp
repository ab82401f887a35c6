// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/wmf_writer.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Record functions of the format.
enum : uint16_t {
    // Record function codes. record() writes the chosen code after each record's length, and
    // finish() ends the stream with MetaEof, a record of three words with no parameters.
    MetaEof = 0x0000,
    MetaSetBkMode = 0x0102,
    MetaSetMapMode = 0x0103,
    MetaSetTextAlign = 0x012E,
    MetaSelectObject = 0x012D,
    MetaDeleteObject = 0x01F0,
    MetaSetTextColor = 0x0209,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaLineTo = 0x0213,
    MetaMoveTo = 0x0214,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
    MetaEllipse = 0x0418,
    MetaRectangle = 0x041B,
    MetaRoundRect = 0x061C,
    MetaExtTextOut = 0x0A32,
    MetaStretchDib = 0x0F43,
};

// Key that opens the placeable header written by finish().
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
// Map mode the constructor selects, letting the player stretch the window extent set next onto the
// viewport on each axis independently.
constexpr uint16_t kMmAnisotropic = 8;
constexpr uint16_t kTransparent = 1;
// Raster operation used by image(): the source pixels replace the destination.
constexpr uint32_t kSrcCopy = 0x00CC0020;
// Cap on the bytes textBytes() writes for one text; anything longer is cut.
constexpr int kMaxTextBytes = 4096;

// Builds the little-endian parameter block of one record. Each call appends and returns the
// builder so calls chain, and `bytes` is read at the end.
class Params {
public:
    Params& word(uint16_t v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
        return *this;
    }
    // Signed values are stored as their two's-complement bit pattern, e.g. -1 becomes 0xFFFF.
    Params& sword(int16_t v) { return word(static_cast<uint16_t>(v)); }
    Params& dword(uint32_t v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
        return *this;
    }
    Params& sdword(int32_t v) { return dword(static_cast<uint32_t>(v)); }
    Params& byte(uint8_t v)
    {
        bytes.append(static_cast<char>(v));
        return *this;
    }
    Params& raw(const QByteArray& data)
    {
        bytes.append(data);
        return *this;
    }
    // Records are counted in 16-bit words, so an odd byte count, such as a three-byte text, gets
    // one zero byte.
    Params& pad()
    {
        if (bytes.size() % 2)
            bytes.append('\0');
        return *this;
    }
    QByteArray bytes;
};

// Packs red into the low byte, green into the next and blue into the third, e.g. (255, 128, 0)
// gives 0x000080FF.
uint32_t colorRef(const QColor& color)
{
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

// Logical units per inch: as fine as twips, coarser only when the page would not fit 16-bit coordinates.
int unitsFor(const QSizeF& page)
{
    // At least 1.0, so a zero or empty page cannot divide by zero.
    const double largest = std::max({page.width(), page.height(), 1.0});
    // An 8.5 x 11 page gives 32000 / 11 = 2909, clamped to 1440; a page with a 50-inch side gives
    // 640.
    return std::clamp(static_cast<int>(32000.0 / largest), 1, 1440);
}

} // namespace

WmfWriter::WmfWriter(const QSizeF& pageInches) : page_(pageInches), upi_(unitsFor(pageInches))
{
    // The window starts at 0,0 and spans the whole page in units, the same box finish() writes
    // into the placeable header.
    record(MetaSetMapMode, Params().word(kMmAnisotropic).bytes);
    record(MetaSetWindowOrg, Params().sword(0).sword(0).bytes);
    // Parameters are stored vertical value first, as in every record of this writer.
    record(MetaSetWindowExt, Params().sword(y(page_.height())).sword(x(page_.width())).bytes);
    // Transparent background mode, so text and styled lines leave what lies under their gaps
    // unpainted.
    record(MetaSetBkMode, Params().word(kTransparent).bytes);
}

int16_t WmfWriter::x(double inches) const
{
    // Rounds to the nearest unit and clamps into the signed 16-bit range: at 1440 units per inch,
    // 2.5 inches becomes 3600 and 30 inches is clamped to 32767.
    return static_cast<int16_t>(std::clamp(std::lround(inches * upi_), -32767L, 32767L));
}

int16_t WmfWriter::y(double inches) const
{
    // Both axes and all lengths share one scale, so they use the same conversion.
    return x(inches);
}

int16_t WmfWriter::length(double inches) const
{
    return x(inches);
}

void WmfWriter::record(uint16_t function, const QByteArray& params)
{
    // The size in words counts the three-word head (a 32-bit size and the function) plus the
    // parameters. params must already have an even length, or its last byte would be left out of
    // the count.
    const uint32_t words = 3 + static_cast<uint32_t>(params.size() / 2);
    // Kept for the metafile header, which states the largest record.
    maxRecordWords_ = std::max(maxRecordWords_, words);
    records_ += Params().dword(words).word(function).raw(params).bytes;
}

void WmfWriter::replaceObject(std::optional<int>& slot, uint16_t function, const QByteArray& params)
{
    // A new object takes the lowest free entry of the player's object table.
    const auto freeEntry = std::find(used_.begin(), used_.end(), false);
    // The index is the entry's position, whether it was reused or appended at the end.
    const int index = static_cast<int>(freeEntry - used_.begin());
    if (freeEntry == used_.end())
        used_.push_back(true);
    else
        *freeEntry = true;
    // The header must state the largest number of table entries the player needs.
    maxObjects_ = std::max(maxObjects_, used_.size());
    record(function, params);
    // The new object is selected before the old one is deleted, so the deleted object is never the
    // selected one. The old entry is still marked used while the new one is taken, so the two
    // indices differ. Example: pen in entry 0, brush in 1; a new pen takes 2, entry 0 is freed,
    // and the next new brush takes 0.
    record(MetaSelectObject, Params().word(static_cast<uint16_t>(index)).bytes);
    if (slot) {
        record(MetaDeleteObject, Params().word(static_cast<uint16_t>(*slot)).bytes);
        used_[*slot] = false;
    }
    slot = index;
}

void WmfWriter::setPen(const Pen& pen)
{
    // An unchanged pen emits nothing; the first call always writes, because currentPen_ starts
    // empty.
    if (currentPen_ == pen)
        return;
    currentPen_ = pen;
    // Indexed by the PenStyle value, in the order None, Solid, Dash, Dot, DashDot.
    static const uint16_t styles[] = {5 /* null */, 0 /* solid */, 1 /* dash */, 2 /* dot */, 3 /* dash-dot */};
    // Widths that round to zero units are still drawn one unit wide.
    const int16_t width = std::max<int16_t>(1, length(pen.width));
    replaceObject(penSlot_, MetaCreatePenIndirect,
                  Params().word(styles[static_cast<int>(pen.style)]).sword(width).sword(0).dword(colorRef(pen.color)).bytes);
}

void WmfWriter::setBrush(const Brush& brush)
{
    if (currentBrush_ == brush)
        return;
    currentBrush_ = brush;
    // Any style other than Solid is written as style 1; the colour and a zero hatch follow.
    const uint16_t style = brush.style == BrushStyle::Solid ? 0 : 1;
    replaceObject(brushSlot_, MetaCreateBrushIndirect, Params().word(style).dword(colorRef(brush.color)).word(0).bytes);
}

void WmfWriter::setFont(const FontSpec& font, int rotation, uint8_t charset)
{
    // Font records also depend on rotation and character set, so all three are compared together.
    const FontChoice choice{font, rotation, charset};
    if (currentFont_ == choice)
        return;
    currentFont_ = choice;
    // The face field is 32 bytes: at most 31 name bytes, then zeros, so at least one terminating
    // zero remains.
    QByteArray face = toAnsi(font.family).left(31);
    face.append(QByteArray(32 - face.size(), '\0'));
    // Escapement is in tenths of a degree, normalized into 0..3599: -90 becomes 270, then 2700.
    const int16_t escapement = static_cast<int16_t>(((rotation % 360 + 360) % 360) * 10);
    // A negative height asks for that character height, as a point size does.
    const int16_t height = static_cast<int16_t>(-std::max(1L, std::lround(font.pointSize / 72.0 * upi_)));
    // Field order: height, width 0, escapement and orientation both set from the rotation, weight
    // 700 for bold or 400, the italic, underline and strike-out flags, the charset, four zero
    // bytes, then the 32-byte face.
    replaceObject(fontSlot_, MetaCreateFontIndirect,
                  Params()
                      .sword(height)
                      .sword(0)
                      .sword(escapement)
                      .sword(escapement)
                      .sword(font.bold ? 700 : 400)
                      .byte(font.italic)
                      .byte(font.underline)
                      .byte(font.strikeOut)
                      .byte(charset)
                      .byte(0)
                      .byte(0)
                      .byte(0)
                      .byte(0)
                      .raw(face)
                      .bytes);
}

void WmfWriter::setTextColor(const QColor& color)
{
    // Same caching as for the pen: only changes are recorded.
    if (currentTextColor_ == color)
        return;
    currentTextColor_ = color;
    record(MetaSetTextColor, Params().dword(colorRef(color)).bytes);
}

void WmfWriter::setTextAlign(uint16_t flags)
{
    if (currentAlign_ == flags)
        return;
    currentAlign_ = flags;
    record(MetaSetTextAlign, Params().word(flags).bytes);
}

void WmfWriter::line(const QPointF& from, const QPointF& to)
{
    // A line is a move to the start and a line to the end, which leaves the current position at
    // `to`.
    record(MetaMoveTo, Params().sword(y(from.y())).sword(x(from.x())).bytes);
    record(MetaLineTo, Params().sword(y(to.y())).sword(x(to.x())).bytes);
}

void WmfWriter::rectangle(const QRectF& box)
{
    // Normalizing keeps right and bottom at least left and top when the box has a negative size.
    const QRectF r = box.normalized();
    // Corners are listed bottom, right, top, left.
    record(MetaRectangle, Params().sword(y(r.bottom())).sword(x(r.right())).sword(y(r.top())).sword(x(r.left())).bytes);
}

void WmfWriter::roundRect(const QRectF& box, double radius)
{
    const QRectF r = box.normalized();
    // The record takes the width and height of the corner ellipse, which is a diameter, hence
    // twice the radius.
    const int16_t corner = length(2 * radius);
    record(MetaRoundRect, Params()
                              .sword(corner)
                              .sword(corner)
                              .sword(y(r.bottom()))
                              .sword(x(r.right()))
                              .sword(y(r.top()))
                              .sword(x(r.left()))
                              .bytes);
}

void WmfWriter::ellipse(const QRectF& box)
{
    const QRectF r = box.normalized();
    record(MetaEllipse, Params().sword(y(r.bottom())).sword(x(r.right())).sword(y(r.top())).sword(x(r.left())).bytes);
}

void WmfWriter::text(const QPointF& at, const QString& text)
{
    textBytes(at, toAnsi(text));
}

void WmfWriter::textBytes(const QPointF& at, const QByteArray& bytes)
{
    const QByteArray ansi = bytes.left(kMaxTextBytes);
    if (ansi.isEmpty())
        return;
    Params p;
    // The reference point, the byte count and zero options, with no clipping rectangle or spacing
    // array.
    p.sword(y(at.y())).sword(x(at.x())).sword(static_cast<int16_t>(ansi.size())).word(0);
    // Example: "abc" gives 8 parameter bytes, 3 text bytes and one pad byte, so the record is 3 +
    // 12 / 2 = 9 words.
    p.raw(ansi).pad();
    record(MetaExtTextOut, p.bytes);
}

void WmfWriter::image(const QImage& source, const QRectF& target)
{
    // A null image emits nothing.
    if (source.isNull())
        return;
    // The format has no transparency: lay the picture on white and store it as 24-bit colour.
    QImage rgb(source.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        // Premultiplied channels already hold colour times alpha, so adding 255 - alpha blends
        // onto white. A half-transparent red (alpha 128) gives red 128 + 127 = 255 with green and
        // blue at 127; a fully transparent pixel becomes white.
        QImage argb = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int row = 0; row < argb.height(); ++row) {
            const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(row));
            uchar* out = rgb.scanLine(row);
            for (int col = 0; col < argb.width(); ++col) {
                const QRgb px = in[col];
                const int a = qAlpha(px);
                out[3 * col] = static_cast<uchar>(qRed(px) + (255 - a));
                out[3 * col + 1] = static_cast<uchar>(qGreen(px) + (255 - a));
                out[3 * col + 2] = static_cast<uchar>(qBlue(px) + (255 - a));
            }
        }
    }
    const int width = rgb.width(), height = rgb.height();
    // DIB rows are padded to a multiple of four bytes: a 5-pixel row of 15 bytes takes 16.
    const int stride = (width * 3 + 3) & ~3;
    Params dib;
    // A 40-byte bitmap header: width, a positive height for bottom-up rows, one plane, 24 bits, no
    // compression and the size of the pixel data.
    dib.dword(40).sdword(width).sdword(height).word(1).word(24).dword(0).dword(uint32_t(stride) * height);
    // Resolution in pixels per metre, from units per inch: 1440 / 0.0254 rounds to 56693.
    dib.sdword(static_cast<int32_t>(std::lround(upi_ / 0.0254))).sdword(static_cast<int32_t>(std::lround(upi_ / 0.0254)));
    // Zero colours used and zero important, so no colour table follows.
    dib.dword(0).dword(0);
    QByteArray bits(qsizetype(stride) * height, '\0');
    // Rows go bottom-up, each pixel blue, green, red.
    for (int row = 0; row < height; ++row) {
        // The last image row is stored first.
        const uchar* in = rgb.constScanLine(height - 1 - row);
        char* out = bits.data() + qsizetype(row) * stride;
        for (int col = 0; col < width; ++col) {
            out[3 * col] = static_cast<char>(in[3 * col + 2]);
            out[3 * col + 1] = static_cast<char>(in[3 * col + 1]);
            out[3 * col + 2] = static_cast<char>(in[3 * col]);
        }
    }
    const QRectF r = target.normalized();
    Params p;
    // Raster operation and colour usage 0, then the source rectangle covering the whole bitmap,
    // then the target rectangle, vertical values before horizontal ones.
    p.dword(kSrcCopy).word(0);
    p.sword(static_cast<int16_t>(height)).sword(static_cast<int16_t>(width)).sword(0).sword(0);
    p.sword(length(r.height())).sword(length(r.width())).sword(y(r.top())).sword(x(r.left()));
    p.raw(dib.bytes).raw(bits);
    record(MetaStretchDib, p.bytes);
}

QByteArray WmfWriter::finish()
{
    // Every object still in the table is deleted, in index order, before the end record.
    for (size_t i = 0; i < used_.size(); ++i)
        if (used_[i])
            record(MetaDeleteObject, Params().word(static_cast<uint16_t>(i)).bytes);
    // The slots and table entries are cleared to match the deletions just written.
    used_.assign(used_.size(), false);
    penSlot_.reset();
    brushSlot_.reset();
    fontSlot_.reset();
    record(MetaEof, QByteArray());

    Params placeable;
    // Placeable header: the key, a zero handle, the page box in units, units per inch, a reserved
    // zero dword and a checksum.
    placeable.dword(kPlaceableKey).word(0);
    placeable.sword(0).sword(0).sword(x(page_.width())).sword(y(page_.height()));
    placeable.word(static_cast<uint16_t>(upi_)).dword(0);
    // The checksum is the XOR of the ten words before it, i.e. the first 20 bytes.
    uint16_t checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= qFromLittleEndian<uint16_t>(placeable.bytes.constData() + i);
    placeable.word(checksum);

    // The 9-word metafile header plus all records, in words; the placeable header is not counted.
    const uint32_t totalWords = 9 + static_cast<uint32_t>(records_.size() / 2);
    Params header;
    // Header fields: type 1, header size 9 words, version, file size in words, object table size,
    // largest record in words, and 0 parameters.
    header.word(1).word(9).word(0x0300).dword(totalWords).word(static_cast<uint16_t>(maxObjects_)).dword(maxRecordWords_).word(0);
    return placeable.bytes + header.bytes + records_;
}

QByteArray WmfWriter::toAnsi(const QString& text)
{
    // Windows-1252 differs from Latin-1 only in 0x80..0x9F.
    static const char16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                      0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Works on UTF-16 code units; a surrogate pair is handled below as one character.
        const char16_t u = text.at(i).unicode();
        // ASCII and 0xA0..0xFF have the same codes in Windows-1252, so they pass through as one
        // byte each.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        // The table position plus 0x80 gives the byte: U+20AC is at index 0, so it becomes 0x80.
        const auto found = std::find(std::begin(high), std::end(high), u);
        if (u != 0 && found != std::end(high)) {
            out += static_cast<char>(0x80 + (found - std::begin(high)));
        } else {
            // Anything else, such as U+4E2D, becomes '?'. The low half of a surrogate pair is
            // skipped, so a character outside the BMP gives a single '?'.
            out += '?';
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
        }
    }
    return out;
}

} // namespace report
