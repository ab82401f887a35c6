// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/definition.h"

#include <QString>
#include <optional>

namespace store {
class Database;
}

namespace printing {

// Finding a check template in the `template` table and reading its report definition.
namespace PrintTemplate {

// The key of the first template named exactly `name`; none when no template has the name.
std::optional<QString> idByName(store::Database& db, const QString& name);

// The report definition of the template with this key; none when no template has the key.
// Throws report::DefinitionError when the stored definition cannot be read.
std::optional<report::Definition> definition(store::Database& db, const QString& templateId);

} // namespace PrintTemplate

} // namespace printing
