#include "report/layout.h"

#include "report/expression.h"
#include "report/fonts.h"
#include "report/micr_line.h"
#include "report/report_error.h"
#include "report/rows.h"
#include "report/text_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace report {

namespace {

// An element ready to print: its expression parsed and bound once for the whole run.
struct PreparedElement {
    const Element* element = nullptr;
    std::optional<Expression> expression;  // expression elements that parsed and bound
    bool broken = false;                   // expression element whose source is unusable
    QString reason;                        // why it is broken
    bool micr = false;                     // prints in the MICR font
    // The last text fitted and its result: labels and repeated values are measured once.
    mutable QString fittedFor;
    mutable QSizeF fittedBox;
    mutable std::optional<FittedText> fitted;
};

struct PreparedBand {
    BandKind kind;
    const Band* band;
    std::vector<PreparedElement> elements;
    bool dynamicHeight = false;  // holds auto-size text
};

class Runner {
public:
    Runner(const Definition& d, const RowSource& r, PageSink& s, const QDateTime& now)
        : def(d), rows(r), sink(s)
    {
        printable = def.page.printableRect();
        context.rows = &rows;
        context.reportTitle = def.page.title;
        context.now = now;
        for (size_t i = 0; i < bands.size(); ++i)
            prepare(static_cast<BandKind>(i));
    }

    int run(const std::vector<int>& order, const std::function<bool(int, int)>& progress, int startPosition)
    {
        DocumentInfo info;
        info.title = def.page.title;
        info.pageSize = def.page.pageSize();
        info.landscape = def.page.orientation == Orientation::Landscape;
        sink.begin(info);
        if (order.empty() && !def.page.printIfEmpty) {
            sink.end();
            return 0;
        }
        const double footer = enabled(BandKind::PageFooter) ? height(BandKind::PageFooter) : 0.0;
        bottom = printable.bottom() - footer;

        startPage();
        if (enabled(BandKind::Title))
            place(BandKind::Title, -1, true);
        // The used places of a partly used sheet are left empty; the title, if any, stays on top.
        if (startPosition > 1 && enabled(BandKind::Detail) && height(BandKind::Detail) > 0.0) {
            const int places = std::max(1, int(std::floor((bottom - y + 1e-9) / height(BandKind::Detail))));
            y += (std::min(startPosition, places) - 1) * height(BandKind::Detail);
        }
        const int total = int(order.size());
        for (int i = 0; i < total; ++i) {
            place(BandKind::Detail, order[size_t(i)], enabled(BandKind::Detail));
            if (progress && !progress(i + 1, total))
                throw ReportError(QStringLiteral("The report was cancelled"));
        }
        if (enabled(BandKind::Summary)) {
            context.row = order.empty() ? -1 : order.back();
            place(BandKind::Summary, context.row, true);
        }
        finishPage(true);
        sink.end();
        return pageNumber;
    }

private:
    bool enabled(BandKind k) const { return def.band(k).enabled; }
    double height(BandKind k) const { return def.band(k).height; }

    void prepare(BandKind kind)
    {
        PreparedBand& pb = bands[static_cast<size_t>(kind)];
        pb.kind = kind;
        pb.band = &def.band(kind);
        for (const Element* e : def.elementsOf(kind)) {
            PreparedElement pe;
            pe.element = e;
            if (e->kind == ElementKind::Expression) {
                try {
                    Expression x = Expression::parse(e->text);
                    x.bind(rows);
                    pe.expression = std::move(x);
                } catch (const ExpressionError& error) {
                    pe.broken = true;
                    pe.reason = error.message();
                }
            }
            pe.micr = e->isText() && isMicrFamily(e->style.font.family);
            if (e->isText() && e->style.autoSize)
                pb.dynamicHeight = true;
            pb.elements.push_back(std::move(pe));
        }
    }

    void startPage()
    {
        ++pageNumber;
        page = Page{};
        page.number = pageNumber;
        page.size = def.page.pageSize();
        y = printable.top();
        hasBody = false;
        context.pageNumber = pageNumber;
        if (enabled(BandKind::PageHeader) && (pageNumber > 1 || def.page.firstPageHeader)) {
            PrintedBand band = build(BandKind::PageHeader, -1, y);
            y += band.area.height();
            page.bands.push_back(std::move(band));
        }
    }

    void finishPage(bool last)
    {
        if (enabled(BandKind::PageFooter) && (!last || def.page.lastPageFooter)) {
            const double top = printable.bottom() - height(BandKind::PageFooter);
            page.bands.push_back(build(BandKind::PageFooter, -1, top));
        }
        sink.addPage(page);
    }

