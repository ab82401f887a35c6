// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_box.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace platform {

// A message box for tests: records every message and answers questions
// from a queue. An empty queue answers as Esc would: No to a Yes/No box,
// Cancel to a Yes/No/Cancel box. OK boxes take no answer from the queue.
class ScriptedMessageBox : public MessageBox {
public:
    struct Shown {
        QString text;
        Kind kind;
        Buttons buttons;
        QString detail;
    };

    Button show(const QString& text, Kind kind, Buttons buttons) override;
    void errorWithDetail(const QString& text, const QString& detail) override;

    void answer(Button button) { answers_.enqueue(button); }
    void answerYes() { answer(Button::Yes); }
    void answerNo() { answer(Button::No); }

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    // Forgets the messages seen so far; queued answers stay.
    void clear() { shown_.clear(); }

private:
    QList<Shown> shown_;
    QQueue<Button> answers_;
};

} // namespace platform
