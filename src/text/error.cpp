// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/error.h"

namespace text {

QString errorMessage(const std::exception& e)
{
    // An Error hands back its QString message as is; any other exception only has what(), which is
    // read as UTF-8.
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

QString errorDetail(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return error->detail();
    return {};
}

void addError(QString& message, QString& detail, const std::exception& e)
{
    // Empty text is skipped and a newline is added only after earlier text, so Error("A") followed
    // by Error("B", "x") leaves message "A\nB" and detail "x".
    const auto add = [](QString& to, const QString& text) {
        if (!text.isEmpty())
            to += (to.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    };
    add(message, errorMessage(e));
    add(detail, errorDetail(e));
}

} // namespace text
