// SPDX-License-Identifier: GPL-3.0-or-later
// CSV document: parsing and error positions, normalised output, editing, settings and files.
#include "text/csv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = QList<QStringList>;

// Collects the whole document through LineCount, GetFieldCount and GetField, so the tests can
// compare plain nested lists.
Lines Read(TCsv& csv)
{
    Lines lines;
    for (int i = 0; i < csv.LineCount(); ++i) {
        QStringList fields;
        for (int f = 0; f < csv.GetFieldCount(i); ++f)
            fields << csv.GetField(i, f);
        lines << fields;
    }
    return lines;
}

// Runs call and returns the ECsvError message. If nothing is thrown it returns "(no error)", so a
// missing throw shows up as a text mismatch; other exception types pass through.
QString ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ECsvError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// The same text with a separator and an enclosing character of two UTF-8 bytes each, which the
// loader checks field by field rather than by its quicker scan for the usual single bytes.
QString WithWideSyntax(QString text)
{
    // Every comma and double quote is replaced, in field content as well, so expected fields and
    // messages have to be mapped the same way.
    return text.replace(u',', u'\u00a7').replace(u'"', u'\u00ab');
}

// Renders lines as [a|b][c] with CR and LF spelled out, so whitespace differences show in failure
// output.
std::string Show(const Lines& lines)
{
    QString s;
    for (const auto& l : lines)
        s += QLatin1Char('[') + l.join(QLatin1Char('|')) + QLatin1Char(']');
    return s.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n")).toStdString();
}

struct ParseCase {
    const char* text;
    Lines lines;
};

