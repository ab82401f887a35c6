// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quillmere's own E-13B MICR font, carried inside the program.
//
// In this font the digits are the E-13B digits and the letters A, B, C and D are the transit,
// amount, on-us and dash symbols (U+2446..U+2449 map to the same glyphs). At 12 pt a character is
// 0.117 inch tall and advances 0.125 inch, so MICR lines print at the banks' 8 characters per inch.

#include <QString>

namespace report {

// The family name under which the font is registered: "Quillmere MICR".
QString micrFontFamily();

// Registers the font with the application's font database and makes the family "GnuMICR", which
// older check templates name, print with it. Needs a QGuiApplication. Safe to call again: the
// font is registered once. Returns false when the font could not be registered.
// fontFile, when given and readable, is registered instead of the copy built into the program:
// an installed program takes the font file installed with it.
bool loadMicrFont(const QString& fontFile = {});

} // namespace report
