// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors of the report library. what() is the user's message in UTF-8.

#include "text/error.h"

#include <QString>

namespace report {

class ReportError : public text::Error {
public:
    using text::Error::Error;
};

// A definition that cannot be read: the message says what and where.
class DefinitionError : public ReportError {
public:
    using ReportError::ReportError;
};

// An expression that cannot be parsed or evaluated; position is 1-based, 0 when unknown.
class ExpressionError : public ReportError {
public:
    ExpressionError(const QString& message, int position = 0) : ReportError(message), position_(position) {}
    int position() const { return position_; }

private:
    int position_;
};

// An output that could not be written (nothing is left behind).
class ExportError : public ReportError {
public:
    using ReportError::ReportError;
};

} // namespace report
