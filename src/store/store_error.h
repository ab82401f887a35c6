#pragma once

#include <QString>
#include <stdexcept>

namespace store {

// Every failure of the data store; the message is meant for the user.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace store
