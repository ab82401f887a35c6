// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one place where the interface turns a failure into a message box, so that every page and
// dialog says it the same way.

#include "platform/message_box.h"

#include <exception>

namespace platform {

// Shows e as an error in box: the message of an Error with its detail behind the box's details,
// what() of any other exception. A cancellation shows nothing: the user asked for it.
void showError(MessageBox& box, const std::exception& e);

// Runs work and shows whatever it throws with showError(). True when work finished.
template <typename Work>
bool reportErrors(MessageBox& box, Work&& work)
{
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        showError(box, e);
        return false;
    }
}

} // namespace platform
