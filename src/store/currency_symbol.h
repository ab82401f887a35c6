#pragma once

#include <QString>

namespace store {

// The currency symbol of the user's regional settings.
QString currencySymbol();

} // namespace store
