// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/check_register.h"
#include "report/definition.h"
#include "report/exporters.h"

#include <QString>

namespace checkregister {

// The register report: the checks listed, one line each (number, date, account, payee, amount,
// status, void reason), and at the end how many were printed and not void with their total,
// and how many are void. Laid out by the report engine, so it prints and exports as any report.
report::Definition registerReportDefinition(const QList<Entry>& entries, const QString& subtitle);

// Writes the report of `entries` to path in `format` through the output guard; nothing is left
// behind on failure. Returns the number of pages.
int writeRegisterReport(const QList<Entry>& entries, const QString& subtitle, report::ExportFormat format,
                        const QString& path);

} // namespace checkregister
