// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error_box.h"
#include "platform/scripted_message_box.h"
#include "platform/widget_message_box.h"
#include "store/store_error.h"
#include "text/csv.h"
#include "text/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

using platform::MessageBox;
using platform::ScriptedMessageBox;

namespace {

// Checks platform::reportErrors against a ScriptedMessageBox, which records each box instead of
// showing it, and against a WidgetMessageBox, whose real modal QMessageBox is read and closed from
// a zero-delay timer. Each thrown failure must make reportErrors return false and record exactly
// one Error box with an Ok button. That box carries the exception's message as its text and any
// second part as its detail. Success returns true and shows no box, and text::Cancelled returns
// false without a box.
TEST(ErrorBox, EveryFailureIsShownOnceAsAnErrorWithItsDetail)
{
    // Each case pairs a throwing callable with the text and detail its box must show; a null
    // QString detail marks errors that carry none, as for ECsvError and standard exceptions.
    const struct {
        const char* name;
        std::function<void()> fail;
        QString text;
        QString detail;
    } cases[] = {
        {"store error with the engine's text",
         [] { throw store::StoreError(QStringLiteral("The table file data.dat cannot be used."), QStringLiteral("file is not a database")); },
         QStringLiteral("The table file data.dat cannot be used."), QStringLiteral("file is not a database")},
        {"error without detail", [] { throw ECsvError(QStringLiteral("Unterminated field at line 1, column 3")); },
         QStringLiteral("Unterminated field at line 1, column 3"), QString()},
        {"exception from outside the program", [] { throw std::runtime_error("plain"); }, QStringLiteral("plain"), QString()},
        {"allocation failure", [] { throw std::bad_alloc(); }, QString::fromUtf8(std::bad_alloc().what()), QString()},
    };
    // A fresh box per case, so shown() holds only this case's record and index 0 is the one to
    // check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBox box;
        EXPECT_FALSE(platform::reportErrors(box, c.fail));
        // ASSERT ends the test before shown()[0] is indexed when the count is not exactly one.
        ASSERT_EQ(box.shown().size(), 1);
        EXPECT_EQ(box.shown()[0].kind, MessageBox::Kind::Error);
        EXPECT_EQ(box.shown()[0].buttons, MessageBox::Buttons::Ok);
        EXPECT_EQ(box.shown()[0].text, c.text);
        EXPECT_EQ(box.shown()[0].detail, c.detail);
    }
}

TEST(ErrorBox, FinishedOrCancelledWorkShowsNothing)
{
    ScriptedMessageBox box;
    bool ran = false;
    // The callable runs inside reportErrors, so ran is already true when the call returns true.
    EXPECT_TRUE(platform::reportErrors(box, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    // Cancellation returns false like a failure but must record nothing; the isEmpty check after
    // both calls covers both.
    EXPECT_FALSE(platform::reportErrors(box, [] { throw text::Cancelled(); }));
    EXPECT_TRUE(box.shown().isEmpty());
}

TEST(ErrorBox, WindowShowsTheDetailBehindTheMessage)
{
    const struct {
        QString detail;
    } cases[] = {{QStringLiteral("disk I/O error")}, {QString()}};
    for (const auto& c : cases) {
        platform::WidgetMessageBox box;
        QString seenTitle, seenText, seenDetail;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        // errorWithDetail blocks in a modal loop, so the check must be queued before it: the
        // zero-delay timer fires inside that loop, reads the active modal QMessageBox and clicks
        // Ok to end it.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            seenTitle = shown->windowTitle();
            seenText = shown->text();
            seenDetail = shown->detailedText();
            seenIcon = shown->icon();
            shown->button(QMessageBox::Ok)->click();
        });
        box.errorWithDetail(QStringLiteral("The tables cannot be read."), c.detail);
        EXPECT_EQ(seenTitle, QStringLiteral("Error"));
        EXPECT_EQ(seenText, QStringLiteral("The tables cannot be read."));
        // The second case passes a null detail, so the window must then show no detailed text.
        EXPECT_EQ(seenDetail, c.detail);
        EXPECT_EQ(seenIcon, QMessageBox::Critical);
    }
}

} // namespace
