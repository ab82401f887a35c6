// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors of the amount-in-words service. what() is the user's message in UTF-8.

#include "text/error.h"

#include <QString>

class ENumWordsError : public text::Error {
public:
    explicit ENumWordsError(const QString& Message) : text::Error(Message) {}
};

// A value that cannot be converted: unsupported language or country, a text that is not
// a 32-bit integer, a number that a driver cannot spell.
class EConvertError : public ENumWordsError {
public:
    using ENumWordsError::ENumWordsError;
};

// A request that a driver refuses: range limits, missing gender support.
class EGeneralError : public ENumWordsError {
public:
    using ENumWordsError::ENumWordsError;
};
