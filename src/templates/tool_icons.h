// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace templates {

// Toolbar pictures drawn by the program, so the pages look the same with
// or without a desktop icon theme.
namespace ToolIcons {

enum class Glyph {
    Back, Next, Help, Select, Label, Expression, Shape, Image, ZoomIn, ZoomOut, Options, Database, Cut, Copy,
    Paste, Save, Undo, Redo
};
QIcon icon(Glyph glyph);

} // namespace ToolIcons

} // namespace templates