    // Puts a band on the current page, or on a new one when it does not fit. A band taller than a
    // whole page is placed anyway (and cut by the paper) rather than pushing pages forever.
    void place(BandKind kind, int row, bool show)
    {
        context.row = row;
        if (!show)
            return;
        PrintedBand band = build(kind, row, y);
        if (y + band.area.height() > bottom + 1e-9 && hasBody) {
            finishPage(false);
            startPage();
            band = build(kind, row, y);  // page numbers in the band follow the move
        }
        y += band.area.height();
        hasBody = true;
        page.bands.push_back(std::move(band));
    }

    QString textOf(const PreparedElement& pe, bool& error, QString& problem)
    {
        const Element& e = *pe.element;
        if (e.kind == ElementKind::Label)
            return e.text;
        if (pe.broken) {
            error = true;
            problem = pe.reason;
            return ErrorMark;
        }
        try {
            return displayText(pe.expression->evaluate(context), e.displayFormat);
        } catch (const ReportError& failure) {
            error = true;
            problem = failure.message();
            return ErrorMark;
        }
    }

    // A MICR line prints only E-13B characters and stays out of the bank's positions. One that
    // breaks either rule is marked; the characters the font does not have are left blank, so
    // that the rest keeps its place on the grid.
    void checkMicr(TextItem& t) const
    {
        if (t.error || t.text.isEmpty())
            return;
        const QString problem = micr::lineProblem(t.text, t.box, t.hAlign, t.font.pointSize, page.size.width());
        if (problem.isEmpty())
            return;
        t.error = true;
        t.problem = QStringLiteral("MICR line: %1").arg(problem);
        for (QChar& c : t.text)
            if (!micr::isE13BCharacter(c))
                c = QLatin1Char(' ');
    }

    static void fit(const PreparedElement& pe, TextItem& t)
    {
        const Element& e = *pe.element;
        const bool sideways = t.rotation == 90 || t.rotation == 270;
        const QSizeF box = sideways ? t.box.size().transposed() : t.box.size();
        if (!pe.fitted || pe.fittedFor != t.text || pe.fittedBox != box) {
            pe.fitted = fitText(t.text, e.style, box);
            pe.fittedFor = t.text;
            pe.fittedBox = box;
        }
        t.text = pe.fitted->text;
        t.font.pointSize = pe.fitted->pointSize;
        t.wordWrap = pe.fitted->wrap;
    }

    PrintedBand build(BandKind kind, int row, double top)
    {
        const PreparedBand& pb = bands[static_cast<size_t>(kind)];
        context.row = row;
        PrintedBand out;
        out.kind = kind;
        out.row = kind == BandKind::Detail ? row : -1;
        double bandHeight = pb.band->height;
        const QPointF origin(printable.left(), top);
        out.items.reserve(pb.elements.size());
        for (const PreparedElement& pe : pb.elements) {
            const Element& e = *pe.element;
            const QRectF box = e.geometry.translated(origin);
            switch (e.kind) {
            case ElementKind::Label:
            case ElementKind::Expression: {
                TextItem t;
                t.box = box;
                t.text = textOf(pe, t.error, t.problem);
                const TextStyle& s = e.style;
                t.font = s.font;
                t.color = s.color;
                t.background = s.background;
                t.hAlign = s.hAlign;
                t.vAlign = s.vAlign;
                t.wordWrap = s.wordWrap;
                t.rotation = s.rotation;
                t.frame = s.frame;
                t.elementName = e.name;
                if (s.autoSize && !t.text.isEmpty()) {
                    const bool sideways = s.rotation == 90 || s.rotation == 270;
                    QSizeF need = textSize(t.text, s.font, s.wordWrap ? (sideways ? box.height() : box.width()) : 0.0);
                    if (sideways)
                        need.transpose();
                    const double w = s.wordWrap ? box.width() : std::max(box.width(), need.width());
                    const double h = std::max(box.height(), need.height());
                    t.box.setSize(QSizeF(w, h));
                    bandHeight = std::max(bandHeight, e.geometry.top() + h);
                }
                if (pe.micr)
                    checkMicr(t);
                fit(pe, t);
                out.items.emplace_back(std::move(t));
                break;
            }
            case ElementKind::Shape:
                out.items.push_back(shapeItem(e, box));
                break;
            case ElementKind::Image: {
                ImageItem i;
                i.box = box;
                i.data = e.imageData;
                i.format = e.imageFormat;
                i.fit = e.fit;
                i.center = e.center;
                out.items.emplace_back(std::move(i));
                break;
            }
            }
        }
        out.area = QRectF(printable.left(), top, printable.width(), bandHeight);
        return out;
    }

