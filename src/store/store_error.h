// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/error.h"

#include <QString>

namespace store {

// Every failure of the data store; the message is meant for the user, the detail is the database
// engine's own text where the failure came from it.
class StoreError : public text::Error {
public:
    using text::Error::Error;
};

} // namespace store
