// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The E-13B characters of the Quillmere MICR font, drawn on the standard's 0.013 inch grid.
//
// Each glyph is a picture of grid squares, top row first, '#' for ink. Rows are at most 7 squares
// wide and 9 high; the bottom row sits on the baseline. The letters A to D carry the four symbols
// (transit, amount, on-us, dash), which is how check programs type them.

#include <array>
#include <string_view>
#include <vector>

namespace MicrGlyphs {

struct GlyphPicture {
    char32_t codepoint;   // the character the glyph is mapped from
    char32_t alternate;   // a second character mapped to it (0 for none)
    std::string_view name;  // PostScript glyph name
    std::vector<std::string_view> rows;  // top row first
};

inline const std::vector<GlyphPicture>& glyphPictures()
{
    static const std::vector<GlyphPicture> glyphs = {
        {U'0', 0, "zero", {
            "######",
            "##..##",
            "##..##",
            "##..##",
            "##..##",
            "##..##",
            "##..##",
            "##..##",
            "######"}},
        {U'1', 0, "one", {
            "###.",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "####",
            "####",
            "####"}},
        {U'2', 0, "two", {
            "#####",
            "...##",
            "...##",
            "...##",
            "#####",
            "###..",
            "###..",
            "###..",
            "#####"}},
        {U'3', 0, "three", {
            "#####.",
            "...##.",
            "...##.",
            ".#####",
            "...###",
            "...###",
            "...###",
            "...###",
            "######"}},
        {U'4', 0, "four", {
            "##....",
            "##....",
            "##....",
            "##....",
            "##.###",
            "######",
            "...###",
            "...###",
            "...###"}},
        {U'5', 0, "five", {
            "#####.",
            "##....",
            "##....",
            "#####.",
            "...###",
            "...###",
            "...###",
            "...###",
            "######"}},
        {U'6', 0, "six", {
            "###...",
            "##....",
            "##....",
            "######",
            "###.##",
            "###.##",
            "###.##",
            "###.##",
            "######"}},
        {U'7', 0, "seven", {
            "######",
            "....##",
            "....##",
            "....##",
            "..####",
            "..###.",
            "..###.",
            "..###.",
            "..###."}},
        {U'8', 0, "eight", {
            ".####.",
            ".#..#.",
            ".#..#.",
            ".####.",
            "######",
            "###.##",
            "###.##",
            "###.##",
            "######"}},
        {U'9', 0, "nine", {
            "######",
            "##..##",
            "##..##",
            "##..##",
            "######",
            "...###",
            "...###",
            "...###",
            "...###"}},
        // Transit: a bar with two squares beside it.
        {U'A', U'\u2446', "transit", {
            "##..###",
            "##..###",
            "##..###",
            "##.....",
            "##.....",
            "##.....",
            "##..###",
            "##..###",
            "##..###"}},
        // Amount: a bar between two offset squares.
        {U'B', U'\u2447', "amount", {
            "##.##..",
            "##.##..",
            "##.##..",
            "...##..",
            "...##..",
            "...##..",
            "...##.#",
            "...##.#",
            "...##.#"}},
        // On-us: two bars over a base; shorter than the digits.
        {U'C', U'\u2448', "onus", {
            "##..##.",
            "##..##.",
            "##..##.",
            "##..##.",
            "##..##.",
            ".......",
            "######."}},
        // Dash: four squares; shorter than the digits.
        {U'D', U'\u2449', "dash", {
            "##..##",
            "##..##",
            "......",
            "##..##",
            "##..##"}},
    };
    return glyphs;
}

} // namespace MicrGlyphs
