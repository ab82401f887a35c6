// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
class QAction;

namespace platform {

// Hints have the form "short|long": the short part is the tool tip and the
// long part goes to the main window's status bar while the mouse is over
// the control. A hint without "|" is used whole for both.
namespace Hint {
QString shortPart(const QString& hint);
QString longPart(const QString& hint);
void set(QWidget* widget, const QString& hint);
void set(QAction* action, const QString& hint);

} // namespace Hint

} // namespace platform