    static Item shapeItem(const Element& e, const QRectF& box)
    {
        switch (e.shape) {
        case ShapeKind::Rectangle:
        case ShapeKind::RoundedRectangle:
            return RectItem{box, e.pen, e.brush, e.shape == ShapeKind::RoundedRectangle ? e.cornerRadius : 0.0};
        case ShapeKind::Ellipse:
            return EllipseItem{box, e.pen, e.brush};
        case ShapeKind::HorizontalLine: {
            const double my = box.center().y();
            return LineItem{QPointF(box.left(), my), QPointF(box.right(), my), e.pen};
        }
        case ShapeKind::VerticalLine: {
            const double mx = box.center().x();
            return LineItem{QPointF(mx, box.top()), QPointF(mx, box.bottom()), e.pen};
        }
        case ShapeKind::DiagonalDown:
            return LineItem{box.topLeft(), box.bottomRight(), e.pen};
        case ShapeKind::DiagonalUp:
            return LineItem{box.bottomLeft(), box.topRight(), e.pen};
        }
        return RectItem{box, e.pen, e.brush, 0.0};
    }

    const Definition& def;
    const RowSource& rows;
    PageSink& sink;
    QRectF printable;
    std::array<PreparedBand, 5> bands;
    EvalContext context;
    Page page;
    int pageNumber = 0;
    double y = 0.0;
    double bottom = 0.0;
    bool hasBody = false;
};

} // namespace

LayoutEngine::LayoutEngine(const Definition& definition, const RowSource& rowSource)
    : def(definition), rows(rowSource)
{
}

std::vector<int> LayoutEngine::selectRows() const
{
    std::vector<int> order;
    const int count = rows.rowCount();
    EvalContext context;
    context.rows = &rows;
    context.reportTitle = def.page.title;
    context.now = fixedNow;

    std::optional<Expression> filter;
    if (!def.dataset.filter.trimmed().isEmpty()) {
        try {
            filter = Expression::parse(def.dataset.filter);
            filter->bind(rows);
        } catch (const ExpressionError& e) {
            throw ExpressionError(QStringLiteral("Filter: %1").arg(e.message()), e.position());
        }
    }
    order.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        if (filter) {
            context.row = r;
            try {
                const Value v = filter->evaluate(context);
                if (!v.isNull() && v.type() != Value::Type::Bool)
                    throw ExpressionError(QStringLiteral("the filter must be true or false"));
                if (!v.toBool())
                    continue;
            } catch (const ExpressionError& e) {
                throw ExpressionError(QStringLiteral("Filter: %1 (row %2)").arg(e.message()).arg(r + 1),
                                      e.position());
            }
        }
        order.push_back(r);
    }

    if (!def.dataset.sortField.trimmed().isEmpty()) {
        Expression key;
        try {
            key = Expression::parse(def.dataset.sortField);
            key.bind(rows);
        } catch (const ExpressionError& e) {
            throw ExpressionError(QStringLiteral("Sort: %1").arg(e.message()), e.position());
        }
        std::vector<std::pair<Value, int>> keyed;
        keyed.reserve(order.size());
        for (int r : order) {
            context.row = r;
            try {
                keyed.emplace_back(key.evaluate(context), r);
            } catch (const ExpressionError& e) {
                throw ExpressionError(QStringLiteral("Sort: %1 (row %2)").arg(e.message()).arg(r + 1),
                                      e.position());
            }
        }
        const bool descending = def.dataset.sortDescending;
        std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
            const int c = Value::compare(a.first, b.first);
            return descending ? c > 0 : c < 0;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            order[i] = keyed[i].second;
    }
    return order;
}

int LayoutEngine::run(PageSink& sink)
{
    const std::vector<int> order = selectRows();
    Runner runner(def, rows, sink, fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime());
    return runner.run(order, progress, startPosition);
}

int LayoutEngine::detailBandsPerPage(const Definition& definition)
{
    const Band& detail = definition.band(BandKind::Detail);
    if (!detail.enabled || detail.height <= 0.0)
        return 1;
    const QRectF printable = definition.page.printableRect();
    double top = printable.top();
    if (definition.band(BandKind::PageHeader).enabled && definition.page.firstPageHeader)
        top += definition.band(BandKind::PageHeader).height;
    double bottom = printable.bottom();
    if (definition.band(BandKind::PageFooter).enabled)
        bottom -= definition.band(BandKind::PageFooter).height;
    return std::max(1, int(std::floor((bottom - top + 1e-9) / detail.height)));
}

} // namespace report
