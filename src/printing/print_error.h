#pragma once

#include <QString>
#include <stdexcept>

namespace printing {

// A failure of check printing that the user can act on; the message is meant for the user.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace printing
