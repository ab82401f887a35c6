#include "platform/hint.h"
#include "platform/scripted_message_box.h"
#include "platform/widget_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using platform::MessageBox;
using platform::ScriptedMessageBox;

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
    box.answerYes();
    box.error(QStringLiteral("Broken"));          // takes no answer
    EXPECT_TRUE(box.confirm(QStringLiteral("Go on?")));
    EXPECT_FALSE(box.confirm(QStringLiteral("And again?"))); // queue empty: No
    ASSERT_EQ(box.shown().size(), 3);
    EXPECT_EQ(box.shown()[0].kind, MessageBox::Kind::Error);
    EXPECT_EQ(box.shown()[1].buttons, MessageBox::Buttons::YesNo);
    EXPECT_EQ(box.texts(), (QStringList{QStringLiteral("Broken"), QStringLiteral("Go on?"), QStringLiteral("And again?")}));
}

TEST(MessageBox, WidgetBoxShowsTitleAndReturnsThePressedButton)
{
    platform::WidgetMessageBox box;
    QString seenTitle;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        seenTitle = shown->windowTitle();
        shown->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(box.confirm(QStringLiteral("Proceed?")));
    EXPECT_EQ(seenTitle, QStringLiteral("Confirm"));
}

TEST(Hint, ShortAndLongParts)
{
    using platform::Hint;
    EXPECT_EQ(Hint::shortPart(QStringLiteral("Next|Go to the next page")), QStringLiteral("Next"));
    EXPECT_EQ(Hint::longPart(QStringLiteral("Next|Go to the next page")), QStringLiteral("Go to the next page"));
    EXPECT_EQ(Hint::longPart(QStringLiteral("Whole")), QStringLiteral("Whole"));
    EXPECT_EQ(Hint::longPart(QStringLiteral("a|b|c")), QStringLiteral("b|c"));
}
