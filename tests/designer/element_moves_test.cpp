// SPDX-License-Identifier: GPL-3.0-or-later
// Where drags, handles, band edges, arrow keys and drawing put elements: the grid, the paper's
// edges and the smallest size, without a window.

#include "designer/element_moves.h"

#include <gtest/gtest.h>

namespace moves = designer::ElementMoves;
using report::BandKind;

namespace {

// One scene unit in inches: an 8.5 in letter page is 816 units wide, so this is 1/96 in, and
// expected values below are written as unit counts times it.
constexpr double kUnit = 1.0 / designer::kUnitsPerInch;

// A letter page without margins (816 by 1056 units) with a 1 in page header over a 3.5 in detail
// band, and a label at (1 in, 1 in), 1 in by 0.25 in, in the detail band: scene (96, 192).
report::Definition page()
{
    report::Definition def;
    // With the 1 in header enabled, the detail band starts at scene y 96, which puts the label's
    // top at 192.
    def.band(BandKind::PageHeader).enabled = true;
    def.band(BandKind::PageHeader).height = 1.0;
    def.band(BandKind::Detail).height = 3.5;
    report::Element e;
    e.name = QStringLiteral("Payee");
    e.geometry = QRectF(1.0, 1.0, 1.0, 0.25);
    def.addElement(e);
    return def;
}

// Results are unit counts converted to inches, so the 1e-12 tolerance only absorbs rounding.
void expectInches(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-12);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-12);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-12);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-12);
}

} // namespace

TEST(ElementMoves, SnapAndShiftOntoThePaper)
{
    // With a 4-unit grid, snap rounds to the nearest multiple: 109/4 = 27.25 gives 108, 110/4 =
    // 27.5 gives 112, and -9/4 = -2.25 gives -8; a zero grid returns the value unchanged.
    const double grid = 4 * kUnit;
    EXPECT_DOUBLE_EQ(moves::snap(109, grid), 108);
    EXPECT_DOUBLE_EQ(moves::snap(110, grid), 112);  // halfway rounds away from zero
    EXPECT_DOUBLE_EQ(moves::snap(-9, grid), -8);
    EXPECT_DOUBLE_EQ(moves::snap(109, 0), 109);

    const QRectF paper(0, 0, 816, 1056);
    // Each shift brings r inside the paper: 800 + 50 overhangs 816 by 34 and 1050 + 50 overhangs
    // 1056 by 44, giving (-34, -44); a rectangle larger than the paper has its top left moved to
    // (0, 0).
    const struct {
        QRectF r;
        QPointF shift;
    } cases[] = {
        {{10, 10, 50, 50}, {0, 0}},
        {{800, 1050, 50, 50}, {-34, -44}},
        {{-5, -7, 50, 50}, {5, 7}},
        {{100, 100, 900, 2000}, {-100, -100}},  // larger than the paper: top left on it
    };
    for (const auto& c : cases)
        EXPECT_EQ(moves::shiftOntoPaper(c.r, paper), c.shift);
}

TEST(ElementMoves, DragMovesTheAnchorOntoTheGridOfItsBand)
{
    const report::Definition def = page();
    const std::vector<report::Element> one = def.elements;
    const int id = one.front().id;
    // Deltas are scene units added to the label at (96, 96) in the detail band. +13, +18 gives
    // (109, 114), snapped to (108, 116). -150 takes the top to scene 42, inside the header,
    // snapped to 44. x 996 stops at 816 - 96 = 720, which is 7.5 in. Below every band, scene 427
    // snaps to 428, which is 332 below the detail band's 96.
    const struct {
        const char* name;
        QPointF delta;
        bool snap;
        BandKind band;
        QRectF expected;
    } cases[] = {
        {"on the grid", {13, 18}, true, BandKind::Detail, {108 * kUnit, 116 * kUnit, 1.0, 0.25}},
        {"grid off", {13, 18}, false, BandKind::Detail, {109 * kUnit, 114 * kUnit, 1.0, 0.25}},
        {"into the header", {0, -150}, true, BandKind::PageHeader, {1.0, 44 * kUnit, 1.0, 0.25}},
        {"past the right edge", {900, 0}, true, BandKind::Detail, {7.5, 1.0, 1.0, 0.25}},
        {"above every band", {0, -900}, true, BandKind::PageHeader, {1.0, 0.0, 1.0, 0.25}},
        {"below every band", {0, 2000}, true, BandKind::Detail, {1.0, 332 * kUnit, 1.0, 0.25}},  // 427 snapped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // moved returns the given elements after the move, each with its band and geometry
        // updated.
        const auto after = moves::moved(def, one, id, c.delta, c.snap);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.front().band, c.band);
        expectInches(after.front().geometry, c.expected);
    }
    // An anchor id that is not among the elements gives an empty result.
    EXPECT_TRUE(moves::moved(def, one, id + 1, {10, 10}, true).empty());
}

TEST(ElementMoves, SeveralElementsKeepTheirArrangementAtThePapersEdge)
{
    report::Definition def = page();
    report::Element other = def.elements.front();
    other.name = QStringLiteral("Amount");
    other.geometry.moveTo(6.0, 1.0);  // right edge at 7 in
    def.addElement(other);
    // 300 units is 3.125 in, so the other label would end at 10.125 in; the pair shifts back 1.625
    // in, which leaves the other at 7.5 to 8.5 in and the anchor at 2.5 in, still 5 in apart.
    const auto after = moves::moved(def, def.elements, def.elements.front().id, {300, 0}, true);
    ASSERT_EQ(after.size(), 2u);
    // The anchor would go to 4.125 in; the other one stops the pair at the paper's right edge.
    EXPECT_NEAR(after[1].geometry.right(), 8.5, 1e-12);
    EXPECT_NEAR(after[1].geometry.x() - after[0].geometry.x(), 5.0, 1e-12);

    // Moving by 200 units without growing meets the same stop, and the pair's 5 in spacing is
    // kept.
    const auto keys = moves::nudged(def, def.elements, 200, 0, false);
    EXPECT_NEAR(keys[1].geometry.right(), 8.5, 1e-12);
    EXPECT_NEAR(keys[1].geometry.x() - keys[0].geometry.x(), 5.0, 1e-12);
}

