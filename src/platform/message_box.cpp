// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_box.h"

namespace platform {

QString MessageBox::title(Kind kind)
{
    switch (kind) {
    case Kind::Warning: return QStringLiteral("Warning");
    case Kind::Error: return QStringLiteral("Error");
    case Kind::Information: return QStringLiteral("Information");
    case Kind::Confirmation: return QStringLiteral("Confirm");
    }
    // Reached only for a value outside the four kinds, which gets an empty title.
    return {};
}

} // namespace platform
