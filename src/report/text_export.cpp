// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/text_export.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace report {

namespace {

class Grid {
public:
    void put(int row, int column, const std::u32string& text)
    {
        if (row < 0)
            return;
        if (static_cast<size_t>(row) >= rows.size())
            rows.resize(row + 1);
        std::u32string& line = rows[row];
        // Texts that start left of the page are cut, not shifted.
        size_t skip = 0;
        if (column < 0) {
            skip = static_cast<size_t>(-column);
            column = 0;
        }
        if (skip >= text.size())
            return;
        const size_t end = column + text.size() - skip;
        if (line.size() < end)
            line.resize(end, U' ');
        std::copy(text.begin() + skip, text.end(), line.begin() + column);
    }

    QStringList lines() const
    {
        QStringList out;
        for (const std::u32string& row : rows) {
            const auto last = row.find_last_not_of(U' ');
            const std::u32string trimmed = last == std::u32string::npos ? std::u32string() : row.substr(0, last + 1);
            out.append(QString::fromStdU32String(trimmed));
        }
        while (!out.isEmpty() && out.back().isEmpty())
            out.removeLast();
        return out;
    }

private:
    std::vector<std::u32string> rows;
};

int cell(double inches, double perInch)
{
    return static_cast<int>(std::floor(inches * perInch + 0.5));
}

// Nothing but blanks and the asterisk filler.
bool onlyFiller(const std::u32string& text)
{
    return text.find_first_not_of(U" *") == std::u32string::npos;
}

// The lines of one text in a box `width` cells wide and `height` lines high. A line longer than
// the box breaks at a blank (or anywhere, for one long word) onto the box's next line; the box's
// last line is cut at its end. A cut that loses more than blanks and the asterisk filler ends in
// an ellipsis, so that the file never shows a shortened text as if it were whole.
std::vector<std::u32string> fitToCells(const TextItem& text, int width, int height)
{
    QString all = text.text;
    all.remove(QLatin1Char('\r'));
    all.replace(QLatin1Char('\t'), QLatin1Char(' '));
    all.replace(QLatin1Char('\f'), QLatin1Char(' '));
    const QStringList lines = all.split(QLatin1Char('\n'));
    std::vector<std::u32string> out;
    bool lost = false;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        std::u32string rest = lines[l].toStdU32String();
        if (int(out.size()) == height) {
            lost = lost || !onlyFiller(rest);
            continue;
        }
        do {
            if (int(rest.size()) <= width) {
                out.push_back(rest);
                break;
            }
            if (int(out.size()) + 1 == height) {
                out.push_back(rest.substr(0, size_t(width)));
                lost = lost || !onlyFiller(rest.substr(size_t(width)));
                break;
            }
            size_t cut = size_t(width);
            const size_t blank = rest.find_last_of(U' ', size_t(width));
            if (blank != std::u32string::npos && blank > 0)
                cut = blank;
            out.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
            rest.erase(0, std::min(rest.size(), rest.find_first_not_of(U' ')));
        } while (!rest.empty());
    }
    if (lost && !out.empty()) {
        std::u32string& last = out.back();
        if (int(last.size()) >= width)
            last.resize(size_t(std::max(0, width - 1)));
        last += U'\u2026';
    }
    return out;
}

} // namespace

TextExporter::TextExporter(const QString& fileName) : out_(fileName) {}

void TextExporter::begin(const DocumentInfo&)
{
    out_.open();
}

QStringList TextExporter::renderPage(const Page& page)
{
    Grid grid;
    for (const PrintedBand& band : page.bands) {
        for (const Item& item : band.items) {
            const auto* text = std::get_if<TextItem>(&item);
            if (!text)
                continue;
            // Each text keeps to the cells under its box, so neighbours never write over each other.
            const int left = cell(text->box.left(), kCharsPerInch);
            const int width = std::max(1, cell(text->box.right(), kCharsPerInch) - left);
            const int height = std::max(1, cell(text->box.bottom(), kLinesPerInch) - cell(text->box.top(), kLinesPerInch));
            int top = cell(text->box.top(), kLinesPerInch);
            const std::vector<std::u32string> lines = fitToCells(*text, width, height);
            const int count = static_cast<int>(lines.size());
            if (text->vAlign == VAlign::Center)
                top += std::max(0, (height - count) / 2);
            else if (text->vAlign == VAlign::Bottom)
                top += std::max(0, height - count);
            for (int i = 0; i < count; ++i) {
                const std::u32string& chars = lines[size_t(i)];
                const int length = static_cast<int>(chars.size());
                int column = left;
                if (text->hAlign == HAlign::Right)
                    column = left + std::max(0, width - length);
                else if (text->hAlign == HAlign::Center)
                    column = left + std::max(0, (width - length) / 2);
                grid.put(top + i, column, chars);
            }
        }
    }
    return grid.lines();
}

void TextExporter::addPage(const Page& page)
{
    QString text;
    if (pages_++ > 0)
        text += QLatin1Char('\f');
    const QStringList lines = renderPage(page);
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    out_.write(text);
}

void TextExporter::end()
{
    out_.commit();
}

} // namespace report
