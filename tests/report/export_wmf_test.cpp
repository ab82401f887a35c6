// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_pages.h"
#include "report/wmf_export.h"
#include "report/wmf_writer.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <map>

using namespace report;

namespace {

// Reads a placeable metafile as far as the tests need: headers, and every record by its size.
struct Metafile {
    bool keyRight = false;
    bool checksumRight = false;
    int unitsPerInch = 0;
    int right = 0, bottom = 0;
    // The metafile header's total size in 16-bit words; the walk below only runs if it matches the
    // real file length.
    uint32_t sizeWords = 0;
    uint16_t objects = 0;
    // The header's largest record size in words; sizesWalk needs it to equal the largest record
    // actually met.
    uint32_t maxRecord = 0;
    bool endsWithEof = false;
    bool sizesWalk = false;
    std::map<uint16_t, int> count;  // records by function
    QList<QByteArray> texts;
    QList<QPoint> textPoints;
    QList<int> alignments;  // every text alignment set, in order
    QList<int> textCharsets;  // the character set of the font each text is drawn with
    // Object-creating records add one and the record with function 0x01F0 removes one; zero at the
    // end means every object was released.
    int liveObjectsAtEnd = 0;
    // The peak of live objects, which the header's object count must cover.
    int mostLiveObjects = 0;

    explicit Metafile(const QByteArray& file)
    {
        auto word = [&](qsizetype at) { return qFromLittleEndian<uint16_t>(file.constData() + at); };
        auto dword = [&](qsizetype at) { return qFromLittleEndian<uint32_t>(file.constData() + at); };
        // Fewer than 40 bytes cannot hold the 22-byte placeable header and the 18-byte metafile
        // header, so every field keeps its false or zero value.
        if (file.size() < 40)
            return;
        keyRight = dword(0) == 0x9AC6CDD7;
        uint16_t sum = 0;
        // The checksum is the XOR of the first ten words, bytes 0 to 19, compared with the word at
        // byte 20.
        for (int i = 0; i < 20; i += 2)
            sum ^= word(i);
        checksumRight = sum == word(20);
        // The bounds are signed 16-bit values in units of unitsPerInch.
        right = int16_t(word(10));
        bottom = int16_t(word(12));
        unitsPerInch = word(14);
        const qsizetype header = 22;
        sizeWords = dword(header + 6);
        objects = word(header + 10);
        maxRecord = dword(header + 12);
        // A length mismatch stops before the walk, leaving endsWithEof and sizesWalk false.
        if (file.size() != header + qsizetype(sizeWords) * 2)
            return;
        // Records start at byte 40, after both headers.
        qsizetype at = header + 18;
        uint32_t largest = 0;
        int live = 0;
        int charset = -1;
        while (at + 6 <= file.size()) {
            const uint32_t words = dword(at);
            const uint16_t function = word(at + 4);
            // A record under three words, or one running past the file's end, stops parsing;
            // endsWithEof then stays false.
            if (words < 3 || at + qsizetype(words) * 2 > file.size())
                return;
            largest = std::max(largest, words);
            ++count[function];
            if (function == 0x02FA || function == 0x02FB || function == 0x02FC)
                mostLiveObjects = std::max(mostLiveObjects, ++live);
            // A font is selected as it is made; its character set is the 14th byte of the record.
            if (function == 0x02FB)
                charset = uint8_t(file.at(at + 6 + 13));
            if (function == 0x012E)
                alignments.append(word(at + 6));
            if (function == 0x01F0)
                --live;
            // In a text record, y comes before x (at+6, then at+8), the length is at+10 and the
            // options at+12. Option bit 4 means an 8-byte clipping rectangle sits before the
            // string.
            if (function == 0x0A32) {
                const int length = int16_t(word(at + 10));
                const bool clipped = word(at + 12) & 4;
                texts.append(file.mid(at + 14 + (clipped ? 8 : 0), length));
                textPoints.append(QPoint(int16_t(word(at + 8)), int16_t(word(at + 6))));
                textCharsets.append(charset);
            }
            at += qsizetype(words) * 2;
            // Function 0 ends the walk; it counts as a proper end only if it is 3 words long and
            // finishes exactly at the end of the file.
            if (function == 0) {
                endsWithEof = at == file.size() && words == 3;
                break;
            }
        }
        liveObjectsAtEnd = live;
        sizesWalk = endsWithEof && largest == maxRecord;
    }
};

} // namespace