// A quote inside an unquoted field is content, and even a doubled one stays doubled. CR, LF and
// CRLF each end a line, while LF followed by CR counts as two ends. A trailing line end adds no
// line, but a lone "\n" still yields one empty field. A space before a quote makes the field
// unquoted.
const ParseCase kParseCases[] = {
    {"a,b,c", {{"a", "b", "c"}}},
    {"\"a,b\",c", {{"a,b", "c"}}},
    {"\"He said \"\"hi\"\"\",x", {{"He said \"hi\"", "x"}}},
    {"a\"b", {{"a\"b"}}},
    {"a\"\"b\nc", {{"a\"\"b"}, {"c"}}},
    {"\"a\"\r\"b\"\n\"c\"", {{"a"}, {"b"}, {"c"}}},
    {"a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
    {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
    {"a\n\nb", {{"a"}, {""}, {"b"}}},
    {"a\n\rb", {{"a"}, {""}, {"b"}}},
    {"a\rb\n", {{"a"}, {"b"}}},
    {"x,\"two\r\nlines\"", {{"x", "two\r\nlines"}}},
    {"a,", {{"a", ""}}},
    {",", {{"", ""}}},
    {"", {}},
    {"\n", {{""}}},
    {" \"a\"", {{" \"a\""}}},
    {"\"\"", {{""}}},
    {"\"\"\"\",x", {{"\"", "x"}}},
    {"a,\"\",b", {{"a", "", "b"}}},
    {"\"ab\",\"c d\"\n\"e\"", {{"ab", "c d"}, {"e"}}},
    {"\xc3\xa9,\"\xc3\xbc,\xe2\x82\xac\"", {{"\u00e9", "\u00fc,\u20ac"}}},
};

} // namespace

TEST(CsvDocument, ParsesFieldsAndLines)
{
    for (const auto& c : kParseCases) {
        const QByteArray utf8(c.text);
        // Each case goes through three loaders: from a QString, from UTF-8 bytes, and from bytes
        // using two-byte separator and enclosing characters.
        TCsv fromText(u',', true, u'"');
        fromText.LoadString(QString::fromUtf8(utf8));
        EXPECT_EQ(Read(fromText), c.lines) << Show(Read(fromText)) << " from " << c.text;

        TCsv fromUtf8(u',', true, u'"');
        fromUtf8.LoadUtf8(utf8);
        EXPECT_EQ(Read(fromUtf8), c.lines) << c.text;

        TCsv wide(u'\u00a7', true, u'\u00ab');
        wide.LoadUtf8(WithWideSyntax(QString::fromUtf8(utf8)).toUtf8());
        // The wide syntax maps content too, so a field that holds "," in the narrow case holds
        // U+00A7 here.
        Lines expected = c.lines;
        for (QStringList& line : expected)
            for (QString& field : line)
                field = WithWideSyntax(field);
        EXPECT_EQ(Read(wide), expected) << c.text;
    }
}

TEST(CsvDocument, LoadsAppendAndByteOrderMarkIsDropped)
{
    TCsv csv(u',', true, u'"');
    // The byte-order mark at the start of the first load is dropped. Each later load appends its
    // lines after the existing ones, and the ANSI load adds a third line.
    csv.LoadUtf8(QByteArray("\xEF\xBB\xBF" "a,b\n"));
    csv.LoadUtf8(QByteArray("c"));
    csv.LoadAnsiString(QByteArray("\x80,\xe9"));
    EXPECT_EQ(Read(csv), (Lines{{"a", "b"}, {"c"}, {"\u20ac", "\u00e9"}}));
    // Malformed UTF-8 reads as replacement characters rather than failing.
    csv.LoadUtf8(QByteArray("x,\xff"));
    // Line index 3 is the fourth line, "x,\xff". Its second field holds exactly one replacement
    // character.
    EXPECT_EQ(csv.GetField(3, 1), QString(QChar(0xFFFD)));
}

TEST(CsvDocument, ByteOrderMarkInsideTheTextIsContent)
{
    const QString bom(QChar(0xFEFF));
    for (const QByteArray& bytes : {QByteArray("a\n\xEF\xBB\xBF\xEF\xBB\xBF,b"), QByteArray("a\n\xEF\xBB\xBF\xEF\xBB\xBF,\xff")}) {
        TCsv csv(u',', true, u'"');
        csv.LoadUtf8(bytes);
        EXPECT_EQ(csv.GetField(1, 0), bom + bom);
        // The output begins with "a\n", so characters 2 and 3 are the two marks, written back
        // unquoted.
        EXPECT_EQ(csv.ToString(ceLf).mid(2, 2), bom + bom);
    }
    TCsv csv(u',', true, u'"');
    // A mark leading a LoadString text is kept and counted as a column. The missing quote is
    // therefore reported at column 5, where 'a,"b' alone gives 4.
    EXPECT_EQ(ErrorOf([&] { csv.LoadString(bom + QStringLiteral("a,\"b")); }),
              QStringLiteral("Error at 1, 5: Terminating '\"' missing"));
}

TEST(CsvDocument, LeadingByteOrderMarkCharacterSurvivesWriteAndRead)
{
    // A first field that begins with U+FEFF would read back as a byte-order mark if it were
    // written bare; it is enclosed instead. Later lines need no such care.
    const QString bom(QChar(0xFEFF));
    const Lines cases[] = {
        {{bom + "a", "b"}},
        {{bom}},
        {{bom + "x y", "z"}, {bom + "c"}},
    };
    QTemporaryDir dir;
    for (const Lines& lines : cases) {
        // Enclosing is off, yet a first field that starts with the mark still has to be written
        // quoted for the round trip to hold.
        TCsv csv(u',', false, u'"');
        csv.SetLineCount(int(lines.size()));
        for (int i = 0; i < lines.size(); ++i) {
            csv.SetFieldCount(i, int(lines[i].size()));
            for (int f = 0; f < lines[i].size(); ++f)
                csv.SetField(i, f, lines[i][f]);
        }
        TCsv fromBytes(u',', false, u'"');
        // Checked both through bytes and through a file written with CRLF and read with the file
        // loader.
        fromBytes.LoadUtf8(csv.ToUtf8(ceLf));
        EXPECT_EQ(Read(fromBytes), lines) << Show(lines);
        const QString file = dir.filePath(QStringLiteral("bom.csv"));
        csv.ToUtf8File(file, ceCrLf);
        TCsv fromFile(u',', false, u'"');
        fromFile.LoadUtf8File(file);
        EXPECT_EQ(Read(fromFile), lines) << Show(lines);
    }
}

TEST(CsvDocument, ErrorsNameLineAndColumn)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Columns are 1-based and point one past the character at fault. For a missing terminator that
    // is one past the opening quote ('a,"b' gives 4). For a stray character it is one past that
    // character ('"a"b,c' gives 5). A line end inside quotes restarts the column, and a leading
    // tab moves the text eight columns on (4 without it, 12 with it).
    const Case cases[] = {
        {"a,\"b", "Error at 1, 4: Terminating '\"' missing"},
        {"\"a\"b,c", "Error at 1, 5: Unexpected character after terminating '\"'"},
        {"x\r\ny,\"z", "Error at 2, 4: Terminating '\"' missing"},
        {"\ta,\"b", "Error at 1, 12: Terminating '\"' missing"},
        {"a\n\r\"x\"y", "Error at 3, 5: Unexpected character after terminating '\"'"},
        {"\"x\r\ny\" z", "Error at 2, 4: Unexpected character after terminating '\"'"},
        // Columns count UTF-16 code units: the emoji takes two.
        {"\"\xf0\x9f\x98\x80\"b", "Error at 1, 6: Unexpected character after terminating '\"'"},
        {"\"\xc3\xa9\"\xc3\xbc", "Error at 1, 5: Unexpected character after terminating '\"'"},
        {"\"a\",\"b\"c", "Error at 1, 9: Unexpected character after terminating '\"'"},
        {"a\r\"x\"y", "Error at 2, 5: Unexpected character after terminating '\"'"},
        {"a,\"b\"\"", "Error at 1, 4: Terminating '\"' missing"},
        {"x\"y,\"z", "Error at 1, 6: Terminating '\"' missing"},
    };
    for (const auto& c : cases) {
        TCsv csv(u',', true, u'"');
        // Loaded first, so the check below can show that a failing load keeps the earlier lines.
        csv.LoadString(QStringLiteral("kept"));
        EXPECT_EQ(ErrorOf([&] { csv.LoadUtf8(QByteArray(c.text)); }), QString::fromUtf8(c.message)) << c.text;
        // A failed load adds nothing.
        EXPECT_EQ(Read(csv), (Lines{{"kept"}}));

        TCsv wide(u'\u00a7', true, u'\u00ab');
        EXPECT_EQ(ErrorOf([&] { wide.LoadUtf8(WithWideSyntax(QString::fromUtf8(c.text)).toUtf8()); }),
                  WithWideSyntax(QString::fromUtf8(c.message)).replace(QStringLiteral("\u00a7 "), QStringLiteral(", ")))
            << c.text;
        // The wide document starts empty and must still be empty after the failed load.
        EXPECT_EQ(wide.LineCount(), 0);
    }
    TCsv ansi(u',', true, u'"');
    // The ANSI loader counts one column per byte: é é , " x puts the opening quote at 4 and the
    // error at 5.
    EXPECT_EQ(ErrorOf([&] { ansi.LoadAnsiString(QByteArray("\xe9\xe9,\"x")); }),
              QStringLiteral("Error at 1, 5: Terminating '\"' missing"));
}

