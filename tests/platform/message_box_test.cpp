// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hint.h"
#include "platform/scripted_message_box.h"
#include "platform/widget_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using platform::MessageBox;
using platform::ScriptedMessageBox;

// Covers the MessageBox layer: the fixed title per kind, and a ScriptedMessageBox that records
// each box and answers questions from a queue of scripted replies. It also covers
// WidgetMessageBox, whose real modal QMessageBox is inspected and answered from a zero-delay timer
// that fires inside its event loop. Key tests check which button Escape and Return pick, and a
// width test checks that the box is widened for its title. Hint splits a text at its first '|'
// into short and long parts.
TEST(MessageBox, TitlesOfTheFourKinds)
{
    EXPECT_EQ(MessageBox::title(MessageBox::Kind::Warning), QStringLiteral("Warning"));
    EXPECT_EQ(MessageBox::title(MessageBox::Kind::Error), QStringLiteral("Error"));
    EXPECT_EQ(MessageBox::title(MessageBox::Kind::Information), QStringLiteral("Information"));
    EXPECT_EQ(MessageBox::title(MessageBox::Kind::Confirmation), QStringLiteral("Confirm"));
}

TEST(MessageBox, ScriptedBoxRecordsAndAnswersQuestionsInTurn)
{
    ScriptedMessageBox box;
    // Queues one Yes; error() records a box but takes no answer, so the Yes is left for the first
    // confirm.
    box.answerYes();
    box.error(QStringLiteral("Broken"));          // takes no answer
    EXPECT_TRUE(box.confirm(QStringLiteral("Go on?")));
    // With the queue empty, an unscripted confirm answers No and still records its box, so shown()
    // ends with three entries.
    EXPECT_FALSE(box.confirm(QStringLiteral("And again?"))); // queue empty: No
    ASSERT_EQ(box.shown().size(), 3);
    EXPECT_EQ(box.shown()[0].kind, MessageBox::Kind::Error);
    EXPECT_EQ(box.shown()[1].buttons, MessageBox::Buttons::YesNo);
    // texts() lists the recorded texts in the order the boxes were shown, errors included.
    EXPECT_EQ(box.texts(), (QStringList{QStringLiteral("Broken"), QStringLiteral("Go on?"), QStringLiteral("And again?")}));
}

TEST(MessageBox, WidgetBoxShowsTitleAndReturnsThePressedButton)
{
    platform::WidgetMessageBox box;
    QString seenTitle;
    // confirm blocks in the modal loop; the timer queued beforehand fires inside it, records the
    // title and clicks Yes, which makes confirm return true.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        seenTitle = shown->windowTitle();
        shown->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(box.confirm(QStringLiteral("Proceed?")));
    EXPECT_EQ(seenTitle, QStringLiteral("Confirm"));
}

// Esc never goes on, and Enter on a Yes/No question does not do what it
// asks; Esc on "Save changes?" means stay.
TEST(MessageBox, WidgetBoxKeysAnswerSafely)
{
    const struct {
        MessageBox::Buttons buttons;
        Qt::Key key;
        MessageBox::Button expected;
    } cases[] = {
        {MessageBox::Buttons::YesNo, Qt::Key_Escape, MessageBox::Button::No},
        {MessageBox::Buttons::YesNo, Qt::Key_Return, MessageBox::Button::No},
        {MessageBox::Buttons::YesNoCancel, Qt::Key_Escape, MessageBox::Button::Cancel},
        {MessageBox::Buttons::YesNoCancel, Qt::Key_Return, MessageBox::Button::Yes},
    };
    for (const auto& c : cases) {
        platform::WidgetMessageBox box;
        // The key press is sent straight to the active box, so the box's own key handling decides
        // which button the key resolves to.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            QApplication::sendEvent(shown, &press);
        });
        // show returns whichever button the key resolved to; streaming the buttons and the key
        // names the failing case.
        EXPECT_EQ(box.show(QStringLiteral("Question?"), MessageBox::Kind::Confirmation, c.buttons), c.expected)
            << int(c.buttons) << " key " << c.key;
    }
}

// A short text such as "Done." gets a box wide enough for its whole title on the title bar.
TEST(MessageBox, WidgetBoxIsWideEnoughForItsTitle)
{
    for (const MessageBox::Kind kind : {MessageBox::Kind::Information, MessageBox::Kind::Confirmation}) {
        platform::WidgetMessageBox box;
        int width = 0;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            // The width is read while the box is showing, after it has been laid out for display.
            width = shown->width();
            title = shown->windowTitle();
            shown->button(QMessageBox::Ok)->click();
        });
        box.show(QStringLiteral("Done."), kind, MessageBox::Buttons::Ok);
        // The title is measured in a bold copy of the application font, and a box narrower than
        // that width plus 160 pixels fails.
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The bold title, and room for the icon and the three buttons of a title bar.
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 160) << title.toStdString();

        // A plain box for the same text is narrower: the room comes from the program's box.
        QMessageBox plain(QMessageBox::Information, title, QStringLiteral("Done."), QMessageBox::Ok);
        // A plain QMessageBox shown without exec takes Qt's own size for the same text, so the
        // comparison shows the extra width is added by WidgetMessageBox.
        plain.show();
        EXPECT_LT(plain.width(), QFontMetrics(bold).horizontalAdvance(title) + 160);
    }
}

TEST(MessageBox, ScriptedBoxAnswersAnUnscriptedSaveQuestionWithCancel)
{
    ScriptedMessageBox box;
    // ask on an empty queue gives Cancel, unlike confirm, which gives No; the scripted No is then
    // taken by the second ask.
    EXPECT_EQ(box.ask(QStringLiteral("Save changes?")), MessageBox::Button::Cancel);
    box.answerNo();
    EXPECT_EQ(box.ask(QStringLiteral("Save changes?")), MessageBox::Button::No);
    // ask records its box with Yes, No and Cancel buttons.
    EXPECT_EQ(box.shown()[0].buttons, MessageBox::Buttons::YesNoCancel);
}

TEST(Hint, ShortAndLongParts)
{
    namespace Hint = platform::Hint;
    EXPECT_EQ(Hint::shortPart(QStringLiteral("Next|Go to the next page")), QStringLiteral("Next"));
    EXPECT_EQ(Hint::longPart(QStringLiteral("Next|Go to the next page")), QStringLiteral("Go to the next page"));
    // A text with no '|' serves as its own long part.
    EXPECT_EQ(Hint::longPart(QStringLiteral("Whole")), QStringLiteral("Whole"));
    // Only the first '|' splits, so later bars stay in the long part.
    EXPECT_EQ(Hint::longPart(QStringLiteral("a|b|c")), QStringLiteral("b|c"));
}
