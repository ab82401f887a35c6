// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/print_run_hooks.h"

namespace printing {

PrintRunHooks& printRunHooks()
{
    static PrintRunHooks hooks;
    return hooks;
}

} // namespace printing