TEST(CsvDocument, OutputIsNormalised)
{
    struct Case {
        Lines lines;
        bool enclosing;
        const char* text;
    };
    // With enclosing on, fields holding a space or tab are quoted. A quote, separator or line
    // break forces quoting whatever the setting. A line without fields writes nothing, and no line
    // end follows the last line.
    const Case cases[] = {
        {{{"a", "b c"}}, true, "a,\"b c\""},
        {{{"a", "b c"}}, false, "a,b c"},
        {{{"a\tb"}}, true, "\"a\tb\""},
        {{{"say \"x\""}}, true, "\"say \"\"x\"\"\""},
        {{{"say \"x\""}}, false, "\"say \"\"x\"\"\""},
        {{{"\"", ""}}, false, "\"\"\"\","},
        {{{"a,b", "c\nd"}}, false, "\"a,b\",\"c\nd\""},
        {{{""}, {"", ""}, {}, {"z"}}, true, "\"\"\r\n,\r\n\r\nz"},
    };
    for (const auto& c : cases) {
        TCsv csv(u',', c.enclosing, u'"');
        csv.SetLineCount(int(c.lines.size()));
        for (int i = 0; i < c.lines.size(); ++i) {
            csv.SetFieldCount(i, int(c.lines[i].size()));
            for (int f = 0; f < c.lines[i].size(); ++f)
                csv.SetField(i, f, c.lines[i][f]);
        }
        EXPECT_EQ(csv.ToUtf8(ceCrLf), QByteArray(c.text)) << c.text;
        // What is written reads back as the same fields.
        TCsv back(u',', c.enclosing, u'"');
        back.LoadUtf8(csv.ToUtf8(ceLf));
        const Lines expected = c.lines;
        Lines got = Read(back);
        // A line without fields reads back as one empty field.
        for (int i = 0; i < expected.size(); ++i)
            if (expected[i].isEmpty())
                got[i] = QStringList();
        EXPECT_EQ(got, expected) << c.text;
    }
}

