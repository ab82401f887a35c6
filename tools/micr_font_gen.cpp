// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the Quillmere MICR TrueType font from the grid pictures in micr_glyphs.h.
//
//   micr_font_gen <out.ttf> [<out.cpp>]
//
// The .cpp holds the same bytes as an array (report::detail::micrFontData) so that the report
// library carries the font inside the program. Output is byte-for-byte reproducible: no clock
// values go into the file.
//
// Metrics: 1000 units per em and a grid square of 78 units. At 12 pt the em is 1/6 inch, so a
// square is 0.013 inch, a 9-square glyph is 0.117 inch and the 750-unit advance is 0.125 inch
// (8 characters per inch). Every glyph ends at the same distance from its cell's right edge,
// because E-13B spacing is measured from one character's right edge to the next one's.

#include "micr_glyphs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kUnitsPerEm = 1000;
constexpr int kSquare = 78;         // 0.013 inch at 12 pt
constexpr int kAdvance = 750;       // 0.125 inch at 12 pt
constexpr int kGlyphRight = 648;    // right edge of every glyph (a 7-square glyph is centred)
constexpr int kAscender = 750;
constexpr int kDescender = -250;
constexpr int kMaxRows = 9;
constexpr int kMaxColumns = 7;

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, int v)
{
    b.push_back(uint8_t((v >> 8) & 0xFF));
    b.push_back(uint8_t(v & 0xFF));
}

void put32(Bytes& b, uint32_t v)
{
    put16(b, int(v >> 16));
    put16(b, int(v & 0xFFFF));
}

void put64(Bytes& b, uint64_t v)
{
    put32(b, uint32_t(v >> 32));
    put32(b, uint32_t(v & 0xFFFFFFFFu));
}

void putTag(Bytes& b, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(tag[i]));
}

void set32(Bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

uint32_t checksum(const Bytes& b)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < b.size() ? b[i + k] : 0);
        sum += word;
    }
    return sum;
}

struct Point {
    int x, y;
    bool operator<(const Point& o) const { return x != o.x ? x < o.x : y < o.y; }
    bool operator==(const Point& o) const = default;
};

using Contour = std::vector<Point>;

