// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scripted_message_box.h"

namespace platform {

MessageBox::Button ScriptedMessageBox::show(const QString& text, Kind kind, Buttons buttons)
{
    shown_.append({text, kind, buttons, {}});
    // An OK box returns Ok without taking from the queue, so queued answers stay lined up with the
    // questions that follow.
    if (buttons == Buttons::Ok)
        return Button::Ok;
    if (!answers_.isEmpty())
        return answers_.dequeue();
    // With the queue empty, the answer is what Esc gives: Cancel when the box has Cancel, else No.
    return buttons == Buttons::YesNoCancel ? Button::Cancel : Button::No;
}

void ScriptedMessageBox::errorWithDetail(const QString& text, const QString& detail)
{
    shown_.append({text, Kind::Error, Buttons::Ok, detail});
}

QStringList ScriptedMessageBox::texts() const
{
    QStringList out;
    for (const Shown& s : shown_)
        out << s.text;
    return out;
}

} // namespace platform
