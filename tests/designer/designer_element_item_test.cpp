// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/element_item.h"

#include "report/micr_font.h"
#include "report/page.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

// One row of the table: the element's kind and font family, and the family the drawn text item
// must end up with.
struct FontCase {
    report::ElementKind kind;
    const char* family;
    const char* expectedFamily;  // nullptr: the element's own family
};

// An expression shows its source; in the MICR font its letters would turn into bank symbols.
TEST(DesignerElementItem, ExpressionSourcesInTheMicrFontAreShownReadably)
{
    // Both MICR families are replaced by DejaVu Sans on an expression, a plain family stays as it
    // is, and a label keeps GnuMICR, so the swap applies to expressions only.
    const FontCase cases[] = {
        {report::ElementKind::Expression, "GnuMICR", "DejaVu Sans"},
        {report::ElementKind::Expression, "Quillmere MICR", "DejaVu Sans"},
        {report::ElementKind::Expression, "Liberation Sans", nullptr},
        {report::ElementKind::Label, "GnuMICR", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        report::Element e;
        e.kind = c.kind;
        e.text = QStringLiteral("Check.MICR");
        e.style.font.family = QString::fromLatin1(c.family);
        e.style.font.pointSize = 12;
        // primitive turns the element into a drawable item, and each case expects a TextItem with
        // the element's text unchanged and point size 12, so only the family may differ.
        const report::Item item = designer::ElementItem::primitive(e);
        const auto* text = std::get_if<report::TextItem>(&item);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, e.text);
        EXPECT_EQ(text->font.family, c.expectedFamily ? QString::fromLatin1(c.expectedFamily) : e.style.font.family);
        EXPECT_EQ(text->font.pointSize, 12);
    }
}

} // namespace
