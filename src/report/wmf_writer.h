// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes one placeable Windows metafile (an Aldus header in front of a standard metafile) in memory.
//
// Coordinates are inches on the page; the writer turns them into logical units of `unitsPerInch()`
// each, with the origin at the page's top-left corner. Pens, brushes and fonts are created when a
// different one is asked for, the previous one is deleted once the new one is selected, and every
// object still alive is deleted before the end record.

#include "report/page.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace report {

class WmfWriter {
public:
    // Text alignment flags of the format.
    static constexpr uint16_t kAlignLeft = 0, kAlignRight = 2, kAlignCenter = 6;
    static constexpr uint16_t kAlignTop = 0, kAlignBottom = 8, kAlignBaseline = 24;

    explicit WmfWriter(const QSizeF& pageInches);

    int unitsPerInch() const { return upi_; }

    void setPen(const Pen& pen);
    void setBrush(const Brush& brush);
    // rotation: degrees counter-clockwise; charset: the character set the font's text bytes are in
    // (0 Western, 238 Central European, 204 Cyrillic, ...)
    void setFont(const FontSpec& font, int rotation, uint8_t charset = 0);
    void setTextColor(const QColor& color);
    void setTextAlign(uint16_t flags);

    void line(const QPointF& from, const QPointF& to);
    void rectangle(const QRectF& box);
    void roundRect(const QRectF& box, double radius);
    void ellipse(const QRectF& box);
    // One line of text at the reference point of the current alignment.
    void text(const QPointF& at, const QString& text);
    // One line of text already in the code page of the current font's character set.
    void textBytes(const QPointF& at, const QByteArray& bytes);
    // A bitmap stretched into `target`; transparent parts are laid on white.
    void image(const QImage& image, const QRectF& target);

    // The complete file: placeable header, metafile header, records and the end record.
    QByteArray finish();

    // Text in the Windows-1252 code page the fonts are created for; unmappable characters become '?'.
    static QByteArray toAnsi(const QString& text);

private:
    int16_t x(double inches) const;
    int16_t y(double inches) const;
    int16_t length(double inches) const;
    void record(uint16_t function, const QByteArray& params);
    // Creates an object with `function`, selects it and deletes `slot`'s previous object.
    void replaceObject(std::optional<int>& slot, uint16_t function, const QByteArray& params);

    QSizeF page_;
    int upi_;
    QByteArray records_;
    uint32_t maxRecordWords_ = 0;
    std::vector<bool> used_;
    size_t maxObjects_ = 0;

    std::optional<int> penSlot_, brushSlot_, fontSlot_;
    std::optional<Pen> currentPen_;
    std::optional<Brush> currentBrush_;
    struct FontChoice {
        FontSpec font;
        int rotation = 0;
        uint8_t charset = 0;
        bool operator==(const FontChoice&) const = default;
    };
    std::optional<FontChoice> currentFont_;
    std::optional<QColor> currentTextColor_;
    std::optional<uint16_t> currentAlign_;
};

} // namespace report
