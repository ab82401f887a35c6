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

} // namespace

TextExporter::TextExporter(const QString& fileName) : out(fileName) {}

void TextExporter::begin(const DocumentInfo&)
{
    out.open();
}

QStringList TextExporter::renderPage(const Page& page)
{
    Grid grid;
    for (const PrintedBand& band : page.bands) {
        for (const Item& item : band.items) {
            const auto* text = std::get_if<TextItem>(&item);
            if (!text)
                continue;
            QStringList lines = text->text.split(QLatin1Char('\n'));
            for (QString& line : lines) {
                line.remove(QLatin1Char('\r'));
                line.replace(QLatin1Char('\t'), QLatin1Char(' '));
                line.replace(QLatin1Char('\f'), QLatin1Char(' '));
            }
            const int left = cell(text->box.left(), CharsPerInch);
            const int width = std::max(0, cell(text->box.right(), CharsPerInch) - left);
            const int height = std::max(1, cell(text->box.bottom(), LinesPerInch) - cell(text->box.top(), LinesPerInch));
            int top = cell(text->box.top(), LinesPerInch);
            const int count = static_cast<int>(lines.size());
            if (text->vAlign == VAlign::Center)
                top += std::max(0, (height - count) / 2);
            else if (text->vAlign == VAlign::Bottom)
                top += std::max(0, height - count);
            for (int i = 0; i < count; ++i) {
                const std::u32string chars = lines[i].toStdU32String();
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
    if (pages++ > 0)
        text += QLatin1Char('\f');
    const QStringList lines = renderPage(page);
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    out.write(text);
}

void TextExporter::end()
{
    out.commit();
}

} // namespace report