TEST(CsvDocument, LoadedTextIsWrittenNormalised)
{
    struct Case {
        const char* in;
        bool enclosing;
        TCsvEndOfLine eol;
        const char* out;
    };
    // Quotes in the input are not kept. Each field is rewritten by the output rules, so "ab" loses
    // its quotes, e f gains them when enclosing is on, and the content a"b comes out quoted with
    // the quote doubled.
    const Case cases[] = {
        {"\"ab\",\"c d\",e f\r\n\"x\"\"y\"", true, ceLf, "ab,\"c d\",\"e f\"\n\"x\"\"y\""},
        {"\"ab\",\"c d\",e f\r\n\"x\"\"y\"", false, ceCr, "ab,c d,e f\r\"x\"\"y\""},
        {"a\n\nb\n", true, ceCrLf, "a\r\n\"\"\r\nb"},
        {"\"\",\"\"", true, ceLf, ","},
        {"a\"b", true, ceLf, "\"a\"\"b\""},
    };
    for (const auto& c : cases) {
        TCsv csv(u',', c.enclosing, u'"');
        csv.LoadUtf8(QByteArray(c.in));
        EXPECT_EQ(csv.ToUtf8(c.eol), QByteArray(c.out)) << c.in;
        EXPECT_EQ(csv.ToString(c.eol), QString::fromUtf8(c.out)) << c.in;
    }
}

// Reading is not writing: a line read back keeps its text, and a line changed between reads of
// others keeps the change whichever line is read next.
TEST(CsvDocument, ReadsLeaveTextAndEditsBetweenReadsAreKept)
{
    // One text that mixes multi-byte characters, a U+FEFF inside a quoted field, a doubled quote,
    // a CRLF inside quotes and an empty quoted last field.
    const QByteArray text("\"Caf\xc3\xa9, \xe5\x8c\x97\xe4\xba\xac\",\"\xef\xbb\xbf" "bom\"\n\"x\"\"y\",\"two\r\nlines\"\nlast,\"\"");
    TCsv csv(u',', true, u'"');
    csv.LoadUtf8(text);
    const QByteArray before = csv.ToUtf8(ceLf);
    const Lines read = Read(csv);
    EXPECT_EQ(read, (Lines{{QStringLiteral("Caf\u00e9, \u5317\u4eac"), QStringLiteral("\ufeffbom")},
                           {"x\"y", "two\r\nlines"},
                           {"last", ""}}));
    // Reading every field leaves the output byte for byte as before.
    EXPECT_EQ(csv.ToUtf8(ceLf), before);

    csv.GetField(0, 0);
    csv.SetField(1, 0, QStringLiteral("changed"));
    EXPECT_EQ(csv.GetField(0, 1), QStringLiteral("\ufeffbom"));
    EXPECT_EQ(csv.GetField(1, 0), QStringLiteral("changed"));
    csv.GetField(2, 0);
    Lines expected = read;
    expected[1][0] = QStringLiteral("changed");
    EXPECT_EQ(Read(csv), expected);
    // Only the edited field's text changes in the output; "changed" needs no quotes.
    EXPECT_EQ(csv.ToUtf8(ceLf), QByteArray(before).replace("\"x\"\"y\"", "changed"));
}

