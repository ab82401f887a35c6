// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/error.h"

#include <QString>

namespace printing {

// A failure of check printing that the user can act on; the message is meant for the user.
class PrintError : public text::Error {
public:
    using text::Error::Error;
};

} // namespace printing
