// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/layout.h"

#include "report/report_error.h"
#include "text/error.h"
#include "report_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace report;
using reporttest::textElement;

namespace {

// Letter paper without margins: 1 in header, 3 in checks, 1 in footer, so three checks fit a page.
Definition checkPages()
{
    Definition d;
    d.band(BandKind::PageHeader) = Band{true, 1.0};
    d.band(BandKind::Detail) = Band{true, 3.0};
    d.band(BandKind::PageFooter) = Band{true, 1.0};
    d.addElement(textElement(QStringLiteral("No"), ElementKind::Expression, BandKind::Detail,
                             QStringLiteral("CheckNo")));
    // The footer prints the page number, so each page's footer shows which PAGENUMBER it was laid
    // out with.
    d.addElement(textElement(QStringLiteral("Page"), ElementKind::Expression, BandKind::PageFooter,
                             QStringLiteral("'Page ' + STR(PAGENUMBER)")));
    d.addElement(textElement(QStringLiteral("Head"), ElementKind::Label, BandKind::PageHeader,
                             QStringLiteral("Header")));
    return d;
}

// Reduces a page to the order of its band kinds, so tests can compare page structure without
// geometry.
std::vector<BandKind> kinds(const Page& page)
{
    std::vector<BandKind> out;
    for (const auto& b : page.bands)
        out.push_back(b.kind);
    return out;
}

// Returns the first text item in the band with that element name, or nullptr when there is none;
// get_if skips line, rectangle and image items.
const TextItem* textItem(const PrintedBand& band, const QString& element)
{
    for (const Item& item : band.items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->elementName == element)
            return t;
    return nullptr;
}

// Check numbers of the detail bands, page by page.
std::vector<std::vector<QString>> details(const PageCollector& out)
{
    std::vector<std::vector<QString>> pages;
    for (const Page& p : out.pages) {
        // A page is added even when it holds no detail band, so the outer vector always has one
        // entry per page.
        pages.emplace_back();
        for (const auto& b : p.bands)
            if (b.kind == BandKind::Detail)
                pages.back().push_back(textItem(b, QStringLiteral("No"))->text);
    }
    return pages;
}

// The clock is fixed so any date or time expression prints the same on every run, and finished
// shows that the collector's end() was reached.
PageCollector run(const Definition& d, const RowSource& rows)
{
    PageCollector out;
    LayoutEngine engine(d, rows);
    engine.setNow(QDateTime(QDate(2024, 1, 2), QTime(9, 0)));
    engine.run(out);
    EXPECT_TRUE(out.finished);
    return out;
}

using B = BandKind;

} // namespace

TEST(ReportLayout, BreaksPagesAndRepeatsHeaderAndFooter)
{
    // Seven rows at three per page split 3 + 3 + 1, so three pages with one check on the last.
    const auto rows = reporttest::checkRows(7);
    const PageCollector out = run(checkPages(), rows);
    ASSERT_EQ(out.pages.size(), 3u);
    EXPECT_EQ(details(out), (std::vector<std::vector<QString>>{
                                {"1001", "1002", "1003"}, {"1004", "1005", "1006"}, {"1007"}}));
    for (const Page& p : out.pages) {
        SCOPED_TRACE(p.number);
        // With no margins the page is the whole Letter sheet, 8.5 by 11 in.
        EXPECT_EQ(p.size, QSizeF(8.5, 11.0));
        EXPECT_EQ(p.bands.front().kind, B::PageHeader);
        EXPECT_EQ(p.bands.back().kind, B::PageFooter);
        // The footer sits at the bottom of the paper, whatever the page holds.
        EXPECT_DOUBLE_EQ(p.bands.back().area.top(), 10.0);
        // Each footer's expression is evaluated with its own page number.
        EXPECT_EQ(textItem(p.bands.back(), QStringLiteral("Page"))->text, QStringLiteral("Page %1").arg(p.number));
    }
    // bands[0] is the header, so bands[3] is the third check: row index 2, top = 1 in header + 2 ×
    // 3 in = 7, full 8.5 in width, 3 in tall.
    const PrintedBand& third = out.pages[0].bands[3];
    EXPECT_EQ(third.row, 2);
    EXPECT_EQ(third.area, QRectF(0, 7.0, 8.5, 3.0));
    // The element's offset inside its band is added to the band top, 7 + 0.1 = 7.1.
    EXPECT_EQ(textItem(third, QStringLiteral("No"))->box, QRectF(0.5, 7.1, 3.0, 0.25));
}

