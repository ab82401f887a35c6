// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/csv.h"
#include "text/error.h"
#include "text/numwords.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <type_traits>

namespace {

// A caller that knows only std::runtime_error, or only the program's base, must still get the
// user's message of every error the text services throw.
TEST(Error, TextServicesThrowTheBaseWithTheUsersMessage)
{
    // Each case pairs a trace label with a call that must throw. The call runs twice so that one
    // throw is caught as text::Error and a second as std::runtime_error, and both catch paths are
    // checked.
    const struct {
        const char* name;
        std::function<void()> fail;
    } cases[] = {
        {"CSV", [] { TCsv(u',', true, u'"').LoadString(QStringLiteral("a,\"b")); }},
        {"amount in words", [] { TNumWords(QLocale(QLocale::English, QLocale::UnitedStates)).Number(1000000000, genMale); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first catch sets viaBase. The check after it therefore proves that a
        // text::Error carrying a non-empty message was caught.
        QString viaBase;
        try {
            c.fail();
        } catch (const text::Error& e) {
            viaBase = e.message();
            // Errors raised by these text services carry only a user's message, with no technical
            // detail.
            EXPECT_TRUE(e.detail().isEmpty());
        }
        EXPECT_FALSE(viaBase.isEmpty());
        try {
            c.fail();
        } catch (const std::runtime_error& e) {
            // what() holds the same message encoded as UTF-8, so a handler that knows only
            // std::runtime_error shows the user the same text.
            EXPECT_EQ(QString::fromUtf8(e.what()), viaBase);
            EXPECT_EQ(text::errorMessage(e), viaBase);
        }
    }
}

// The message mixes Turkish letters, typographic quotes, a diaeresis and CJK characters, and the
// detail contains a newline. A UTF-8 round trip through what() must lose none of them.
TEST(Error, MessageAndDetailKeepEveryCharacter)
{
    const QString message = QStringLiteral("Ödeme alıcısı “Zoë” 支票 cannot be saved.");
    const QString detail = QStringLiteral("disk I/O error\nline two");
    const text::Error e(message, detail);
    EXPECT_EQ(e.message(), message);
    EXPECT_EQ(e.detail(), detail);
    EXPECT_EQ(QString::fromUtf8(e.what()), message);
    EXPECT_EQ(text::errorMessage(e), message);
    EXPECT_EQ(text::errorDetail(e), detail);

    // For a plain std::runtime_error, errorMessage falls back to what(), and errorDetail has
    // nothing to return.
    const std::runtime_error plain("plain failure");
    EXPECT_EQ(text::errorMessage(plain), QStringLiteral("plain failure"));
    EXPECT_TRUE(text::errorDetail(plain).isEmpty());
}

TEST(Error, FailuresGatheredOverStepsKeepEachLineAndSkipEmptyDetails)
{
    // The two strings start empty and collect the failures across successive addError calls.
    QString message;
    QString detail;
    text::addError(message, detail, text::Error(QStringLiteral("First failed."), QStringLiteral("engine one")));
    // The second error has no detail. The expected detail has two lines with no blank line between
    // them, which shows that an empty detail adds neither text nor a separator.
    text::addError(message, detail, std::runtime_error("Second failed."));
    text::addError(message, detail, text::Error(QStringLiteral("Third failed."), QStringLiteral("engine three")));
    // Messages are joined by a single "\n" in call order, with no trailing newline.
    EXPECT_EQ(message, QStringLiteral("First failed.\nSecond failed.\nThird failed."));
    EXPECT_EQ(detail, QStringLiteral("engine one\nengine three"));
}

// A generic catch of the program's errors must never take a cancellation for a failure.
static_assert(!std::is_base_of_v<std::runtime_error, text::Cancelled>);
// Both checks run at compile time, so a Cancelled type that gains either base breaks the build
// instead of a test.
static_assert(!std::is_base_of_v<text::Error, text::Cancelled>);

} // namespace