TEST(ElementMoves, HandlesSnapStopAtThePaperAndKeepTheSmallestSize)
{
    const report::Definition def = page();
    const report::Element& e = def.elements.front();  // (96, 96)..(192, 120) relative to the band
    // Handle 4 moves the right edge to 222 and the bottom to 130, snapped to 224 and 132. Handle 7
    // stops the left edge at 0. Handle 1, pushed past the bottom, keeps the 5-unit smallest height
    // with its top at 120 - 5 = 115, off the grid. Handle 3 stops the right edge at 816. Handle 0
    // moves the corner to 87, snapped to 88, leaving 104 by 32.
    const struct {
        const char* name;
        int handle;
        QPointF delta;
        QRectF expected;  // units relative to the band
    } cases[] = {
        {"bottom-right", 4, {30, 10}, {96, 96, 128, 36}},
        {"left past the paper", 7, {-500, 0}, {0, 96, 192, 24}},
        {"top past the bottom", 1, {0, 400}, {96, 115, 96, 5}},
        {"right past the paper", 3, {2000, 0}, {96, 96, 720, 24}},
        {"top-left", 0, {-9, -9}, {88, 88, 104, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const report::Element r = moves::resized(def, e, c.handle, c.delta);
        expectInches(r.geometry, QRectF(c.expected.x() * kUnit, c.expected.y() * kUnit, c.expected.width() * kUnit,
                                        c.expected.height() * kUnit));
    }
}

TEST(ElementMoves, BandHeightSnapsAndKeepsTheSmallestSize)
{
    report::Definition def = page();
    // The 1 in header is 96 units; adding 17 gives 113, which the 4-unit grid snaps to 112.
    EXPECT_DOUBLE_EQ(moves::bandHeight(def, 1.0, 17), 112 * kUnit);
    // Shrinking past zero stops at the 5-unit smallest height.
    EXPECT_DOUBLE_EQ(moves::bandHeight(def, 1.0, -500), 5 * kUnit);
    def.page.snapToGrid = false;
    // With snapToGrid off in the page settings, the 113 units stand.
    EXPECT_DOUBLE_EQ(moves::bandHeight(def, 1.0, 17), 113 * kUnit);
}

TEST(ElementMoves, KeysMoveByOneUnitAndGrowOnlyToThePapersEdge)
{
    report::Definition def = page();
    // The label's right edge starts one unit short of 8.5 in.
    def.elements.front().geometry = QRectF(8.5 - 1.0 - kUnit, 1.0, 1.0, 0.25);
    const auto right = moves::nudged(def, def.elements, 1, 0, false);
    EXPECT_NEAR(right.front().geometry.right(), 8.5, 1e-12);
    // A second step finds no room and returns the elements unchanged.
    EXPECT_EQ(moves::nudged(def, right, 1, 0, false), right);  // at the edge: stays

    def.elements = right;
    // With the last flag set, the deltas resize the element instead of moving it, and each side
    // grows only as far as the paper allows.
    const auto grown = moves::nudged(def, def.elements, 1, 1, true);
    EXPECT_NEAR(grown.front().geometry.width(), 1.0, 1e-12);  // no room to the right
    EXPECT_NEAR(grown.front().geometry.height(), 0.25 + kUnit, 1e-12);
    // Shrinking by 200 units stops at the 5-unit smallest width.
    const auto shrunk = moves::nudged(def, def.elements, -200, 0, true);
    EXPECT_NEAR(shrunk.front().geometry.width(), 5 * kUnit, 1e-12);
}

TEST(ElementMoves, DrawnElementsSnapAndStartOnThePaper)
{
    const report::Definition def = page();
    const designer::PageGeometry geo(def);
    const auto detail = *geo.band(BandKind::Detail);  // from y = 96
    const QSizeF click(96, 20);
    // Press (50, 126) is (50, 30) in the band, snapped to (52, 32). A click without a release gets
    // the 96 by 20 size; at x 810, snapped to 812, that width would overhang, so x becomes 816 -
    // 96 = 720. A drag to (150, 187) ends at (152, 92), giving 100 by 60, and drawing backwards
    // gives the same. A drag to (900, 150) stops at 816, giving width 116. A 1-unit drag gets the
    // 5 by 5 smallest size.
    const struct {
        const char* name;
        QPointF press;
        std::optional<QPointF> release;
        QRectF expected;  // units relative to the band
    } cases[] = {
        {"click", {50, 126}, std::nullopt, {52, 32, 96, 20}},
        {"click at the right edge", {810, 126}, std::nullopt, {720, 32, 96, 20}},
        {"drawn", {50, 126}, QPointF(150, 187), {52, 32, 100, 60}},
        {"drawn backwards", {150, 187}, QPointF(50, 126), {52, 32, 100, 60}},
        {"drawn past the edge", {700, 126}, QPointF(900, 150), {700, 32, 116, 24}},
        {"drawn tiny", {50, 126}, QPointF(51, 127), {52, 32, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // insertRect takes the band, the press point, an optional release point and the size used
        // for a plain click.
        const QRectF r = moves::insertRect(def, detail, c.press, c.release, click);
        expectInches(r, QRectF(c.expected.x() * kUnit, c.expected.y() * kUnit, c.expected.width() * kUnit,
                               c.expected.height() * kUnit));
    }
}
