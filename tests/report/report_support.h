// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small builders shared by the report core tests.

#include "report/check_columns.h"
#include "report/definition.h"
#include "text/money.h"
#include "report/rows.h"

#include <QDate>
#include <QStringList>

namespace reporttest {

// The rows built below are vectors of checkColumns().size() values, indexed by checkColumnIndex,
// so the header names are listed in that same order.
inline QStringList checkColumnNames()
{
    QStringList names;
    for (const auto& c : report::checkColumns())
        names << c.name;
    return names;
}

// `count` print rows: CheckNo 1001, 1002, ...; Amount 10.25 times the row number.
inline report::TableRowSource checkRows(int count)
{
    report::TableRowSource rows(checkColumnNames());
    const int checkNo = report::checkColumnIndex(QStringLiteral("CheckNo"));
    const int amount = report::checkColumnIndex(QStringLiteral("Amount"));
    const int payee = report::checkColumnIndex(QStringLiteral("PayeeCalc4"));
    const int date = report::checkColumnIndex(QStringLiteral("CheckDate"));
    for (int i = 0; i < count; ++i) {
        // Every column starts as a null QVariant; only CheckNo, Amount, PayeeCalc4 and CheckDate
        // get values, and the rest stay null.
        std::vector<QVariant> row(report::checkColumns().size());
        row[size_t(checkNo)] = 1001 + i;
        // For the third row (i = 2), this gives 102500 × 3 = 307500 units.
        row[size_t(amount)] = QVariant::fromValue(text::Money::fromUnits(102500LL * (i + 1)));
        row[size_t(payee)] = QStringLiteral("Payee %1").arg(i + 1);
        // The date moves one day per row from the first, so the row at i = 3 is three days after
        // the start date.
        row[size_t(date)] = QDate(2024, 3, 5).addDays(i);
        rows.addRow(std::move(row));
    }
    return rows;
}

// Only these five fields are set. Every other Element field keeps its default, so a test that
// needs a style or other setting must change it afterwards.
inline report::Element textElement(const QString& name, report::ElementKind kind, report::BandKind band,
                                   const QString& text, const QRectF& geometry = QRectF(0.5, 0.1, 3.0, 0.25))
{
    report::Element e;
    e.name = name;
    e.kind = kind;
    e.band = band;
    e.text = text;
    e.geometry = geometry;
    return e;
}

} // namespace reporttest
