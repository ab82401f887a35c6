#include "report/csv_export.h"

#include "report/export_support.h"

namespace report {

CsvExporter::CsvExporter(const QString& fileName) : out(fileName) {}

void CsvExporter::begin(const DocumentInfo&)
{
    out.open();
}

void CsvExporter::addPage(const Page& page)
{
    QString lines;
    for (const PrintedBand& band : page.bands) {
        const auto texts = exportsupport::textItemsInReadingOrder(band);
        if (texts.empty())
            continue;
        QString line;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0)
                line += QLatin1Char(',');
            line += field(texts[i]->text);
        }
        lines += line + QStringLiteral("\r\n");
    }
    out.write(lines);
}

void CsvExporter::end()
{
    out.commit();
}

QString CsvExporter::field(const QString& text)
{
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                       || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
                       || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace report