TEST(ReportLayout, FirstPageHeaderLastPageFooterTitleAndSummary)
{
    Definition d = checkPages();
    d.page.firstPageHeader = false;
    d.page.lastPageFooter = false;
    d.band(B::Title) = Band{true, 1.0};
    d.band(B::Summary) = Band{true, 2.0};
    d.addElement(textElement(QStringLiteral("Total"), ElementKind::Label, B::Summary, QStringLiteral("End")));

    // Page 1: title + three checks (no header). Page 2: header + three checks, the summary
    // does not fit. Page 3: header + summary, no footer.
    const PageCollector out = run(d, reporttest::checkRows(6));
    ASSERT_EQ(out.pages.size(), 3u);
    // No header on page 1 because firstPageHeader is off: title 1 + three checks 9 = 10 in, then
    // the footer at 10 to 11.
    EXPECT_EQ(kinds(out.pages[0]), (std::vector<B>{B::Title, B::Detail, B::Detail, B::Detail, B::PageFooter}));
    EXPECT_EQ(kinds(out.pages[1]), (std::vector<B>{B::PageHeader, B::Detail, B::Detail, B::Detail, B::PageFooter}));
    // The last page has no footer because lastPageFooter is off.
    EXPECT_EQ(kinds(out.pages[2]), (std::vector<B>{B::PageHeader, B::Summary}));
    // The summary starts right under the 1 in header.
    EXPECT_DOUBLE_EQ(out.pages[2].bands[1].area.top(), 1.0);

    // A summary that fits stays on the last detail page.
    const PageCollector shortRun = run(d, reporttest::checkRows(1));
    ASSERT_EQ(shortRun.pages.size(), 1u);
    // One page is both first and last, so it gets neither header nor footer: title 1 + check 3 +
    // summary 2 = 6 in.
    EXPECT_EQ(kinds(shortRun.pages[0]), (std::vector<B>{B::Title, B::Detail, B::Summary}));
}

TEST(ReportLayout, FilterAndSortDecideRowsAndOrder)
{
    Definition d = checkPages();
    // The filter may qualify a field with its table name, and the sort field matches regardless of
    // case.
    d.dataset.filter = QStringLiteral("Amount > 20 AND Check.CheckNo <> 1004");
    d.dataset.sortField = QStringLiteral("checkno");
    d.dataset.sortDescending = true;
    const auto rows = reporttest::checkRows(6);  // amounts 10.25, 20.50, 30.75, ...
    // selectRows filters then sorts, returning zero-based row indices: amounts above 20 keep rows
    // 1 to 5, CheckNo 1004 removes row 3, and descending order gives 5, 4, 2, 1.
    EXPECT_EQ(LayoutEngine(d, rows).selectRows(), (std::vector<int>{5, 4, 2, 1}));
    // Four rows at three per page give two pages.
    EXPECT_EQ(details(run(d, rows)),
              (std::vector<std::vector<QString>>{{"1006", "1005", "1003"}, {"1002"}}));

    // A filter that does not parse makes selectRows throw ExpressionError, its message starting
    // with "Filter:".
    d.dataset.filter = QStringLiteral("Amount >");
    try {
        LayoutEngine(d, rows).selectRows();
        // Reached only when selectRows returns instead of throwing.
        ADD_FAILURE() << "no error";
    } catch (const ExpressionError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("Filter:"))) << e.what();
    }
    d.dataset.filter.clear();
    // An unknown sort field is an error as well, rather than leaving rows unsorted.
    d.dataset.sortField = QStringLiteral("Nothing");
    EXPECT_THROW(LayoutEngine(d, rows).selectRows(), ExpressionError);
}

TEST(ReportLayout, EmptyDataPrintsOnlyWhenAsked)
{
    Definition d = checkPages();
    const auto rows = reporttest::checkRows(0);
    // No rows and printIfEmpty unset: no pages at all.
    EXPECT_TRUE(run(d, rows).pages.empty());
    d.page.printIfEmpty = true;
    const PageCollector out = run(d, rows);
    ASSERT_EQ(out.pages.size(), 1u);
    // With printIfEmpty set, one page with header and footer and no detail band.
    EXPECT_EQ(kinds(out.pages[0]), (std::vector<B>{B::PageHeader, B::PageFooter}));
}