struct Glyph {
    std::string name;
    std::vector<char32_t> codepoints;
    std::vector<Contour> contours;
    int advance = kAdvance;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Traces the outline of the inked squares. Every square edge between ink and paper becomes a
// directed edge with the ink on its right (TrueType's clockwise outer contours); the edges are
// then chained into closed loops and straight runs merged.
std::vector<Contour> traceOutline(const std::vector<std::string_view>& rows, int left)
{
    const int height = int(rows.size());
    auto ink = [&](int col, int row) {  // row 0 is the bottom row
        if (row < 0 || row >= height || col < 0)
            return false;
        const std::string_view line = rows[size_t(height - 1 - row)];
        return col < int(line.size()) && line[size_t(col)] == '#';
    };

    struct Edge {
        Point from, to;
        bool used = false;
    };
    std::vector<Edge> edges;
    int width = 0;
    for (const auto& line : rows)
        width = std::max(width, int(line.size()));
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            if (!ink(col, row))
                continue;
            const int x0 = col, x1 = col + 1, y0 = row, y1 = row + 1;
            if (!ink(col, row + 1)) edges.push_back({{x0, y1}, {x1, y1}});  // top, left to right
            if (!ink(col + 1, row)) edges.push_back({{x1, y1}, {x1, y0}});  // right, downwards
            if (!ink(col, row - 1)) edges.push_back({{x1, y0}, {x0, y0}});  // bottom, right to left
            if (!ink(col - 1, row)) edges.push_back({{x0, y0}, {x0, y1}});  // left, upwards
        }
    }

    std::multimap<Point, size_t> byStart;
    for (size_t i = 0; i < edges.size(); ++i)
        byStart.emplace(edges[i].from, i);

    // Where two squares touch only at a corner, two edges leave the same point; turning right
    // keeps the two squares' outlines apart.
    auto cross = [](Point a, Point b) { return a.x * b.y - a.y * b.x; };

    std::vector<Contour> contours;
    for (size_t start = 0; start < edges.size(); ++start) {
        if (edges[start].used)
            continue;
        Contour loop;
        size_t current = start;
        while (!edges[current].used) {
            edges[current].used = true;
            loop.push_back(edges[current].from);
            const Point dir{edges[current].to.x - edges[current].from.x,
                            edges[current].to.y - edges[current].from.y};
            auto [first, last] = byStart.equal_range(edges[current].to);
            size_t next = edges.size();
            for (auto it = first; it != last; ++it) {
                if (edges[it->second].used && it->second != start)
                    continue;
                const Edge& candidate = edges[it->second];
                const Point nd{candidate.to.x - candidate.from.x, candidate.to.y - candidate.from.y};
                if (next == edges.size() || cross(dir, nd) < 0)
                    next = it->second;
            }
            if (next == edges.size())
                throw std::runtime_error("open outline");
            current = next;
        }
        // Drop points in the middle of straight runs.
        Contour merged;
        const size_t n = loop.size();
        for (size_t i = 0; i < n; ++i) {
            const Point prev = loop[(i + n - 1) % n], here = loop[i], next = loop[(i + 1) % n];
            const Point d1{here.x - prev.x, here.y - prev.y}, d2{next.x - here.x, next.y - here.y};
            if (cross(d1, d2) != 0)
                merged.push_back(here);
        }
        for (Point& p : merged)
            p = {left + p.x * kSquare, p.y * kSquare};
        contours.push_back(std::move(merged));
    }
    return contours;
}

void computeBounds(Glyph& g)
{
    bool first = true;
    for (const auto& c : g.contours) {
        for (const Point& p : c) {
            if (first) {
                g.xMin = g.xMax = p.x;
                g.yMin = g.yMax = p.y;
                first = false;
            }
            g.xMin = std::min(g.xMin, p.x);
            g.xMax = std::max(g.xMax, p.x);
            g.yMin = std::min(g.yMin, p.y);
            g.yMax = std::max(g.yMax, p.y);
        }
    }
}

