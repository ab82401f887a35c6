#include "report/csv_rows.h"

#include "report/check_columns.h"
#include "text/money.h"
#include "report/report_error.h"
#include "text/csv.h"

#include <QDate>
#include <QDir>

namespace report {

namespace {

QVariant convert(const QString& raw, const CheckColumn& column, int line)
{
    const QString value = raw.trimmed();
    auto fail = [&](const QString& what) -> QVariant {
        throw ReportError(QStringLiteral("Line %1, column %2: \"%3\" is not %4")
                              .arg(line).arg(column.name, raw, what));
    };
    switch (column.type) {
    case ColumnType::KeyText:
    case ColumnType::Text:
        if (raw.isEmpty())
            return {};
        return column.width > 0 ? raw.left(column.width) : raw;
    case ColumnType::Integer: {
        if (value.isEmpty())
            return {};
        bool ok = false;
        const int n = value.toInt(&ok);
        return ok ? QVariant(n) : fail(QStringLiteral("a whole number"));
    }
    case ColumnType::Boolean: {
        if (value.isEmpty())
            return {};
        const QString v = value.toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
            return false;
        return fail(QStringLiteral("true or false"));
    }
    case ColumnType::Date: {
        if (value.isEmpty())
            return {};
        QDate d = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDate::fromString(value, QStringLiteral("M/d/yyyy"));
        return d.isValid() ? QVariant(d) : fail(QStringLiteral("a date (yyyy-mm-dd)"));
    }
    case ColumnType::Money: {
        if (value.isEmpty())
            return {};
        const auto m = Money::parse(value);
        return m ? QVariant::fromValue(*m) : fail(QStringLiteral("an amount (at most four decimals)"));
    }
    }
    return {};
}

} // namespace

TableRowSource loadCsvRows(const QString& fileName)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    TCsv csv(QLatin1Char(','), true, QLatin1Char('"'));
    try {
        csv.LoadUtf8File(fileName);
    } catch (const ECsvError& e) {
        throw ReportError(QStringLiteral("Cannot read \"%1\": %2").arg(shown, QString::fromUtf8(e.what())));
    }
    QStringList names;
    for (const CheckColumn& c : checkColumns())
        names << c.name;
    TableRowSource rows(names);
    if (csv.LineCount() == 0)
        throw ReportError(QStringLiteral("\"%1\" is empty: its first line must name the columns").arg(shown));

    // Where each field of a line goes.
    std::vector<int> target;
    for (int f = 0; f < csv.GetFieldCount(0); ++f) {
        const QString name = csv.GetField(0, f).trimmed();
        const int column = checkColumnIndex(name);
        if (column < 0)
            throw ReportError(QStringLiteral("\"%1\", line 1: unknown column \"%2\"").arg(shown, name));
        if (std::find(target.begin(), target.end(), column) != target.end())
            throw ReportError(QStringLiteral("\"%1\", line 1: column \"%2\" is named twice").arg(shown, name));
        target.push_back(column);
    }

    rows.reserve(csv.LineCount() - 1);
    const auto& columns = checkColumns();
    for (int line = 1; line < csv.LineCount(); ++line) {
        const int fields = csv.GetFieldCount(line);
        // A blank line (one empty field) is no row.
        if (fields <= 1 && (fields == 0 || csv.GetField(line, 0).trimmed().isEmpty()))
            continue;
        if (fields > int(target.size()))
            throw ReportError(QStringLiteral("\"%1\", line %2: %3 fields, but the first line names %4 columns")
                                  .arg(shown).arg(line + 1).arg(fields).arg(target.size()));
        std::vector<QVariant> row(columns.size());
        try {
            for (int f = 0; f < fields; ++f)
                row[size_t(target[size_t(f)])] = convert(csv.GetField(line, f), columns[size_t(target[size_t(f)])], line + 1);
        } catch (const ReportError& e) {
            throw ReportError(QStringLiteral("\"%1\": %2").arg(shown, e.message()));
        }
        rows.addRow(std::move(row));
    }
    return rows;
}

} // namespace report
