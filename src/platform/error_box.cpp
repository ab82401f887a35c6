// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error_box.h"

#include "text/error.h"

namespace platform {

void showError(MessageBox& box, const std::exception& e)
{
    // A cancellation is dropped silently; every other failure shows its message with its detail.
    if (dynamic_cast<const text::Cancelled*>(&e))
        return;
    box.errorWithDetail(text::errorMessage(e), text::errorDetail(e));
}

} // namespace platform
