// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/table_password.h"

namespace store {

QString defaultTablePassword()
{
    return QStringLiteral("Marblequay5147");
}

} // namespace store
