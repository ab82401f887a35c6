// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/definition.h"

#include "report/report_error.h"
#include "report_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// A definition that sets something other than the default in every part of the format.
Definition richDefinition()
{
    // Because every value differs from the default, a field dropped by toJson, fromJson, save or
    // load makes the round trip compare unequal.
    Definition d;
    d.page.paper = PaperKind::Custom;
    d.page.customSize = QSizeF(8.5, 3.5);
    d.page.orientation = Orientation::Landscape;
    d.page.margins = Margins{0.25, 0.125, 0.3, 0.05};
    d.page.unit = MeasureUnit::Millimetres;
    d.page.zoom = 150;
    // The em dash and umlaut check that non-ASCII text survives encoding to JSON and to the file.
    d.page.title = QStringLiteral("Payroll — März");
    d.page.printer = PrinterSettings{3, true, Duplex::ShortEdge, OutputBin::Custom, 260, 9};
    d.page.printIfEmpty = true;
    d.page.firstPageHeader = false;
    d.page.lastPageFooter = false;
    d.page.snapToGrid = false;
    d.band(BandKind::Title) = Band{true, 0.75};
    // A four-decimal height checks that lengths come back unrounded.
    d.band(BandKind::Summary) = Band{true, 0.3333};
    d.dataset.sortField = QStringLiteral("CheckNo");
    d.dataset.sortDescending = true;
    d.dataset.filter = QStringLiteral("Amount > 0");

    Element amount = reporttest::textElement(QStringLiteral("Amount1"), ElementKind::Expression,
                                             BandKind::Detail, QStringLiteral("Check.Amount"),
                                             QRectF(6.1, 1.0, 1.2, 0.3));
    amount.displayFormat = QStringLiteral("#,##0.00");
    amount.z = 2;
    amount.style.font = FontSpec{QStringLiteral("Tahoma"), 11.5, true, true, true, false};
    amount.style.color = QColor(10, 20, 30);
    // Alpha 128 checks that a colour's transparency is kept.
    amount.style.background = QColor(255, 255, 0, 128);
    amount.style.hAlign = HAlign::Right;
    amount.style.vAlign = VAlign::Bottom;
    amount.style.wordWrap = true;
    amount.style.autoSize = true;
    amount.style.frame = Frame{true, false, true, true, Pen{PenStyle::Dash, Qt::blue, 0.02}};
    // A quarter-turn value; LoadErrorsSayWhatAndWhere shows that 45 is refused.
    amount.style.rotation = 270;
    d.addElement(amount);

    Element box;
    box.kind = ElementKind::Shape;
    box.shape = ShapeKind::RoundedRectangle;
    box.band = BandKind::Title;
    box.pen = Pen{PenStyle::DashDot, Qt::darkGreen, 0.03};
    box.brush = Brush{BrushStyle::Solid, QColor(200, 210, 220)};
    box.cornerRadius = 0.2;
    // A negative z checks that signed stacking order survives.
    box.z = -1;
    d.addElement(box);

    Element logo;
    logo.kind = ElementKind::Image;
    logo.band = BandKind::PageHeader;
    // The explicit length keeps the NUL bytes and everything after them, so arbitrary binary data
    // must survive the base64 round trip.
    logo.imageData = QByteArray("\x89PNG\r\n\x1a\n\0\0binary\xff", 18);
    logo.imageFormat = QStringLiteral("png");
    logo.fit = ImageFit::Stretch;
    logo.center = false;
    d.addElement(logo);

    // Double quotes and a trailing newline in a label check JSON escaping.
    d.addElement(reporttest::textElement(QStringLiteral("Label1"), ElementKind::Label, BandKind::PageFooter,
                                         QStringLiteral("Pay to the order of \"you\"\n")));
    return d;
}

} // namespace

