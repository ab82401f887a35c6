// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csv_export.h"

#include "report/export_support.h"

#include <QRegularExpression>

namespace report {

// Writes a report's printed pages as comma separated text. begin opens the output and writes the
// byte-order mark, each addPage call appends one line per band that holds text, and end commits
// the file. The calls must come in that order, since all three use the same output opened in
// begin. Each text first passes through guarded, which keeps a spreadsheet from running it as a
// formula, and then through field, which quotes it where needed.
CsvExporter::CsvExporter(const QString& fileName) : out_(fileName) {}

void CsvExporter::begin(const DocumentInfo&)
{
    out_.open();
    // Without the byte-order mark spreadsheet programs read the file in the system's code page
    // and garble every letter outside ASCII.
    out_.write(QByteArray("\xEF\xBB\xBF"));
}

void CsvExporter::addPage(const Page& page)
{
    // The page's lines are gathered into one string and written with a single call; a band with no
    // text adds no line at all.
    QString lines;
    for (const PrintedBand& band : page.bands) {
        const auto texts = ExportSupport::textItemsInReadingOrder(band);
        if (texts.empty())
            continue;
        QString line;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0)
                line += QLatin1Char(',');
            line += field(texts[i]->text);
        }
        // Lines end in CR LF on every platform.
        lines += line + QStringLiteral("\r\n");
    }
    out_.write(lines);
}

void CsvExporter::end()
{
    out_.commit();
}

QString CsvExporter::guarded(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    if (first != QLatin1Char('=') && first != QLatin1Char('+') && first != QLatin1Char('-') && first != QLatin1Char('@'))
        return text;
    // Signed amounts stay numbers for the spreadsheet.
    static const QRegularExpression number(
        QStringLiteral("^[+-]([0-9]+|[0-9]{1,3}(,[0-9]{3})+)?(\\.[0-9]+)?$"));
    // The size test keeps a lone sign guarded, because every group of the pattern is optional and
    // "-" alone would match. For example, "-1,234.50" stays as it is, "-" becomes "'-" and
    // "=SUM(A1)" becomes "'=SUM(A1)".
    if (text.size() > 1 && number.match(text).hasMatch())
        return text;
    return QLatin1Char('\'') + text;
}

QString CsvExporter::field(const QString& raw)
{
    const QString text = guarded(raw);
    // Quoting is decided on the guarded text. " x" is quoted for its leading blank, while "-5"
    // passes unquoted.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                       || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
                       || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString quoted = text;
    // Quotes inside a field are doubled, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace report
