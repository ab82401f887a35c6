#include "report/layout.h"

#include "report/expression.h"
#include "report/fonts.h"
#include "report/micr_line.h"
#include "report/report_error.h"
#include "text/error.h"
#include "report/rows.h"
#include "report/text_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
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
    Runner(const Definition& d, const RowSource& r, PageSink& s, const QDateTime& now, const std::vector<int>& o)
        : def(d), rows(r), sink(s), order(o)
    {
        printable = def.page.printableRect();
        context.rows = &rows;
        context.reportTitle = def.page.title;
        context.now = now;
        for (size_t i = 0; i < bands.size(); ++i)
            prepare(static_cast<BandKind>(i));
    }

    static DocumentInfo documentInfo(const Definition& def)
    {
        DocumentInfo info;
        info.title = def.page.title;
        info.pageSize = def.page.pageSize();
        info.landscape = def.page.orientation == Orientation::Landscape;
        return info;
    }

    int run(const std::function<bool(int, int)>& progress)
    {
        sink.begin(documentInfo(def));
        if (order.empty() && !def.page.printIfEmpty) {
            sink.end();
            return 0;
        }
        start(1, 0);
        const int total = int(order.size());
        while (step()) {
            if (placedDetail && progress && !progress(next, total))
                throw text::Cancelled();
        }
        sink.end();
        return pageNumber;
    }

    // Starts laying out at the top of page `page`, whose first band is the detail at `first` in the
    // print order (the summary when `first` is past the last row).
    void start(int page, int first)
    {
        const double footer = enabled(BandKind::PageFooter) ? height(BandKind::PageFooter) : 0.0;
        bottom = printable.bottom() - footer;
        pageNumber = page - 1;
        next = first;
        titlePending = page == 1 && enabled(BandKind::Title);
        skipPending = page == 1 && startPosition > 1;
        summaryPending = enabled(BandKind::Summary);
        done = false;
        startPage();
    }

    // Places the next band (finishing pages on the way); false once the last page is handed over.
    bool step()
    {
        placedDetail = false;
        if (done)
            return false;
        if (titlePending) {
            titlePending = false;
            place(BandKind::Title, -1, true);
            return true;
        }
        if (skipPending) {
            skipPending = false;
            skipUsedPlaces();
        }
        if (next < int(order.size())) {
            place(BandKind::Detail, order[size_t(next)], enabled(BandKind::Detail));
            ++next;
            placedDetail = true;
            return true;
        }
        if (summaryPending) {
            summaryPending = false;
            context.row = order.empty() ? -1 : order.back();
            place(BandKind::Summary, context.row, true);
            return true;
        }
        finishPage(true);
        done = true;
        return false;
    }

    int rowsPlaced() const { return next; }

    // The place on the first sheet that the first detail band takes.
    int startPosition = 1;
    int pagesStarted() const { return pageNumber; }

    // Measuring only: bands of a fixed height are not filled, as nothing but their height counts.
    bool measureOnly = false;
    // Told about every page after the first as it starts: its number and its first band.
    std::function<void(int, int)> pageStarted;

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
            if (pageStarted)
                pageStarted(pageNumber, next);
            band = build(kind, row, y);  // page numbers in the band follow the move
        }
        y += band.area.height();
        hasBody = true;
        page.bands.push_back(std::move(band));
    }

    // The printed value for outputs that keep values, next to its text.
    static void keepValue(const Value& value, const QString& displayFormat, TextItem& item)
    {
        using Kind = TextItem::ValueKind;
        switch (value.type()) {
        case Value::Type::Money: item.valueKind = Kind::Money; break;
        case Value::Type::Fixed:
        case Value::Type::Float: item.valueKind = Kind::Number; break;
        case Value::Type::Date: item.valueKind = Kind::Date; break;
        case Value::Type::Time: item.valueKind = Kind::Time; break;
        case Value::Type::DateTime: item.valueKind = Kind::DateTime; break;
        default: return;
        }
        if (value.isNumber())
            item.number = value.toDouble();
        else {
            item.date = value.dateValue();
            item.time = value.timeValue();
        }
        item.displayFormat = displayFormat;
    }

    QString textOf(const PreparedElement& pe, TextItem& item)
    {
        bool& error = item.error;
        QString& problem = item.problem;
        const Element& e = *pe.element;
        if (e.kind == ElementKind::Label)
            return e.text;
        if (pe.broken) {
            error = true;
            problem = pe.reason;
            return ErrorMark;
        }
        try {
            const Value value = pe.expression->evaluate(context);
            keepValue(value, e.displayFormat, item);
            return displayText(value, e.displayFormat);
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
        if (measureOnly && !pb.dynamicHeight) {
            out.area = QRectF(printable.left(), top, printable.width(), pb.band->height);
            return out;
        }
        out.items.reserve(pb.elements.size());
        for (const PreparedElement& pe : pb.elements) {
            const Element& e = *pe.element;
            const QRectF box = e.geometry.translated(origin);
            switch (e.kind) {
            case ElementKind::Label:
            case ElementKind::Expression: {
                TextItem t;
                t.box = box;
                t.text = textOf(pe, t);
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
    const std::vector<int>& order;
    int next = 0;
    bool titlePending = false, summaryPending = false, done = false, placedDetail = false;
    bool skipPending = false;

    // The used places of a partly used sheet are left empty; the title, if any, stays on top.
    void skipUsedPlaces()
    {
        if (!enabled(BandKind::Detail) || height(BandKind::Detail) <= 0.0)
            return;
        const int places = std::max(1, int(std::floor((bottom - y + 1e-9) / height(BandKind::Detail))));
        y += (std::min(startPosition, places) - 1) * height(BandKind::Detail);
    }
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
    Runner runner(def, rows, sink, fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime(), order);
    runner.startPosition = startPosition;
    return runner.run(progress);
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

namespace {

// Keeps the first page it is given and drops the rest.
class FirstPageSink : public PageSink {
public:
    void begin(const DocumentInfo&) override {}
    void addPage(const Page& p) override
    {
        if (!page)
            page = p;
    }
    void end() override {}
    std::optional<Page> page;
};

// Counts pages and keeps none of them.
class NullSink : public PageSink {
public:
    void begin(const DocumentInfo&) override {}
    void addPage(const Page&) override {}
    void end() override {}
};

} // namespace

struct PagedLayout::Counter {
    NullSink sink;
    std::unique_ptr<Runner> runner;
};

PagedLayout::PagedLayout(const Definition& definition, const RowSource& rowSource, const QDateTime& now,
                         int startPosition)
    : def(definition)
    , rows(rowSource)
    , moment(now.isValid() ? now : QDateTime::currentDateTime())
{
    startPosition_ = startPosition;
    LayoutEngine engine(def, rows);
    engine.setNow(moment);
    order = engine.selectRows();
    if (order.empty() && !def.page.printIfEmpty) {
        complete = true;
        return;
    }
    starts.push_back(0);
    counter = std::make_unique<Counter>();
    counter->runner = std::make_unique<Runner>(def, rows, counter->sink, moment, order);
    counter->runner->measureOnly = true;
    counter->runner->startPosition = startPosition_;
    counter->runner->pageStarted = [this](int, int first) { starts.push_back(first); };
    counter->runner->start(1, 0);
}

PagedLayout::~PagedLayout() = default;

bool PagedLayout::count(int steps)
{
    if (complete)
        return true;
    for (int i = 0; i < steps; ++i) {
        if (!counter->runner->step()) {
            complete = true;
            counter.reset();
            return true;
        }
    }
    return false;
}

void PagedLayout::stopCounting()
{
    if (complete)
        return;
    // The page being counted may not be whole yet; only the pages before it are kept.
    if (starts.size() > 1)
        starts.pop_back();
    counter.reset();
    complete = true;
    cut = true;
}

int PagedLayout::rowsCounted() const
{
    return counter ? counter->runner->rowsPlaced() : int(order.size());
}

int PagedLayout::pageCount() const
{
    if (complete)
        return int(starts.size());
    // The last page started may still grow.
    return std::max(0, int(starts.size()) - 1);
}

DocumentInfo PagedLayout::info() const
{
    return Runner::documentInfo(def);
}

Page PagedLayout::page(int number) const
{
    if (number < 1 || number > int(starts.size()))
        throw ReportError(QStringLiteral("The report has no page %1").arg(number));
    FirstPageSink sink;
    Runner runner(def, rows, sink, moment, order);
    runner.startPosition = startPosition_;
    runner.start(number, starts[size_t(number - 1)]);
    while (!sink.page && runner.step()) {
    }
    if (!sink.page)
        throw ReportError(QStringLiteral("The report has no page %1").arg(number));
    sink.page->number = number;
    return *sink.page;
}

int PagedLayout::run(PageSink& sink, const std::function<bool(int)>& progress) const
{
    // Pages go to the sink as they are finished; only the one being laid out is held.
    class Limited : public PageSink {
    public:
        Limited(PageSink& target, int last, const std::function<bool(int)>& progress)
            : target_(target), last_(last), progress_(progress)
        {
        }
        void begin(const DocumentInfo& info) override { target_.begin(info); }
        void addPage(const Page& page) override
        {
            if (last_ > 0 && sent >= last_)
                return;
            target_.addPage(page);
            ++sent;
            if (progress_ && !progress_(sent))
                throw text::Cancelled();
        }
        void end() override { target_.end(); }
        int sent = 0;

    private:
        PageSink& target_;
        int last_;
        const std::function<bool(int)>& progress_;
    };
    Limited limited(sink, cut ? pageCount() : 0, progress);
    limited.begin(info());
    if (!starts.empty()) {
        Runner runner(def, rows, limited, moment, order);
        runner.startPosition = startPosition_;
        runner.start(1, 0);
        while ((!cut || limited.sent < pageCount()) && runner.step()) {
        }
    }
    limited.end();
    return limited.sent;
}

} // namespace report
