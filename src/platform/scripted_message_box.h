#pragma once

#include "platform/message_box.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace platform {

// A message box for tests: records every message and answers Yes/No
// questions from a queue (No when the queue is empty). OK boxes take no
// answer from the queue.
class ScriptedMessageBox : public MessageBox {
public:
    struct Shown {
        QString text;
        Kind kind;
        Buttons buttons;
    };

    Button show(const QString& text, Kind kind, Buttons buttons) override;

    void answer(Button button) { answers_.enqueue(button); }
    void answerYes() { answer(Button::Yes); }
    void answerNo() { answer(Button::No); }

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    // Forgets the messages seen so far; queued answers stay.
    void clear() { shown_.clear(); }
    int pendingAnswers() const { return int(answers_.size()); }

private:
    QList<Shown> shown_;
    QQueue<Button> answers_;
};

} // namespace platform
