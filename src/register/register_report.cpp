// SPDX-License-Identifier: GPL-3.0-or-later
#include "register/register_report.h"

#include "report/layout.h"
#include "report/rows.h"
#include "store/output_target.h"

#include <QLocale>

namespace checkregister {

namespace {

// One column of the register listing: the row-source column name its value is read from, its
// header text, its left edge and width in inches, its alignment, and which of the two text rows of
// the header and detail bands it takes.
struct ReportColumn {
    const char* name;
    const char* title;
    double left;
    double width;
    report::HAlign align;
    int line; // the void reason goes on a second line, under the payee
};

// Inches across a landscape letter page inside half-inch margins.
const ReportColumn kColumns[] = {
    {"CheckNo", "Check No", 0.0, 0.7, report::HAlign::Right, 0},
    {"CheckDate", "Date", 0.8, 0.9, report::HAlign::Left, 0},
    {"Account", "Account", 1.8, 2.2, report::HAlign::Left, 0},
    {"Payee", "Payee", 4.1, 3.0, report::HAlign::Left, 0},
    {"Amount", "Amount", 7.2, 1.1, report::HAlign::Right, 0},
    {"Status", "Status", 8.4, 1.6, report::HAlign::Left, 0},
    {"Reason", "Void Reason", 4.1, 5.9, report::HAlign::Left, 1},
};
// This is the height of one text row in inches. The bands are two rows plus a small gap, so the
// page header is 2 × 0.22 + 0.06 = 0.5 and a detail line is 0.48.
constexpr double kLine = 0.22;

// Builds a one-line text element at the given left edge and width, 0.02 below its band's top and
// 0.2 tall, so it sits inside one kLine row. Callers move or resize it afterwards.
report::Element text(report::ElementKind kind, report::BandKind band, const QString& value, double left, double width,
                     report::HAlign align = report::HAlign::Left, bool bold = false, double pointSize = 9.0)
{
    report::Element e;
    e.kind = kind;
    e.band = band;
    e.text = value;
    e.geometry = QRectF(left, 0.02, width, 0.2);
    e.style.hAlign = align;
    e.style.font.bold = bold;
    e.style.font.pointSize = pointSize;
    return e;
}

} // namespace

report::Definition registerReportDefinition(const QList<Entry>& entries, const QString& subtitle)
{
    report::Definition d;
    d.page.orientation = report::Orientation::Landscape;
    d.page.margins = {0.5, 0.5, 0.5, 0.5};
    d.page.title = QStringLiteral("Check Register");

    // The title band is 0.6 tall. The 14-point title is 0.3 tall from 0.02, and the subtitle is
    // moved to 0.34, so it ends at 0.54.
    d.band(report::BandKind::Title) = report::Band{true, 0.6};
    report::Element title = text(report::ElementKind::Label, report::BandKind::Title, QStringLiteral("Check Register"), 0.0, 6.0,
                                 report::HAlign::Left, true, 14.0);
    title.geometry.setHeight(0.3);
    d.addElement(title);
    report::Element sub = text(report::ElementKind::Label, report::BandKind::Title, subtitle, 0.0, 10.0);
    sub.geometry.moveTop(0.34);
    d.addElement(sub);

    d.band(report::BandKind::PageHeader) = report::Band{true, 2 * kLine + 0.06};
    d.band(report::BandKind::Detail) = report::Band{true, 2 * kLine + 0.04};
    // Each column gives a bold header label and a detail expression with the same left edge, width
    // and alignment, so headings line up over values. The expression text is the column name that
    // writeRegisterReport gives its rows.
    for (const ReportColumn& c : kColumns) {
        report::Element title = text(report::ElementKind::Label, report::BandKind::PageHeader, QString::fromLatin1(c.title),
                                     c.left, c.width, c.align, true);
        report::Element value = text(report::ElementKind::Expression, report::BandKind::Detail, QString::fromLatin1(c.name),
                                     c.left, c.width, c.align);
        // Shifts a second-line element down one row. Void Reason moves from 0.02 to 0.24 and ends
        // at 0.44, inside both the 0.48 detail band and the 0.5 header, under Payee at the same
        // left edge 4.1.
        title.geometry.moveTop(title.geometry.top() + c.line * kLine);
        value.geometry.moveTop(value.geometry.top() + c.line * kLine);
        d.addElement(title);
        d.addElement(value);
    }

    int printed = 0;
    int voided = 0;
    text::Money total;
    // Any status other than Printed is counted as void. A printed entry without an amount is still
    // counted but adds text::Money() to the total.
    for (const Entry& e : entries) {
        if (e.status == Status::Printed) {
            ++printed;
            total = total + e.amount.value_or(text::Money());
        } else {
            ++voided;
        }
    }
    // This locale is default-constructed, so the total follows the application's default locale,
    // as the amounts in the rows do.
    const QLocale locale;
    d.band(report::BandKind::Summary) = report::Band{true, 0.6};
    d.addElement(text(report::ElementKind::Label, report::BandKind::Summary,
                      QStringLiteral("Printed and not void: %1 check(s), total %2").arg(printed).arg(total.toLocaleString(locale)),
                      0.0, 7.6, report::HAlign::Left, true));
    report::Element voids = text(report::ElementKind::Label, report::BandKind::Summary,
                                 QStringLiteral("Void: %1 check(s)").arg(voided), 0.0, 7.6);
    // The second summary line starts 0.28 down, below the first line's 0.02 to 0.22, and ends at
    // 0.48 within the 0.6 band.
    voids.geometry.moveTop(0.28);
    d.addElement(voids);
    return d;
}

int writeRegisterReport(const QList<Entry>& entries, const QString& subtitle, report::ExportFormat format, const QString& path)
{
    // The destination is resolved before any row or definition is built. The exporter then writes
    // to target, not to path.
    const QString target = store::OutputTarget::require(path);
    QStringList names;
    for (const ReportColumn& c : kColumns)
        names << QString::fromLatin1(c.name);
    // The row values below must follow the order of kColumns, because the columns are named from
    // kColumns and addRow takes its values by position.
    report::TableRowSource rows(names);
    const QLocale locale;
    for (const Entry& e : entries)
        rows.addRow({e.checkNo ? QVariant(QString::number(*e.checkNo)) : QVariant(),
                     e.checkDate.isValid() ? QVariant(locale.toString(e.checkDate, QLocale::ShortFormat)) : QVariant(),
                     e.account(), e.payeeText(), e.amount ? QVariant(e.amount->toLocaleString(locale)) : QVariant(),
                     e.statusText(), e.voidReason});
    // The summary counts and the total are computed again from entries inside
    // registerReportDefinition, not read from the rows.
    const report::Definition definition = registerReportDefinition(entries, subtitle);
    const auto exporter = report::makeExporter(format, target);
    // The result is whatever run() returns for this exporter, which the header gives as the number
    // of pages.
    report::LayoutEngine engine(definition, rows);
    return engine.run(*exporter);
}

} // namespace checkregister