// Letter in portrait measures 8.5 by 11 inches; pageSize() reports it in inches, the default unit.
TEST(ReportDefinition, DefaultIsTheEmptyReport)
{
    const Definition d;
    EXPECT_EQ(d.page.paper, PaperKind::Letter);
    EXPECT_EQ(d.page.pageSize(), QSizeF(8.5, 11.0));
    EXPECT_EQ(d.page.orientation, Orientation::Portrait);
    EXPECT_EQ(d.page.margins, Margins{});
    EXPECT_EQ(d.page.unit, MeasureUnit::Inches);
    EXPECT_EQ(d.page.zoom, 100);
    EXPECT_TRUE(d.page.snapToGrid);
    EXPECT_TRUE(d.page.firstPageHeader);
    EXPECT_TRUE(d.page.lastPageFooter);
    EXPECT_FALSE(d.page.printIfEmpty);
    EXPECT_EQ(d.page.printer.copies, 1);
    EXPECT_EQ(d.page.printer.outputBin, OutputBin::First);
    EXPECT_EQ(d.page.printer.duplex, Duplex::None);
    EXPECT_EQ(d.dataset.table, QStringLiteral("Check"));
    EXPECT_TRUE(d.elements.empty());
}

TEST(ReportDefinition, RoundTripsThroughJsonAndFiles)
{
    const Definition d = richDefinition();
    // Bytes first, then a real file; each result is compared with the original through
    // Definition's operator==.
    EXPECT_EQ(Definition::fromJson(d.toJson()), d);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("check.ctf"));
    d.save(file);
    const Definition loaded = Definition::load(file);
    EXPECT_EQ(loaded, d);
    // findElement ignores case: "amount1" finds "Amount1".
    EXPECT_EQ(loaded.findElement(QStringLiteral("amount1"))->displayFormat, QStringLiteral("#,##0.00"));

    // The empty report survives too, and a changed copy no longer compares equal.
    EXPECT_EQ(Definition::fromJson(Definition().toJson()), Definition());
    Definition changed = loaded;
    // findElement returns a pointer into the definition, so the move edits the copy in place; a
    // 0.1-inch shift must make the copies unequal.
    changed.findElement(QStringLiteral("Amount1"))->geometry.moveLeft(6.2);
    EXPECT_NE(changed, d);
}

TEST(ReportDefinition, DocumentCarriesFormatAndProgramVersion)
{
    // toJson writes a space after each colon, so the searches use that exact spelling;
    // QUILLMERE_VERSION is a string literal pasted in by concatenation.
    const QByteArray json = Definition().toJson();
    EXPECT_TRUE(json.contains("\"formatVersion\": 1"));
    EXPECT_TRUE(json.contains("\"programVersion\": \"" QUILLMERE_VERSION "\""));
}

TEST(ReportDefinition, ElementsGetStableUniqueIdsAndNames)
{
    // An element added without a name gets the next free "LabelN", counting from 1.
    Definition d;
    const int a = d.addElement(Element{}).id;
    const int b = d.addElement(Element{}).id;
    Element named;
    named.name = QStringLiteral("label1");  // taken, whatever the case
    // "label1" clashes case-insensitively with "Label1", so addElement renames it to the next free
    // name, Label3.
    const int c = d.addElement(named).id;
    EXPECT_EQ(d.elements[0].name, QStringLiteral("Label1"));
    EXPECT_EQ(d.elements[1].name, QStringLiteral("Label2"));
    EXPECT_EQ(d.elements[2].name, QStringLiteral("Label3"));
    EXPECT_NE(a, b);
    // Returns true only when an element with that id existed.
    ASSERT_TRUE(d.removeElement(b));
    // A removed element's id is never handed out again, so undo records stay unambiguous.
    EXPECT_GT(d.addElement(Element{}).id, c);
    // a keeps its id and name after b's removal, so ids are never renumbered.
    EXPECT_EQ(d.findElementById(a)->name, QStringLiteral("Label1"));
}