std::vector<Glyph> buildGlyphs()
{
    std::vector<Glyph> glyphs;

    // .notdef: an empty box, as fonts usually carry.
    Glyph notdef;
    notdef.name = ".notdef";
    const int l = kGlyphRight - 5 * kSquare, r = kGlyphRight, t = 9 * kSquare, w = kSquare / 2;
    notdef.contours.push_back({{l, 0}, {l, t}, {r, t}, {r, 0}});
    notdef.contours.push_back({{l + w, w}, {r - w, w}, {r - w, t - w}, {l + w, t - w}});
    computeBounds(notdef);
    glyphs.push_back(notdef);

    Glyph space;
    space.name = "space";
    space.codepoints = {U' ', U'\u00A0'};
    glyphs.push_back(space);

    for (const auto& picture : MicrGlyphs::glyphPictures()) {
        if (picture.rows.empty() || int(picture.rows.size()) > kMaxRows)
            throw std::runtime_error(std::string("bad height: ") + std::string(picture.name));
        // The glyph's width is that of its ink: a picture's trailing paper must not shift it.
        int width = 0;
        for (const auto& line : picture.rows) {
            const auto lastInk = line.find_last_of('#');
            if (lastInk != std::string_view::npos)
                width = std::max(width, int(lastInk) + 1);
        }
        if (width == 0 || width > kMaxColumns)
            throw std::runtime_error(std::string("too wide: ") + std::string(picture.name));
        Glyph g;
        g.name = std::string(picture.name);
        g.codepoints.push_back(picture.codepoint);
        if (picture.alternate)
            g.codepoints.push_back(picture.alternate);
        g.contours = traceOutline(picture.rows, kGlyphRight - width * kSquare);
        computeBounds(g);
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

// Simple glyph data: every point on the curve, coordinates as 16-bit deltas.
Bytes glyphData(const Glyph& g)
{
    Bytes b;
    if (g.contours.empty())
        return b;
    put16(b, int(g.contours.size()));
    put16(b, g.xMin);
    put16(b, g.yMin);
    put16(b, g.xMax);
    put16(b, g.yMax);
    int end = -1;
    for (const auto& c : g.contours) {
        end += int(c.size());
        put16(b, end);
    }
    put16(b, 0);  // no instructions
    for (const auto& c : g.contours)
        for (size_t i = 0; i < c.size(); ++i)
            b.push_back(0x01);  // on curve
    int last = 0;
    for (const auto& c : g.contours)
        for (const Point& p : c) {
            put16(b, p.x - last);
            last = p.x;
        }
    last = 0;
    for (const auto& c : g.contours)
        for (const Point& p : c) {
            put16(b, p.y - last);
            last = p.y;
        }
    while (b.size() % 4)
        b.push_back(0);
    return b;
}

Bytes utf16be(const std::string& ascii)
{
    Bytes b;
    for (char c : ascii)
        put16(b, uint8_t(c));
    return b;
}

Bytes nameTable()
{
    const std::vector<std::pair<int, std::string>> names = {
        {0, "Copyright (c) the Quillmere authors"},
        {1, "Quillmere MICR"},
        {2, "Regular"},
        {3, "Quillmere MICR Regular 1.000"},
        {4, "Quillmere MICR"},
        {5, "Version 1.000"},
        {6, "QuillmereMICR"},
    };
    Bytes strings;
    Bytes b;
    put16(b, 0);
    put16(b, int(names.size() * 2));
    put16(b, 6 + int(names.size() * 2) * 12);
    // Macintosh Roman records first, then Windows Unicode, each ordered by name id.
    Bytes records;
    for (int platform : {1, 3}) {
        for (const auto& [id, text] : names) {
            Bytes encoded = platform == 3 ? utf16be(text) : Bytes(text.begin(), text.end());
            put16(records, platform);
            put16(records, platform == 3 ? 1 : 0);
            put16(records, platform == 3 ? 0x0409 : 0);
            put16(records, id);
            put16(records, int(encoded.size()));
            put16(records, int(strings.size()));
            strings.insert(strings.end(), encoded.begin(), encoded.end());
        }
    }
    b.insert(b.end(), records.begin(), records.end());
    b.insert(b.end(), strings.begin(), strings.end());
    return b;
}

Bytes cmapTable(const std::vector<Glyph>& glyphs)
{
    std::map<uint32_t, int> map;
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (char32_t c : glyphs[i].codepoints)
            map[uint32_t(c)] = int(i);

    // Runs of consecutive characters with consecutive glyphs share one segment.
    struct Segment {
        uint32_t start, end;
        int delta;
    };
    std::vector<Segment> segments;
    for (const auto& [code, glyph] : map) {
        const int delta = glyph - int(code);
        if (!segments.empty() && segments.back().end + 1 == code && segments.back().delta == delta)
            segments.back().end = code;
        else
            segments.push_back({code, code, delta});
    }
    segments.push_back({0xFFFF, 0xFFFF, 1});

    const int segCount = int(segments.size());
    int searchRange = 1, entrySelector = 0;
    while (searchRange * 2 <= segCount) {
        searchRange *= 2;
        ++entrySelector;
    }
    searchRange *= 2;

    Bytes sub;
    put16(sub, 4);
    put16(sub, 16 + segCount * 8);
    put16(sub, 0);
    put16(sub, segCount * 2);
    put16(sub, searchRange);
    put16(sub, entrySelector);
    put16(sub, segCount * 2 - searchRange);
    for (const auto& s : segments) put16(sub, int(s.end));
    put16(sub, 0);
    for (const auto& s : segments) put16(sub, int(s.start));
    for (const auto& s : segments) put16(sub, s.delta & 0xFFFF);
    for (size_t i = 0; i < segments.size(); ++i) put16(sub, 0);

    Bytes b;
    put16(b, 0);
    put16(b, 1);
    put16(b, 3);  // Windows
    put16(b, 1);  // Unicode BMP
    put32(b, 12);
    b.insert(b.end(), sub.begin(), sub.end());
    return b;
}

Bytes buildFont()
{
    const std::vector<Glyph> glyphs = buildGlyphs();
    const int numGlyphs = int(glyphs.size());

    Bytes glyf, loca;
    for (const auto& g : glyphs) {
        put32(loca, uint32_t(glyf.size()));
        const Bytes data = glyphData(g);
        glyf.insert(glyf.end(), data.begin(), data.end());
    }
    put32(loca, uint32_t(glyf.size()));

    int xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxPoints = 0, maxContours = 0;
    int minLsb = 0x7FFF, minRsb = 0x7FFF, maxExtent = 0;
    for (const auto& g : glyphs) {
        if (g.contours.empty())
            continue;
        xMin = std::min(xMin, g.xMin);
        yMin = std::min(yMin, g.yMin);
        xMax = std::max(xMax, g.xMax);
        yMax = std::max(yMax, g.yMax);
        int points = 0;
        for (const auto& c : g.contours)
            points += int(c.size());
        maxPoints = std::max(maxPoints, points);
        maxContours = std::max(maxContours, int(g.contours.size()));
        minLsb = std::min(minLsb, g.xMin);
        minRsb = std::min(minRsb, g.advance - g.xMax);
        maxExtent = std::max(maxExtent, g.xMax);
    }

    Bytes head;
    put32(head, 0x00010000);
    put32(head, 0x00010000);  // font revision 1.0
    put32(head, 0);           // checkSumAdjustment, set last
    put32(head, 0x5F0F3CF5);
    put16(head, 0x000B);      // baseline at y=0, lsb at x=0, integer scaling
    put16(head, kUnitsPerEm);
    put64(head, 0);           // created
    put64(head, 0);           // modified
    put16(head, xMin);
    put16(head, yMin);
    put16(head, xMax);
    put16(head, yMax);
    put16(head, 0);           // macStyle
    put16(head, 8);           // lowest readable size in pixels
    put16(head, 2);
    put16(head, 1);           // long loca offsets
    put16(head, 0);

    Bytes hhea;
    put32(hhea, 0x00010000);
    put16(hhea, kAscender);
    put16(hhea, kDescender);
    put16(hhea, 0);
    put16(hhea, kAdvance);
    put16(hhea, minLsb);
    put16(hhea, minRsb);
    put16(hhea, maxExtent);
    put16(hhea, 1);
    put16(hhea, 0);
    put16(hhea, 0);
    for (int i = 0; i < 4; ++i)
        put16(hhea, 0);
    put16(hhea, 0);
    put16(hhea, numGlyphs);

    Bytes hmtx;
    for (const auto& g : glyphs) {
        put16(hmtx, g.advance);
        put16(hmtx, g.contours.empty() ? 0 : g.xMin);
    }

    Bytes maxp;
    put32(maxp, 0x00010000);
    put16(maxp, numGlyphs);
    put16(maxp, maxPoints);
    put16(maxp, maxContours);
    put16(maxp, 0);
    put16(maxp, 0);
    put16(maxp, 2);
    for (int i = 0; i < 8; ++i)
        put16(maxp, 0);

    Bytes os2;
    put16(os2, 4);
    put16(os2, kAdvance);   // every glyph advances the same
    put16(os2, 400);
    put16(os2, 5);
    put16(os2, 0);         // installable embedding
    put16(os2, 650); put16(os2, 600); put16(os2, 0); put16(os2, 75);    // subscript
    put16(os2, 650); put16(os2, 600); put16(os2, 0); put16(os2, 350);   // superscript
    put16(os2, 50);        // strikeout size
    put16(os2, 351);       // strikeout position
    put16(os2, 0);         // family class
    const uint8_t panose[10] = {2, 0, 5, 9, 0, 0, 0, 0, 0, 0};  // monospaced
    os2.insert(os2.end(), panose, panose + 10);
    put32(os2, 1);         // Basic Latin
    put32(os2, 0);
    put32(os2, 0);
    put32(os2, 0);
    putTag(os2, "QLMR");
    put16(os2, 0x0040 | 0x0080);  // regular, use typographic metrics
    put16(os2, 0x20);
    put16(os2, 0x2449);
    put16(os2, kAscender);
    put16(os2, kDescender);
    put16(os2, 0);
    put16(os2, kAscender);
    put16(os2, -kDescender);
    put32(os2, 1);         // Latin 1 code page
    put32(os2, 0);
    put16(os2, 9 * kSquare);  // x height
    put16(os2, 9 * kSquare);  // cap height
    put16(os2, 0);
    put16(os2, 0x20);
    put16(os2, 1);

    Bytes post;
    put32(post, 0x00030000);
    put32(post, 0);
    put16(post, -100);
    put16(post, 50);
    put32(post, 1);  // fixed pitch
    for (int i = 0; i < 4; ++i)
        put32(post, 0);

    const std::vector<std::pair<const char*, Bytes>> tables = {
        {"OS/2", os2}, {"cmap", cmapTable(glyphs)}, {"glyf", glyf}, {"head", head},
        {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp},
        {"name", nameTable()}, {"post", post},
    };

    const int numTables = int(tables.size());
    int searchRange = 1, entrySelector = 0;
    while (searchRange * 2 <= numTables) {
        searchRange *= 2;
        ++entrySelector;
    }
    searchRange *= 16;

    Bytes font;
    put32(font, 0x00010000);
    put16(font, numTables);
    put16(font, searchRange);
    put16(font, entrySelector);
    put16(font, numTables * 16 - searchRange);
    size_t offset = 12 + size_t(numTables) * 16;
    size_t headOffset = 0;
    for (const auto& [tag, data] : tables) {
        putTag(font, tag);
        put32(font, checksum(data));
        put32(font, uint32_t(offset));
        put32(font, uint32_t(data.size()));
        if (std::string(tag) == "head")
            headOffset = offset;
        offset += (data.size() + 3) & ~size_t(3);
    }
    for (const auto& [tag, data] : tables) {
        font.insert(font.end(), data.begin(), data.end());
        while (font.size() % 4)
            font.push_back(0);
    }
    set32(font, headOffset + 8, 0xB1B0AFBAu - checksum(font));
    return font;
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), std::streamsize(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string cppSource(const Bytes& font)
{
    std::ostringstream s;
    s << "// Generated from the MICR glyph pictures; do not edit.\n"
         "#include <cstddef>\n\n"
         "namespace report::detail {\n\n"
         "extern const unsigned char micrFontData[];\n"
         "extern const std::size_t micrFontSize;\n\n"
         "const unsigned char micrFontData[] = {";
    for (size_t i = 0; i < font.size(); ++i) {
        if (i % 16 == 0)
            s << "\n   ";
        s << ' ' << int(font[i]) << ',';
    }
    s << "\n};\n\nconst std::size_t micrFontSize = " << font.size() << ";\n\n"
         "} // namespace report::detail\n";
    return s.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <out.ttf> [<out.cpp>]\n", argv[0]);
        return 2;
    }
    try {
        const Bytes font = buildFont();
        writeFile(argv[1], std::string(font.begin(), font.end()));
        if (argc == 3)
            writeFile(argv[2], cppSource(font));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "micr_font_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
