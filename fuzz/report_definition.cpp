// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes given to the definition loader either load or raise DefinitionError; what loads
// saves and loads again to an equal definition.

#include "report/definition.h"
#include "report/report_error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const report::Definition d = report::Definition::fromJson(bytes);
        const report::Definition again = report::Definition::fromJson(d.toJson());
        if (!(again == d))
            std::abort();
    } catch (const report::DefinitionError&) {
    }
    return 0;
}