TEST(WmfExport, WritesAPlaceableMetafileWhoseRecordsWalkToTheEnd)
{
    const Metafile wmf(WmfExporter::pageMetafile(exporttest::everything()));
    EXPECT_TRUE(wmf.keyRight);
    EXPECT_TRUE(wmf.checksumRight);
    EXPECT_EQ(wmf.unitsPerInch, 1440);
    // 8.5 in × 1440 = 12240 and 11 in × 1440 = 15840.
    EXPECT_EQ(wmf.right, 12240);
    EXPECT_EQ(wmf.bottom, 15840);
    EXPECT_TRUE(wmf.sizesWalk);
    EXPECT_EQ(wmf.liveObjectsAtEnd, 0);
    // The header's object count must be at least the peak reached, or a reader would run out of
    // object slots.
    EXPECT_GE(int(wmf.objects), wmf.mostLiveObjects);
    EXPECT_GE(wmf.mostLiveObjects, 3);
    EXPECT_EQ(wmf.count.at(0x0F43), 1);  // the picture
    EXPECT_EQ(wmf.count.at(0x0418), 1);  // the ellipse
    EXPECT_EQ(wmf.count.at(0x061C), 1);  // the round rectangle
    EXPECT_TRUE(wmf.texts.contains(QByteArray("Pay to the order of")));
    EXPECT_TRUE(wmf.texts.contains(QByteArray("Zo\xEB M\xFCller & S\xF6hne <GmbH>")));
}

TEST(WmfExport, AnchorsEachTextWhereItsAlignmentStartsIt)
{
    auto right = exporttest::textItem(1.0, 1.0, "right", 2.0);
    right.hAlign = HAlign::Right;
    auto turned = exporttest::textItem(0.5, 2.0, "up", 0.25, 1.0);
    turned.rotation = 90;
    const Metafile wmf(WmfExporter::pageMetafile(
        exporttest::page(1, {exporttest::band(0, {exporttest::textItem(0.5, 0.25, "left"), right, turned})})));
    ASSERT_EQ(wmf.texts, (QList<QByteArray>{"left", "right", "up"}));
    // x 0.5 in and y 0.25 in give 720 and 360 twips; alignment 0 anchors at the left.
    EXPECT_EQ(wmf.textPoints[0], QPoint(720, 360));
    // The right-aligned box runs from 1 to 3 in, so its anchor is 3 × 1440 = 4320, with alignment
    // value 2.
    EXPECT_EQ(wmf.textPoints[1], QPoint(4320, 1440));  // the right edge
    // The turned box spans y 2.0 to 3.0 in, so its text starts at the bottom, 3 × 1440 = 4320, at
    // x 720.
    EXPECT_EQ(wmf.textPoints[2], QPoint(720, 4320));   // turned text starts at the bottom left
    EXPECT_EQ(wmf.alignments, (QList<int>{0, 2, 0}));
}