TEST(CsvDocument, ChangingSettingsKeepsFieldContents)
{
    TCsv csv(u',', true, u'"');
    csv.LoadString(QStringLiteral("a;b,\"a,b\"\n'q',x y"));
    // The output is rebuilt with the new separator: "a;b" now needs quotes and "a,b" no longer
    // does.
    csv.SetFieldSeparator(u';');
    EXPECT_EQ(csv.ToUtf8(ceLf), QByteArray("\"a;b\";a,b\n'q';\"x y\""));
    csv.SetEnclosingChar(u'\'');
    csv.SetEnclosing(false);
    // With ' as the enclosing character, 'q' is wrapped and its quotes are doubled. Because
    // enclosing is off, "x y" is no longer quoted.
    EXPECT_EQ(csv.ToUtf8(ceLf), QByteArray("'a;b';a,b\n'''q''';x y"));
    EXPECT_EQ(Read(csv), (Lines{{"a;b", "a,b"}, {"'q'", "x y"}}));
}

TEST(CsvDocument, EditingLinesAndFields)
{
    TCsv csv(u',', true, u'"');
    csv.LoadString(QStringLiteral("a,b,c\nd,e"));
    csv.SetField(0, 1, QStringLiteral("B 1"));
    csv.DeleteField(1, 0);        // line 1 becomes current; line 0 is stored back
    csv.InsertField(1, 3);        // beyond the end: empty fields up to index 3
    csv.InsertField(0, 0);
    csv.InsertLine(1);            // empty line without fields
    csv.InsertLine(5);            // beyond the end: empty lines up to index 5
    // Trace: 2 lines become 3 after InsertLine(1), and 6 after InsertLine(5), which fills indexes
    // 3 to 5 with lines without fields.
    EXPECT_EQ(csv.LineCount(), 6);
    EXPECT_EQ(Read(csv), (Lines{{"", "a", "B 1", "c"}, {}, {"e", "", "", ""}, {}, {}, {}}));

    csv.SetFieldCount(0, 2);
    csv.SetFieldCount(0, 3);      // fields that come back are empty
    EXPECT_EQ(Read(csv)[0], (QStringList{"", "a", ""}));
    // After DeleteLine(0) the "e" line is index 1. SetLineCount(1) then keeps only the first,
    // field-less line, so the output is empty.
    csv.DeleteLine(0);
    csv.SetField(1, 0, QStringLiteral("kept?"));
    csv.SetLineCount(1);          // cuts the current line away with its edit
    EXPECT_EQ(csv.ToUtf8(ceLf), QByteArray(""));
    csv.SetLineCount(2);
    EXPECT_EQ(Read(csv), (Lines{{}, {}}));
}

