// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace store {

// The table password the data folders are encrypted with unless the
// "Settings"/"TablePassword" setting names another. The build's seed folder
// is written with it; a data folder filled from the seed is re-keyed to the
// setting's value.
QString defaultTablePassword();

} // namespace store
