#include "export_pages.h"
#include "report/xlsx_export.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace report;
using exporttest::band;
using exporttest::page;
using exporttest::text;

namespace {

QByteArray zipEntry(const QString& archive, const char* entry)
{
    int error = 0;
    zip_t* zip = zip_open(archive.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!zip)
        return QByteArray();
    QByteArray data;
    zip_stat_t stat;
    if (zip_stat(zip, entry, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(zip, entry, 0)) {
            data.resize(qsizetype(stat.size));
            data.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(file, data.data(), stat.size))));
            zip_fclose(file);
        }
    }
    zip_close(zip);
    return data;
}

} // namespace

TEST(XlsxExport, TellsPlainNumbersFromTexts)
{
    const struct {
        QString text;
        std::optional<double> value;
    } cases[] = {
        {"1234.5", 1234.5}, {"-12", -12.0}, {"0", 0.0}, {"0.75", 0.75},
        {"00123", std::nullopt},             // a check number keeps its zeros
        {"021000021", std::nullopt},         // so does a routing number
        {"1,234.50", std::nullopt}, {"$5", std::nullopt}, {"1e5", std::nullopt}, {"", std::nullopt},
        {"1234567890123456", std::nullopt},  // more digits than a cell keeps
    };
    for (const auto& c : cases)
        EXPECT_EQ(XlsxExporter::plainNumber(c.text), c.value) << c.text.toStdString();
}

TEST(XlsxExport, WritesAWorkbookWithOneRowPerBand)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("checks.xlsx");
    XlsxExporter exporter(name);
    exporter.begin(DocumentInfo{"Checks", QSizeF(8.5, 11), false});
    exporter.addPage(page(1, {band(0, {text(3, 0.1, "1234.5"), text(0.5, 0.2, QStringLiteral("Zoë & <Co>"))}, 0),
                              band(1, {text(0.5, 1.1, "00123")}, 1)}));
    exporter.addPage(page(2, {band(0, {text(0.5, 0.1, "last")}, 2)}));
    exporter.end();

    const QString sheet = QString::fromUtf8(zipEntry(name, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(sheet.count("<row "), 3);
    EXPECT_TRUE(sheet.contains(QStringLiteral("Zoë &amp; &lt;Co&gt;")));
    EXPECT_TRUE(sheet.contains("<c r=\"B1\"><v>1234.5</v></c>"));
    EXPECT_TRUE(sheet.contains("00123"));
    EXPECT_TRUE(sheet.contains("last"));
    EXPECT_FALSE(zipEntry(name, "[Content_Types].xml").isEmpty());
}