TEST(CsvDocument, IndexAndValueErrors)
{
    TCsv csv(u',', true, u'"');
    csv.LoadString(QStringLiteral("a,b"));
    const QString line = QStringLiteral("Incorrect line index"), field = QStringLiteral("Incorrect field index"),
                  negative = QStringLiteral("Value cannot be negative");
    EXPECT_EQ(ErrorOf([&] { csv.GetField(0, 2); }), field);
    EXPECT_EQ(ErrorOf([&] { csv.GetField(0, -1); }), field);
    EXPECT_EQ(ErrorOf([&] { csv.SetField(0, 2, {}); }), field);
    EXPECT_EQ(ErrorOf([&] { csv.DeleteField(0, 2); }), field);
    EXPECT_EQ(ErrorOf([&] { csv.InsertField(0, -1); }), field);
    EXPECT_EQ(ErrorOf([&] { csv.GetField(1, 0); }), line);
    EXPECT_EQ(ErrorOf([&] { csv.GetFieldCount(-1); }), line);
    EXPECT_EQ(ErrorOf([&] { csv.DeleteLine(1); }), line);
    EXPECT_EQ(ErrorOf([&] { csv.InsertLine(-1); }), line);
    EXPECT_EQ(ErrorOf([&] { csv.InsertField(1, 0); }), line);
    EXPECT_EQ(ErrorOf([&] { csv.SetLineCount(-1); }), negative);
    EXPECT_EQ(ErrorOf([&] { csv.SetFieldCount(0, -1); }), negative);
    // None of the failed calls changed the document.
    EXPECT_EQ(Read(csv), (Lines{{"a", "b"}}));
}

