// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hint.h"

#include <QAction>
#include <QWidget>

namespace platform {

QString Hint::shortPart(const QString& hint)
{
    // Splits at the first "|": "Save|Saves the file" gives "Save" and "Saves the file", "a|b|c"
    // gives "a" and "b|c", and a hint without a bar goes whole to both.
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString Hint::longPart(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void Hint::set(QWidget* widget, const QString& hint)
{
    widget->setToolTip(shortPart(hint));
    widget->setStatusTip(longPart(hint));
}

void Hint::set(QAction* action, const QString& hint)
{
    action->setToolTip(shortPart(hint));
    action->setStatusTip(longPart(hint));
}

} // namespace platform
