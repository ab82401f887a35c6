// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// The one way the program shows a message. Pages and dialogs get it from
// their host; tests put a ScriptedMessageBox in its place.
class MessageBox {
public:
    enum class Kind { Warning, Error, Information, Confirmation };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Button { Ok, Yes, No, Cancel };

    virtual ~MessageBox() = default;

    // Shows text and returns the button pressed: No when a Yes/No box is
    // closed without an answer, Cancel when a Yes/No/Cancel box is.
    virtual Button show(const QString& text, Kind kind, Buttons buttons) = 0;
    // An error with the failing engine's or system's own text as its detail, shown on request.
    // An empty detail makes it a plain error().
    virtual void errorWithDetail(const QString& text, const QString& detail) = 0;

    void warning(const QString& text) { show(text, Kind::Warning, Buttons::Ok); }
    void error(const QString& text) { show(text, Kind::Error, Buttons::Ok); }
    void information(const QString& text) { show(text, Kind::Information, Buttons::Ok); }
    // A confirmation goes on only on Yes.
    bool confirm(const QString& text) { return show(text, Kind::Confirmation, Buttons::YesNo) == Button::Yes; }
    // A question whose Cancel (and Esc) means "stay where I am", such as
    // "Save changes?": Yes, No or Cancel.
    Button ask(const QString& text) { return show(text, Kind::Confirmation, Buttons::YesNoCancel); }

    // "Warning", "Error", "Information", "Confirm".
    static QString title(Kind kind);
};

} // namespace platform