TEST(ReportDefinition, LoadErrorsSayWhatAndWhere)
{
    const QByteArray valid = Definition().toJson();
    // Wraps element objects in a minimal document of the right format and version, so that only
    // the element can be at fault.
    auto withElement = [](const char* element) {
        return QByteArray(R"({"format":"quillmere-report","formatVersion":1,"elements":[)") + element + "]}";
    };
    const struct {
        const char* name;
        QByteArray json;
        const char* message;
    } cases[] = {
        {"parse error", QByteArray(R"({"format": "quillmere-report",)" "\n" R"( "page": })"), "JSON error at line 2, column "},
        {"not an object", "[1, 2]", "not an object"},
        {"other document", R"({"format": "something"})", "'format' is not 'quillmere-report'"},
        {"newer format", R"({"format":"quillmere-report","formatVersion":7,"programVersion":"9.0"})",
         "format version 7 (from program version 9.0)"},
        {"zoom", R"({"format":"quillmere-report","formatVersion":1,"page":{"zoom":301}})",
         "page: 'zoom' is 301, outside 1 to 300"},
        {"margins", R"({"format":"quillmere-report","formatVersion":1,"page":{"margins":{"left":5,"right":4}}})",
         "page: the margins leave no room"},
        {"table", R"({"format":"quillmere-report","formatVersion":1,"dataset":{"table":"Data"}})",
         "unknown table 'Data'"},
        {"kind", withElement(R"({"name":"Payee1","kind":"foo"})"), "element 'Payee1': unknown kind 'foo'"},
        {"no name", withElement(R"({"kind":"label"})"), "element 1: has no name"},
        {"duplicate", withElement(R"({"name":"A","kind":"label"},{"name":"a","kind":"shape"})"),
         "element 'a': the name is used twice"},
        {"colour", withElement(R"({"name":"A","kind":"label","color":"blueish"})"),
         "element 'A': 'color' is not a color"},
        {"rotation", withElement(R"({"name":"A","kind":"label","rotation":45})"),
         "element 'A': rotation 45"},
        {"type", withElement(R"({"name":"A","kind":"label","x":"left"})"), "element 'A': 'x' must be a number"},
        {"image", withElement(R"({"name":"A","kind":"image","imageFormat":"png","imageData":"%%%"})"),
         "element 'A': the image data is not valid base64"},
        {"label of 10 MB", withElement((R"({"name":"A","kind":"label","text":")" + QByteArray(10 << 20, 'x') + R"("})").constData()),
         "element 'A': has a text of 10485760 characters; a label holds at most 4096"},
    };
    // The valid document must parse, so every throw in the loop comes from its case's defect.
    ASSERT_NO_THROW(Definition::fromJson(valid));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must throw DefinitionError; any other exception escapes the try and fails the
        // test.
        try {
            Definition::fromJson(c.json);
            ADD_FAILURE() << "no error";
        } catch (const DefinitionError& e) {
            // The parser's own words, with the line and column, are the detail of a sentence.
            EXPECT_TRUE((e.message() + u'\n' + e.detail()).contains(QLatin1String(c.message))) << e.what();
        }
    }
}

TEST(ReportDefinition, FileErrorsNameTheFileAndKeepTheOldOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.ctf"));
    // Loading a path that does not exist throws as well.
    EXPECT_THROW(Definition::load(file), DefinitionError);

    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // "{ nope" is not valid JSON; the message names the file with native separators, and the
    // detail begins with the parser's line and column.
    broken.write("{ nope");
    broken.close();
    try {
        Definition::load(file);
        ADD_FAILURE() << "no error";
    } catch (const DefinitionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The file \"%1\" is not a check template that Quillmere can read.")
                                   .arg(QDir::toNativeSeparators(file)));
        EXPECT_TRUE(e.detail().startsWith(QLatin1String("The text is not valid JSON.\nJSON error at line 1, column ")))
            << e.detail().toStdString();
    }

    const QString saved = dir.filePath(QStringLiteral("saved.ctf"));
    Definition first;
    first.page.title = QStringLiteral("first");
    first.save(saved);
    // A save into a folder that does not exist throws; the file saved earlier must still load
    // equal to first.
    EXPECT_THROW(Definition().save(dir.filePath(QStringLiteral("missing/folder/x.ctf"))), DefinitionError);
    EXPECT_EQ(Definition::load(saved), first);
}