TEST(WmfExport, WritesOneFilePerPageNumberedFromTheSecond)
{
    QTemporaryDir dir;
    WmfExporter exporter(dir.filePath("checks.wmf"));
    exporter.begin(DocumentInfo{"Checks", QSizeF(8.5, 11), false});
    for (int n = 1; n <= 3; ++n)
        exporter.addPage(exporttest::page(n, {exporttest::band(0, {exporttest::textItem(1, 1, QString("page %1").arg(n))})}));
    EXPECT_FALSE(QFile::exists(dir.filePath("checks.wmf")));  // nothing appears before the end
    exporter.end();
    // The first page keeps the given name; later pages get _2, _3 before the extension.
    const char* names[] = {"checks.wmf", "checks_2.wmf", "checks_3.wmf"};
    for (int n = 1; n <= 3; ++n) {
        const Metafile wmf(exporttest::readAll(dir.filePath(names[n - 1])));
        EXPECT_TRUE(wmf.sizesWalk) << names[n - 1];
        EXPECT_EQ(wmf.texts, QList<QByteArray>{QString("page %1").arg(n).toLatin1()});
    }
    // Hidden files are counted too, so exactly three files means nothing else is left in the
    // directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(WmfExport, KeepsLargePagesWithinSixteenBitCoordinates)
{
    Page poster = exporttest::page(1, {exporttest::band(0, {exporttest::textItem(30, 40, "corner")})});
    // At 1440 per inch, 44 in would give 63360, past any signed 16-bit coordinate; the bottom must
    // land between 30000 and 32767.
    poster.size = QSizeF(34, 44);
    const Metafile wmf(WmfExporter::pageMetafile(poster));
    EXPECT_TRUE(wmf.sizesWalk);
    EXPECT_GT(wmf.bottom, 30000);
    EXPECT_LE(wmf.bottom, 32767);
}

TEST(WmfExport, WritesTextInTheWindowsAnsiCodePage)
{
    // A character outside this code page, here the check mark, becomes "?".
    EXPECT_EQ(WmfWriter::toAnsi(QStringLiteral("€5 café – ✓")), QByteArray("\x80" "5 caf\xE9 \x96 ?"));
}

TEST(WmfExport, EachTextGoesOutInTheCharacterSetThatHoldsIt)
{
    // Bytes as the Windows code pages give them: 1250 Central European (238), 1251 Cyrillic (204),
    // 1254 Turkish (162), 1253 Greek (161).
    const struct {
        const char16_t* text;
        int charset;
        QByteArray bytes;
    } cases[] = {
        {u"Łukasz Żółć", 238, "\xA3\x75\x6B\x61\x73\x7A\x20\xAF\xF3\xB3\xE6"},
        {u"Иван Петров", 204, "\xC8\xE2\xE0\xED\x20\xCF\xE5\xF2\xF0\xEE\xE2"},
        {u"Ğül Şahin", 162, "\xD0\xFC\x6C\x20\xDE\x61\x68\x69\x6E"},
        {u"Γιώργος", 161, "\xC3\xE9\xFE\xF1\xE3\xEF\xF2"},
        {u"Zoë Müller", 0, "Zo\xEB M\xFCller"},
        {u"Plain", 0, "Plain"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        int replaced = 0;
        const Metafile wmf(WmfExporter::pageMetafile(
            exporttest::page(1, {exporttest::band(0, {exporttest::textItem(0.5, 0.5, text, 4.0)})}), &replaced));
        ASSERT_EQ(wmf.texts.size(), 1);
        EXPECT_EQ(wmf.texts[0], c.bytes);
        EXPECT_EQ(wmf.textCharsets[0], c.charset);
        // Every case fits one code page, so nothing is counted as replaced.
        EXPECT_EQ(replaced, 0);
    }
}

TEST(WmfExport, MixedScriptsSplitIntoStretchesAndOnlyTheUnheldAreReplaced)
{
    // Western, Polish and Cyrillic letters in one line, and a sign that no code page holds.
    int replaced = 0;
    auto centred = exporttest::textItem(0.5, 0.5, QStringLiteral("Łódź Иван 中"), 6.0);
    centred.hAlign = HAlign::Center;
    const Metafile wmf(WmfExporter::pageMetafile(exporttest::page(1, {exporttest::band(0, {centred})}), &replaced));
    // Two records: the Polish stretch, with the space after it, in charset 238, and the Cyrillic
    // stretch in 204, where the sign no code page holds becomes "?".
    ASSERT_EQ(wmf.texts.size(), 2);
    EXPECT_EQ(wmf.texts[0], QByteArray("\xA3\xF3\x64\x9F\x20"));
    EXPECT_EQ(wmf.textCharsets[0], 238);
    EXPECT_EQ(wmf.texts[1], QByteArray("\xC8\xE2\xE0\xED ?"));
    EXPECT_EQ(wmf.textCharsets[1], 204);
    // Only that one sign counts as replaced.
    EXPECT_EQ(replaced, 1);
    // The stretches follow each other from the left, inside the box.
    EXPECT_GT(wmf.textPoints[1].x(), wmf.textPoints[0].x());
    // 720 is the box's left edge at 0.5 in, and 720 + 6 × 1440 is its right edge.
    EXPECT_GE(wmf.textPoints[0].x(), 720);
    EXPECT_LT(wmf.textPoints[1].x(), 720 + 6 * 1440);

    // The export says what it could not keep; a clean one says nothing.
    QTemporaryDir dir;
    WmfExporter exporter(dir.filePath("checks.wmf"));
    exporter.begin(DocumentInfo{"Checks", QSizeF(8.5, 11), false});
    exporter.addPage(exporttest::page(1, {exporttest::band(0, {centred})}));
    exporter.end();
    // The replaced count reaches the exporter's notice after end.
    EXPECT_TRUE(exporter.notice().contains(QLatin1String("1 character")));
    WmfExporter clean(dir.filePath("clean.wmf"));
    clean.begin(DocumentInfo{"Checks", QSizeF(8.5, 11), false});
    clean.addPage(exporttest::page(1, {exporttest::band(0, {exporttest::textItem(1, 1, QStringLiteral("Łódź"))})}));
    clean.end();
    EXPECT_TRUE(clean.notice().isEmpty());
}

TEST(WmfExport, ALaterShorterExportLeavesNoStaleFiles)
{
    QTemporaryDir dir;
    auto exportPages = [&](int pages) {
        WmfExporter exporter(dir.filePath("checks.wmf"));
        exporter.begin(DocumentInfo{"Checks", QSizeF(8.5, 11), false});
        for (int n = 1; n <= pages; ++n)
            exporter.addPage(exporttest::page(n, {exporttest::band(0, {exporttest::textItem(1, 1, QString::number(n))})}));
        exporter.end();
    };
    exportPages(4);
    // A file of the user's own beyond a gap in the numbers is no page of the earlier export.
    QFile own(dir.filePath("checks_9.wmf"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    // The second, two-page export removes checks_3 and checks_4 from the first but keeps checks_9,
    // which lies past the gap in the numbering.
    exportPages(2);
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names, (QStringList{"checks.wmf", "checks_2.wmf", "checks_9.wmf"}));
}