TEST(CsvDocument, Files)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString withBom = dir.filePath(QStringLiteral("bom.csv"));
    const QString plain = dir.filePath(QStringLiteral("plain.csv"));
    // The two files differ only by the leading byte-order mark, which the file loader must drop.
    for (const auto& [name, bytes] : {std::pair{withBom, QByteArray("\xEF\xBB\xBFname,\"x y\"\r\n1,2\r\n")},
                                      std::pair{plain, QByteArray("name,\"x y\"\r\n1,2\r\n")}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TCsv a(u',', true, u'"'), b(u',', true, u'"');
    a.LoadUtf8File(withBom);
    b.LoadUtf8File(plain);
    EXPECT_EQ(Read(a), Read(b));
    EXPECT_EQ(Read(a), (Lines{{"name", "x y"}, {"1", "2"}}));

    const QString out = dir.filePath(QStringLiteral("out.csv"));
    a.SetField(1, 1, QStringLiteral("\u00e9"));
    // é is written as UTF-8 with no byte-order mark and no line end after the last line, and "x y"
    // keeps its quotes because enclosing is on.
    a.ToUtf8File(out, ceCrLf);
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("name,\"x y\"\r\n1,\xc3\xa9"));

    TCsv ansi(u',', true, u'"');
    {
        QFile f(dir.filePath(QStringLiteral("ansi.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x80 5,\xfc");
    }
    ansi.LoadAnsiFile(dir.filePath(QStringLiteral("ansi.csv")));
    EXPECT_EQ(Read(ansi), (Lines{{"\u20ac 5", "\u00fc"}}));

    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    // Both file errors name the file concerned, for reading and for writing alike.
    EXPECT_TRUE(ErrorOf([&] { a.LoadUtf8File(missing); }).contains(QStringLiteral("missing.csv")));
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/out.csv"));
    EXPECT_TRUE(ErrorOf([&] { a.ToUtf8File(unwritable, ceLf); }).contains(QStringLiteral("out.csv")));
    TCsv empty(u',', true, u'"');
    // An empty document overwrites out.csv with zero bytes.
    empty.ToUtf8File(out, ceLf);
    EXPECT_EQ(QFile(out).size(), 0);
}

// A file of several megabytes takes the large-file path of LoadUtf8File. Its fields come back
// exactly as written (ASCII and not, at every length and position that the conversion handles
// in blocks), the document owns its text (the file changed or cut afterwards does not reach
// it), and invalid UTF-8 and syntax errors behave as in the text loaders.
TEST(CsvDocument, LargeFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("large.csv"));
    Lines expected;
    QByteArray bytes("\xEF\xBB\xBF");
    const QString pieces[] = {QStringLiteral("\u00e9"), QStringLiteral("\u5317"), QStringLiteral("\U0001F600"),
                              QStringLiteral("\""), QStringLiteral(","), QStringLiteral("\r\n")};
    // Rows are generated until the bytes pass 9 × 512 KiB. Field lengths cycle through 0 to 39,
    // and where (row + f) is a multiple of 3 one piece is inserted: a multi-byte character, quote,
    // comma or CRLF.
    for (int row = 0; bytes.size() < 9 * 512 * 1024; ++row) {
        QStringList fields;
        for (int f = 0; f < 8; ++f) {
            const int length = (row * 7 + f * 5) % 40;
            QString field(length, QLatin1Char('a' + (row + f) % 26));
            if ((row + f) % 3 == 0 && length > 0)
                field.insert((row * 3 + f) % length, pieces[(row + f) % 6]);
            fields << field;
        }
        QStringList quoted;
        // Odd rows quote every field. Even rows quote only fields holding a quote, comma or LF
        // (CRLF included), so both spellings are read.
        for (const QString& field : fields)
            quoted << (row % 2 ? QLatin1Char('"') + QString(field).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"')
                              : field.contains(u'"') || field.contains(u',') || field.contains(u'\n')
                                  ? QLatin1Char('"') + QString(field).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"')
                                  : field);
        bytes += quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
        expected << fields;
    }
    auto write = [&](const QByteArray& content) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(content), content.size());
    };
    write(bytes);

    TCsv csv(u',', true, u'"');
    csv.LoadUtf8File(name);
    TCsv fromText(u',', true, u'"');
    // The same bytes are loaded by the text loader as a reference for the output comparison.
    fromText.LoadUtf8(bytes);
    // The file is overwritten and then cut to one byte after loading. The checks below still see
    // the original rows.
    write("x,y\n");
    QFile::resize(name, 1);
    ASSERT_EQ(csv.LineCount(), expected.size());
    EXPECT_TRUE(Read(csv) == expected);
    EXPECT_EQ(csv.ToUtf8(ceCrLf), fromText.ToUtf8(ceCrLf));
    csv.SetField(1, 0, QStringLiteral("changed"));
    csv.GetField(2, 0);
    EXPECT_EQ(csv.GetField(1, 0), QStringLiteral("changed"));
    EXPECT_EQ(csv.GetField(1, 1), expected[1][1]);

    // Invalid UTF-8 late in the file: the same document as the text loader gives.
    QByteArray invalid = bytes;
    // Inserted 10 bytes before the end, a lead byte without its continuation and a 0xFF byte land
    // in the last row. The line count must stay unchanged.
    invalid.insert(invalid.size() - 10, "\xC3(\xFF");
    write(invalid);
    TCsv a(u',', true, u'"'), b(u',', true, u'"');
    a.LoadUtf8File(name);
    b.LoadUtf8(invalid);
    EXPECT_EQ(a.ToUtf8(ceLf), b.ToUtf8(ceLf));
    EXPECT_EQ(a.LineCount(), expected.size());

    // A fault near the end names the same place, and nothing is added.
    QByteArray broken = bytes;
    // Inserting "x"y before the final CRLF leaves a stray character after a closing quote on the
    // last line.
    broken.insert(broken.size() - 2, "\"x\"y");
    write(broken);
    TCsv c(u',', true, u'"');
    const QString error = ErrorOf([&] { c.LoadUtf8File(name); });
    EXPECT_EQ(error, ErrorOf([&] { TCsv(u',', true, u'"').LoadUtf8(broken); }));
    // The line number is the count of CRLFs before the fault plus one, that is, the last line.
    const qsizetype lastLine = broken.first(broken.size() - 2).count("\r\n") + 1;
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error at %1, ").arg(lastLine))) << error.toStdString();
    EXPECT_EQ(c.LineCount(), 0);
}
