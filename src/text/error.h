// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of every error the program throws, and the one way of saying that the user cancelled.
// It lives in the bottom library so that every other library can derive from it.

#include <QString>

#include <exception>
#include <stdexcept>

namespace text {

// A failure the user can be told about: message() is a sentence for the user; detail() is the
// failing engine's or system's own text where there is one (a database's error message, a zip
// library's code), kept apart so that the message stays readable and the raw text is not lost.
// what() is the message in UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), message_(message), detail_(detail)
    {
    }

    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }

private:
    QString message_;
    QString detail_;
};

// Work stopped because the user asked for it. Not an Error: whoever catches it has nothing to
// report, so it must not end up in an error message.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// The user's message of any exception: Error's message, or else what() as UTF-8.
QString errorMessage(const std::exception& e);
// The detail of an Error; empty for every other exception.
QString errorDetail(const std::exception& e);
// Adds e's message and detail to those of the failures gathered before, each on a line of its own,
// for work that goes on after a failure and reports them all at its end.
void addError(QString& message, QString& detail, const std::exception& e);

} // namespace text