TEST(ReportLayout, BrokenExpressionsPrintAnErrorMark)
{
    Definition d;
    d.addElement(textElement(QStringLiteral("Bad"), ElementKind::Expression, B::Detail, QStringLiteral("Amount +")));
    d.addElement(textElement(QStringLiteral("Unknown"), ElementKind::Expression, B::Detail, QStringLiteral("Payee9")));
    d.addElement(textElement(QStringLiteral("Zero"), ElementKind::Expression, B::Detail, QStringLiteral("Amount / 0")));
    d.addElement(textElement(QStringLiteral("Good"), ElementKind::Expression, B::Detail, QStringLiteral("Amount")));
    const PageCollector out = run(d, reporttest::checkRows(1));
    // This definition sets no header or footer, so the first band is the detail band of the only
    // row.
    const PrintedBand& band = out.pages.at(0).bands.at(0);
    // A parse error, an unknown field and a division by zero each print kErrorMark with error set,
    // instead of ending the run.
    for (const char* name : {"Bad", "Unknown", "Zero"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(textItem(band, QLatin1String(name))->error);
        EXPECT_EQ(textItem(band, QLatin1String(name))->text, kErrorMark);
        EXPECT_FALSE(textItem(band, QLatin1String(name))->problem.isEmpty()) << "the reason travels with the mark";
    }
    EXPECT_TRUE(textItem(band, QStringLiteral("Unknown"))->problem.contains(QLatin1String("Payee9")));
    EXPECT_FALSE(textItem(band, QStringLiteral("Good"))->error);
    // The good element still prints the first row's amount, so one bad element does not spoil its
    // band.
    EXPECT_EQ(textItem(band, QStringLiteral("Good"))->text, QStringLiteral("10.25"));
}

TEST(ReportLayout, AutoSizeTextGrowsItsBand)
{
    Definition d;
    d.band(B::Detail) = Band{true, 0.5};
    // Row 1001 prints 'short' and keeps the 0.5 in band; the next row's long text wraps inside the
    // 1.5 in wide box.
    Element memo = textElement(QStringLiteral("Memo"), ElementKind::Expression, B::Detail,
                               QStringLiteral("IF(CheckNo = 1001, 'short', 'a long memo line that wraps over several lines "
                                              "of the narrow box and pushes the band down')"),
                               QRectF(0.25, 0.1, 1.5, 0.2));
    memo.style.wordWrap = true;
    memo.style.autoSize = true;
    d.addElement(memo);
    const PageCollector out = run(d, reporttest::checkRows(2));
    const auto& bands = out.pages.at(0).bands;
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_DOUBLE_EQ(bands[0].area.height(), 0.5);
    EXPECT_GT(bands[1].area.height(), 0.7);
    // The grown band starts right where the first one ends.
    EXPECT_DOUBLE_EQ(bands[1].area.top(), 0.5);
    const TextItem* grown = textItem(bands[1], QStringLiteral("Memo"));
    EXPECT_DOUBLE_EQ(grown->box.width(), 1.5);
    // The box keeps its width and grows only downward, and the band height becomes the box's top
    // offset 0.1 plus the grown box height.
    EXPECT_DOUBLE_EQ(bands[1].area.height(), 0.1 + grown->box.height());
}

TEST(ReportLayout, ShapesAndImagesBecomePrimitives)
{
    Definition d;
    Element line;
    line.kind = ElementKind::Shape;
    line.shape = ShapeKind::HorizontalLine;
    // The geometry is relative to the band: x 1, y 0.5, 2 wide, 0.2 tall.
    line.geometry = QRectF(1, 0.5, 2, 0.2);
    d.addElement(line);
    Element rounded = line;
    rounded.name.clear();
    rounded.shape = ShapeKind::RoundedRectangle;
    rounded.cornerRadius = 0.1;
    d.addElement(rounded);
    Element diagonal = line;
    diagonal.name.clear();
    diagonal.shape = ShapeKind::DiagonalUp;
    d.addElement(diagonal);
    d.page.margins = Margins{0.5, 0.25, 0.5, 0.25};
    const PageCollector out = run(d, reporttest::checkRows(1));
    const auto& items = out.pages.at(0).bands.at(0).items;
    // One primitive per element, in the order the elements were added.
    ASSERT_EQ(items.size(), 3u);
    const auto& l = std::get<LineItem>(items[0]);
    // A horizontal line runs through the middle of its box, shifted by the margins: x = 1 + 0.5 =
    // 1.5 and 3.5, y = 0.5 + 0.1 + 0.25 = 0.85.
    EXPECT_EQ(l.from, QPointF(1.5, 0.85));
    EXPECT_EQ(l.to, QPointF(3.5, 0.85));
    // A rounded rectangle becomes a RectItem carrying the corner radius.
    EXPECT_DOUBLE_EQ(std::get<RectItem>(items[1]).cornerRadius, 0.1);
    // DiagonalUp starts at the bottom-left corner: y = 0.5 + 0.2 + 0.25 = 0.95.
    EXPECT_EQ(std::get<LineItem>(items[2]).from, QPointF(1.5, 0.95));
}

TEST(ReportLayout, PagesLaidOutAgainMatchTheWholeRun)
{
    // Title, summary on its own page, a band that grows with its text and a sort: every page laid
    // out on its own, from where the counting found it to start, is the page of a whole run.
    Definition d = checkPages();
    d.page.lastPageFooter = false;
    d.band(B::Title) = Band{true, 1.0};
    d.band(B::Summary) = Band{true, 2.0};
    d.addElement(textElement(QStringLiteral("Total"), ElementKind::Label, B::Summary, QStringLiteral("End")));
    // Row 1003 prints twelve lines, so its band grows and moves every later page break; the other
    // rows print PayeeCalc4.
    Element grows = textElement(QStringLiteral("Payee"), ElementKind::Expression, B::Detail,
                                QStringLiteral("IF(CheckNo = 1003, 'a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl', PayeeCalc4)"),
                                QRectF(4.0, 0.1, 3.0, 0.25));
    grows.style.autoSize = true;
    grows.style.wordWrap = true;
    d.addElement(grows);
    // Sorting in descending order puts the grown row in the middle of the run instead of at the
    // start.
    d.dataset.sortField = QStringLiteral("CheckNo");
    d.dataset.sortDescending = true;
    const auto rows = reporttest::checkRows(8);
    const QDateTime now(QDate(2024, 1, 2), QTime(9, 0));

    const PageCollector whole = run(d, rows);
    // Counting runs in slices of 1, 3 and 1000 until count returns true; the way the work is split
    // must not change the pages found.
    for (const int steps : {1, 3, 1000}) {
        SCOPED_TRACE(steps);
        PagedLayout paged(d, rows, now);
        while (!paged.count(steps)) {
        }
        ASSERT_EQ(paged.pageCount(), int(whole.pages.size()));
        PageCollector again;
        // Each page is laid out on its own by its 1-based number, not in sequence.
        for (int n = 1; n <= paged.pageCount(); ++n)
            again.pages.push_back(paged.page(n));
        EXPECT_EQ(details(again), details(whole));
        for (size_t n = 0; n < whole.pages.size(); ++n) {
            EXPECT_EQ(kinds(again.pages[n]), kinds(whole.pages[n])) << n;
            // The last band's area checks that vertical positions after the grown band agree as
            // well.
            EXPECT_EQ(again.pages[n].bands.back().area, whole.pages[n].bands.back().area) << n;
        }
        // Streaming the whole report gives the same pages again.
        PageCollector streamed;
        // run returns how many pages it sent to the sink.
        EXPECT_EQ(paged.run(streamed), paged.pageCount());
        EXPECT_EQ(details(streamed), details(whole));
    }

    // Counting stopped early keeps the pages counted whole, and a stream ends with them.
    PagedLayout cut(d, rows, now);
    // Five steps do not finish counting; the assertions below require fewer pages than the whole
    // run.
    cut.count(5);
    cut.stopCounting();
    EXPECT_TRUE(cut.cutShort());
    ASSERT_GE(cut.pageCount(), 1);
    ASSERT_LT(cut.pageCount(), int(whole.pages.size()));
    PageCollector streamed;
    // After stopCounting, run sends only the pages already counted.
    EXPECT_EQ(cut.run(streamed), cut.pageCount());
    auto kept = details(whole);
    kept.resize(size_t(cut.pageCount()));
    EXPECT_EQ(details(streamed), kept);
}

TEST(ReportLayout, AProgressThatSaysStopCancelsRatherThanFails)
{
    const Definition d = checkPages();
    const auto rows = reporttest::checkRows(8);
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"whole run",
         [&] {
             LayoutEngine engine(d, rows);
             // The progress callback returns false once two pages are done, which asks the engine
             // to stop.
             engine.setProgress([](int done, int) { return done < 2; });
             PageCollector pages;
             engine.run(pages);
         }},
        {"stream of counted pages",
         [&] {
             PagedLayout paged(d, rows);
             while (!paged.count(1000)) {
             }
             PageCollector pages;
             // This callback stops the stream after the first page has been sent.
             paged.run(pages, [](int sent) { return sent < 1; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool cancelled = false;
        try {
            c.run();
        } catch (const text::Cancelled&) {
            cancelled = true;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "reported as a failure: " << e.what();
        }
        EXPECT_TRUE(cancelled);
    }
}
