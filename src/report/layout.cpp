// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/layout.h"

#include "report/check_rules.h"
#include "report/expression.h"
#include "report/fonts.h"
#include "report/micr_line.h"
#include "report/report_error.h"
#include "text/error.h"
#include "report/rows.h"
#include "report/text_fit.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

namespace report {

namespace {

// An element ready to print: its expression parsed and bound once for the whole run.
struct PreparedElement {
    const Element* element = nullptr;
    std::optional<Expression> expression;  // expression elements that parsed and bound
    bool broken = false;                   // expression element whose source is unusable
    QString reason;                        // why it is broken
    bool micr = false;                     // prints in the MICR font
    CheckField field = CheckField::Other;  // what the element's text is on a check
    // The last text fitted and its result: labels and repeated values are measured once.
    mutable QString fittedFor;
    mutable QSizeF fittedBox;
    mutable std::optional<FittedText> fitted;
};

// The elements that print a payee's lines one under the other (PayeeCalc1 to PayeeCalc4, or
// Payee1 to Payee4), by their index in the band: a line too long for its box runs on into the
// lines the payee leaves empty.
struct PayeeStack {
    std::vector<size_t> lines;  // in line order
    bool fromBottom = false;    // the calculated lines end at the last box; the typed ones start at the first
};

struct PreparedBand {
    BandKind kind;
    const Band* band;
    std::vector<PreparedElement> elements;
    std::vector<PayeeStack> payeeStacks;
    bool dynamicHeight = false;  // holds auto-size text
};

// How a Runner lays out, fixed when it is made.
struct RunnerOptions {
    // The place on the first sheet that the first detail band takes.
    int startPosition = 1;
    // Measuring only: bands of a fixed height are not filled, as nothing but their height counts.
    bool measureOnly = false;
    // Told about every page after the first as it starts: its number and its first band.
    std::function<void(int, int)> pageStarted;
    // When set, every check laid out is held to the check rules and its problems are added here.
    const CheckRuleOptions* rules = nullptr;
    std::vector<CheckProblem>* problems = nullptr;

    static RunnerOptions at(int startPosition)
    {
        RunnerOptions options;
        options.startPosition = startPosition;
        return options;
    }
};

class Runner {
public:
    Runner(const Definition& d, const RowSource& r, PageSink& s, const QDateTime& now, const std::vector<int>& o,
           RunnerOptions options = {})
        : def_(d), rows_(r), sink_(s), order_(o), startPosition_(options.startPosition),
          measureOnly_(options.measureOnly), pageStarted_(std::move(options.pageStarted)), rules_(options.rules),
          problems_(options.problems)
    {
        printable_ = def_.page.printableRect();
        context_.rows = &rows_;
        context_.reportTitle = def_.page.title;
        context_.now = now;
        for (size_t i = 0; i < bands_.size(); ++i)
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
        sink_.begin(documentInfo(def_));
        if (order_.empty() && !def_.page.printIfEmpty) {
            sink_.end();
            return 0;
        }
        start(1, 0);
        const int total = int(order_.size());
        while (step()) {
            if (placedDetail_ && progress && !progress(next_, total))
                throw text::Cancelled();
        }
        sink_.end();
        return pageNumber_;
    }

    // Starts laying out at the top of page `page`, whose first band is the detail at `first` in the
    // print order (the summary when `first` is past the last row).
    void start(int page, int first)
    {
        const double footer = enabled(BandKind::PageFooter) ? height(BandKind::PageFooter) : 0.0;
        bottom_ = printable_.bottom() - footer;
        pageNumber_ = page - 1;
        next_ = first;
        titlePending_ = page == 1 && enabled(BandKind::Title);
        skipPending_ = page == 1 && startPosition_ > 1;
        summaryPending_ = enabled(BandKind::Summary);
        done_ = false;
        startPage();
    }

    // Places the next band (finishing pages on the way); false once the last page is handed over.
    bool step()
    {
        placedDetail_ = false;
        if (done_)
            return false;
        if (titlePending_) {
            titlePending_ = false;
            place(BandKind::Title, -1, true);
            return true;
        }
        if (skipPending_) {
            skipPending_ = false;
            skipUsedPlaces();
        }
        if (next_ < int(order_.size())) {
            place(BandKind::Detail, order_[size_t(next_)], enabled(BandKind::Detail));
            ++next_;
            placedDetail_ = true;
            return true;
        }
        if (summaryPending_) {
            summaryPending_ = false;
            context_.row = order_.empty() ? -1 : order_.back();
            place(BandKind::Summary, context_.row, true);
            return true;
        }
        finishPage(true);
        done_ = true;
        return false;
    }

    int rowsPlaced() const { return next_; }

    // Whether the rules have found as many problems as were asked for.
    bool problemsFull() const { return problems_ && int(problems_->size()) >= rules_->limit; }

private:
    bool enabled(BandKind k) const { return def_.band(k).enabled; }
    double height(BandKind k) const { return def_.band(k).height; }

    void prepare(BandKind kind)
    {
        PreparedBand& pb = bands_[static_cast<size_t>(kind)];
        pb.kind = kind;
        pb.band = &def_.band(kind);
        for (const Element* e : def_.elementsOf(kind)) {
            PreparedElement pe;
            pe.element = e;
            if (e->kind == ElementKind::Expression) {
                try {
                    Expression x = Expression::parse(e->text);
                    x.bind(rows_);
                    pe.expression = std::move(x);
                } catch (const ExpressionError& error) {
                    pe.broken = true;
                    pe.reason = error.message();
                }
            }
            pe.micr = e->isText() && isMicrFamily(e->style.font.family);
            pe.field = elementField(*e);
            if (e->isText() && e->style.autoSize)
                pb.dynamicHeight = true;
            pb.elements.push_back(std::move(pe));
        }
        if (kind == BandKind::Detail)
            preparePayeeStacks(pb);
    }

    static void preparePayeeStacks(PreparedBand& pb)
    {
        for (const bool calculated : {true, false}) {
            static const QRegularExpression calc(QStringLiteral(R"(^\s*(?:Check\.)?PayeeCalc([1-4])\s*$)"),
                                                 QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression typed(QStringLiteral(R"(^\s*(?:Check\.)?Payee([1-4])\s*$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
            // The stubs repeat the payee: one stack per set of four line numbers.
            std::vector<std::array<std::optional<size_t>, 4>> sets;
            for (size_t i = 0; i < pb.elements.size(); ++i) {
                const PreparedElement& pe = pb.elements[i];
                if (pe.element->kind != ElementKind::Expression || pe.micr || !pe.expression || pe.element->style.autoSize
                    || pe.element->style.rotation != 0)
                    continue;
                const QRegularExpressionMatch m = (calculated ? calc : typed).match(pe.element->text);
                if (!m.hasMatch())
                    continue;
                const int line = m.captured(1).toInt() - 1;
                auto set = std::find_if(sets.begin(), sets.end(), [line](const auto& s) { return !s[size_t(line)]; });
                if (set == sets.end())
                    set = sets.insert(sets.end(), std::array<std::optional<size_t>, 4>{});
                (*set)[size_t(line)] = i;
            }
            for (const auto& set : sets) {
                PayeeStack stack;
                stack.fromBottom = calculated;
                for (const auto& index : set)
                    if (index)
                        stack.lines.push_back(*index);
                if (stack.lines.size() > 1)
                    pb.payeeStacks.push_back(std::move(stack));
            }
        }
    }

    void startPage()
    {
        ++pageNumber_;
        page_ = Page{};
        page_.number = pageNumber_;
        page_.size = def_.page.pageSize();
        y_ = printable_.top();
        hasBody_ = false;
        context_.pageNumber = pageNumber_;
        if (enabled(BandKind::PageHeader) && (pageNumber_ > 1 || def_.page.firstPageHeader)) {
            PrintedBand band = build(BandKind::PageHeader, -1, y_);
            y_ += band.area.height();
            page_.bands.push_back(std::move(band));
        }
    }

    void finishPage(bool last)
    {
        if (enabled(BandKind::PageFooter) && (!last || def_.page.lastPageFooter)) {
            const double top = printable_.bottom() - height(BandKind::PageFooter);
            page_.bands.push_back(build(BandKind::PageFooter, -1, top));
        }
        sink_.addPage(page_);
    }

    // Puts a band on the current page, or on a new one when it does not fit. A band taller than a
    // whole page is placed anyway (and cut by the paper) rather than pushing pages forever.
    void place(BandKind kind, int row, bool show)
    {
        context_.row = row;
        if (!show)
            return;
        PrintedBand band = build(kind, row, y_);
        if (y_ + band.area.height() > bottom_ + 1e-9 && hasBody_) {
            finishPage(false);
            startPage();
            if (pageStarted_)
                pageStarted_(pageNumber_, next_);
            band = build(kind, row, y_);  // page numbers in the band follow the move
        }
        y_ += band.area.height();
        hasBody_ = true;
        page_.bands.push_back(std::move(band));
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
            return kErrorMark;
        }
        try {
            const Value value = pe.expression->evaluate(context_);
            keepValue(value, e.displayFormat, item);
            return displayText(value, e.displayFormat);
        } catch (const ReportError& failure) {
            error = true;
            problem = failure.message();
            return kErrorMark;
        }
    }

    // A MICR line prints only E-13B characters and stays out of the bank's positions. One that
    // breaks either rule is marked; the characters the font does not have are left blank, so
    // that the rest keeps its place on the grid.
    void checkMicr(TextItem& t) const
    {
        if (t.error || t.text.isEmpty())
            return;
        const QString problem = Micr::lineProblem(t.text, t.box, t.hAlign, t.font.pointSize, page_.size.width());
        if (problem.isEmpty())
            return;
        t.error = true;
        t.problem = QStringLiteral("MICR line: %1").arg(problem);
        for (QChar& c : t.text)
            if (!Micr::isE13BCharacter(c))
                c = QLatin1Char(' ');
    }

    // Adds a problem once: a band laid out again on a new page reports nothing new.
    void report(CheckProblem problem)
    {
        if (!problems_ || problemsFull())
            return;
        if (!reported_.insert(std::make_tuple(problem.row, problem.element, problem.field, problem.reason)).second)
            return;
        problem.check = checkName(rows_, problem.row);
        problems_->push_back(std::move(problem));
    }

    void reportRow(int row)
    {
        if (!problems_ || row < 0 || !rulesDone_.insert(row).second)
            return;
        for (CheckProblem& p : CheckRules::rowProblems(rows_, row, *rules_))
            report(std::move(p));
    }

    // The rules on one text as laid out: `shown` is the text before fitting, `t` after.
    void reportText(const PreparedElement& pe, int row, bool expressionFailed, const QString& shown, const TextItem& t)
    {
        if (!problems_)
            return;
        const Element& e = *pe.element;
        CheckProblem p;
        p.row = row;
        p.element = e.name;
        p.field = pe.field;
        if (expressionFailed) {
            if (!rules_->expressions)
                return;
            p.kind = CheckProblem::Kind::Expression;
            p.reason = t.problem;
            report(std::move(p));
            return;
        }
        if (pe.micr) {
            p.kind = CheckProblem::Kind::Micr;
            p.field = CheckField::Micr;
            if (t.error) {
                p.reason = t.problem;
                report(std::move(p));
                return;
            }
            if (e.kind == ElementKind::Expression && row >= 0) {
                const QString structure = CheckRules::micrStructureProblem(shown);
                if (!structure.isEmpty()) {
                    p.reason = QStringLiteral("MICR line: %1").arg(structure);
                    report(std::move(p));
                    return;
                }
            }
        }
        if (!pe.fitted || !pe.fitted->cut)
            return;
        const QString bare = shown.left(shown.size() - fillerLength(shown)).trimmed();
        switch (pe.field) {
        case CheckField::Date:
        case CheckField::Payee:
        case CheckField::Amount:
        case CheckField::Words:
        case CheckField::Micr:
            p.kind = pe.field == CheckField::Micr ? CheckProblem::Kind::Micr : CheckProblem::Kind::Data;
            p.reason = QStringLiteral("\"%1\" does not fit its box even at the smallest size; it would print as \"%2\"")
                           .arg(bare, t.text.trimmed());
            break;
        default:
            p.kind = CheckProblem::Kind::Warning;
            p.reason = QStringLiteral("\"%1\" is cut to \"%2\" to fit its box").arg(bare, t.text.trimmed());
            break;
        }
        report(std::move(p));
    }

    static void fit(const PreparedElement& pe, TextItem& t)
    {
        const bool sideways = t.rotation == 90 || t.rotation == 270;
        const QSizeF box = sideways ? t.box.size().transposed() : t.box.size();
        const FittedText& f = fitted(pe, t.text, box);
        t.text = f.text;
        t.font.pointSize = f.pointSize;
        t.wordWrap = f.wrap;
    }

    // The element's text fitted into `box`, through the element's cache that fit() uses too.
    static const FittedText& fitted(const PreparedElement& pe, const QString& text, const QSizeF& box)
    {
        if (!pe.fitted || pe.fittedFor != text || pe.fittedBox != box) {
            pe.fitted = fitText(text, pe.element->style, box);
            pe.fittedFor = text;
            pe.fittedBox = box;
        }
        return *pe.fitted;
    }

    // Payee lines that would be cut, run on into the stack's empty lines: broken at blanks into
    // pieces that fit their boxes at the design size. Nothing changes when the pieces need more
    // lines than the stack has, or a single word does not fit: the cut is then reported.
    std::vector<std::pair<size_t, QString>> reflowPayees(const PreparedBand& pb)
    {
        std::vector<std::pair<size_t, QString>> out;
        for (const PayeeStack& stack : pb.payeeStacks) {
            QStringList lines;
            bool cut = false;
            for (size_t index : stack.lines) {
                const PreparedElement& pe = pb.elements[index];
                TextItem scratch;
                const QString text = textOf(pe, scratch);
                if (scratch.error) {
                    cut = false;
                    break;
                }
                cut = cut || fitted(pe, text, pe.element->geometry.size()).cut;
                lines << text;
            }
            if (!cut)
                continue;
            const auto fitsWhole = [&](size_t slot, const QString& text) {
                const PreparedElement& pe = pb.elements[stack.lines[slot]];
                const FittedText& f = fitted(pe, text, pe.element->geometry.size());
                return !f.cut && f.pointSize >= pe.element->style.font.pointSize;
            };
            // Pieces in order; each must fit the box it will take. Boxes may differ in width, so
            // the pieces are laid into the lineCount they end up in.
            QStringList words;
            QList<int> breaks;  // where a line of the payee ends, in words
            for (const QString& line : lines) {
                const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                if (w.isEmpty())
                    continue;
                words += w;
                breaks << int(words.size());
            }
            // Try each number of pieces from the fewest: the lineCount are the last (or first) ones.
            const size_t lineCount = stack.lines.size();
            std::optional<QStringList> pieces;
            for (size_t count = size_t(breaks.size()); count <= lineCount && !pieces; ++count) {
                const size_t first = stack.fromBottom ? lineCount - count : 0;
                QStringList built;
                int word = 0;
                bool ok = true;
                for (int lineEnd : breaks) {
                    while (word < lineEnd && ok) {
                        const size_t slot = first + size_t(built.size());
                        if (slot >= first + count) {
                            ok = false;
                            break;
                        }
                        QString piece = words[word];
                        if (!fitsWhole(slot, piece)) {
                            ok = false;
                            break;
                        }
                        ++word;
                        while (word < lineEnd && fitsWhole(slot, piece + QLatin1Char(' ') + words[word]))
                            piece += QLatin1Char(' ') + words[word++];
                        built << piece;
                    }
                    if (!ok)
                        break;
                }
                if (ok && size_t(built.size()) == count)
                    pieces = built;
            }
            if (!pieces)
                continue;
            const size_t first = stack.fromBottom ? lineCount - size_t(pieces->size()) : 0;
            for (size_t slot = 0; slot < lineCount; ++slot) {
                const bool used = slot >= first && slot < first + size_t(pieces->size());
                out.emplace_back(stack.lines[slot], used ? (*pieces)[qsizetype(slot - first)] : QString());
            }
        }
        return out;
    }

    PrintedBand build(BandKind kind, int row, double top)
    {
        const PreparedBand& pb = bands_[static_cast<size_t>(kind)];
        context_.row = row;
        PrintedBand out;
        out.kind = kind;
        out.row = kind == BandKind::Detail ? row : -1;
        double bandHeight = pb.band->height;
        const QPointF origin(printable_.left(), top);
        if (measureOnly_ && !pb.dynamicHeight) {
            out.area = QRectF(printable_.left(), top, printable_.width(), pb.band->height);
            return out;
        }
        out.items.reserve(pb.elements.size());
        if (kind == BandKind::Detail)
            reportRow(row);
        const std::vector<std::pair<size_t, QString>> runOn =
            pb.payeeStacks.empty() || row < 0 ? std::vector<std::pair<size_t, QString>>() : reflowPayees(pb);
        for (const PreparedElement& pe : pb.elements) {
            const Element& e = *pe.element;
            const QRectF box = e.geometry.translated(origin);
            switch (e.kind) {
            case ElementKind::Label:
            case ElementKind::Expression: {
                TextItem t;
                t.box = box;
                t.text = textOf(pe, t);
                if (!runOn.empty()) {
                    const size_t index = size_t(&pe - pb.elements.data());
                    for (const auto& [at, text] : runOn)
                        if (at == index)
                            t.text = text;
                }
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
                const bool expressionFailed = t.error;
                if (pe.micr)
                    checkMicr(t);
                const QString shown = t.text;
                fit(pe, t);
                reportText(pe, kind == BandKind::Detail ? row : -1, expressionFailed, shown, t);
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
        out.area = QRectF(printable_.left(), top, printable_.width(), bandHeight);
        return out;
    }

    static Item shapeItem(const Element& e, const QRectF& box)
    {
        // The stroke of an outline runs along its path, half of it outside: the path is drawn
        // half a stroke inside the box, so that all of the ink stays in it.
        const double half = e.pen.style == PenStyle::None ? 0.0 : std::min({e.pen.width, box.width(), box.height()}) / 2.0;
        const QRectF inside = box.adjusted(half, half, -half, -half);
        switch (e.shape) {
        case ShapeKind::Rectangle:
        case ShapeKind::RoundedRectangle:
            return RectItem{inside, e.pen, e.brush, e.shape == ShapeKind::RoundedRectangle ? e.cornerRadius : 0.0};
        case ShapeKind::Ellipse:
            return EllipseItem{inside, e.pen, e.brush};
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

    const Definition& def_;
    const RowSource& rows_;
    PageSink& sink_;
    const std::vector<int>& order_;
    const int startPosition_;
    const bool measureOnly_;
    const std::function<void(int, int)> pageStarted_;
    const CheckRuleOptions* const rules_;
    std::vector<CheckProblem>* const problems_;
    int next_ = 0;
    bool titlePending_ = false, summaryPending_ = false, done_ = false, placedDetail_ = false;
    bool skipPending_ = false;

    // The used places of a partly used sheet are left empty; the title, if any, stays on top.
    void skipUsedPlaces()
    {
        if (!enabled(BandKind::Detail) || height(BandKind::Detail) <= 0.0)
            return;
        const int places = std::max(1, int(std::floor((bottom_ - y_ + 1e-9) / height(BandKind::Detail))));
        y_ += (std::min(startPosition_, places) - 1) * height(BandKind::Detail);
    }
    QRectF printable_;
    std::set<std::tuple<int, QString, CheckField, QString>> reported_;
    std::set<int> rulesDone_;
    std::array<PreparedBand, 5> bands_;
    EvalContext context_;
    Page page_;
    int pageNumber_ = 0;
    double y_ = 0.0;
    double bottom_ = 0.0;
    bool hasBody_ = false;
};

} // namespace

LayoutEngine::LayoutEngine(const Definition& definition, const RowSource& rowSource)
    : def_(definition), rows_(rowSource)
{
}

std::vector<int> LayoutEngine::selectRows() const
{
    std::vector<int> order;
    const int count = rows_.rowCount();
    EvalContext context;
    context.rows = &rows_;
    context.reportTitle = def_.page.title;
    context.now = fixedNow_;

    std::optional<Expression> filter;
    if (!def_.dataset.filter.trimmed().isEmpty()) {
        try {
            filter = Expression::parse(def_.dataset.filter);
            filter->bind(rows_);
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

    if (!def_.dataset.sortField.trimmed().isEmpty()) {
        Expression key;
        try {
            key = Expression::parse(def_.dataset.sortField);
            key.bind(rows_);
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
        const bool descending = def_.dataset.sortDescending;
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
    Runner runner(def_, rows_, sink, fixedNow_.isValid() ? fixedNow_ : QDateTime::currentDateTime(), order,
                  RunnerOptions::at(startPosition_));
    return runner.run(progress_);
}

std::vector<CheckProblem> LayoutEngine::checkProblems(const CheckRuleOptions& options)
{
    class Discard : public PageSink {
    public:
        void begin(const DocumentInfo&) override {}
        void addPage(const Page&) override {}
        void end() override {}
    } sink;
    std::vector<CheckProblem> problems;
    const std::vector<int> order = selectRows();
    RunnerOptions measuring = RunnerOptions::at(startPosition_);
    measuring.rules = &options;
    measuring.problems = &problems;
    Runner runner(def_, rows_, sink, fixedNow_.isValid() ? fixedNow_ : QDateTime::currentDateTime(), order,
                  std::move(measuring));
    if (order.empty() && !def_.page.printIfEmpty)
        return problems;
    runner.start(1, 0);
    while (!runner.problemsFull() && runner.step()) {
    }
    return problems;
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
    : def_(definition)
    , rows_(rowSource)
    , moment_(now.isValid() ? now : QDateTime::currentDateTime())
{
    startPosition_ = startPosition;
    LayoutEngine engine(def_, rows_);
    engine.setNow(moment_);
    order_ = engine.selectRows();
    if (order_.empty() && !def_.page.printIfEmpty) {
        complete_ = true;
        return;
    }
    starts_.push_back(0);
    counter_ = std::make_unique<Counter>();
    RunnerOptions measuring = RunnerOptions::at(startPosition_);
    measuring.measureOnly = true;
    measuring.pageStarted = [this](int, int first) { starts_.push_back(first); };
    counter_->runner = std::make_unique<Runner>(def_, rows_, counter_->sink, moment_, order_, std::move(measuring));
    counter_->runner->start(1, 0);
}

PagedLayout::~PagedLayout() = default;

bool PagedLayout::count(int steps)
{
    if (complete_)
        return true;
    for (int i = 0; i < steps; ++i) {
        if (!counter_->runner->step()) {
            complete_ = true;
            counter_.reset();
            return true;
        }
    }
    return false;
}

void PagedLayout::stopCounting()
{
    if (complete_)
        return;
    // The page being counted may not be whole yet; only the pages before it are kept.
    if (starts_.size() > 1)
        starts_.pop_back();
    counter_.reset();
    complete_ = true;
    cut_ = true;
}

int PagedLayout::rowsCounted() const
{
    return counter_ ? counter_->runner->rowsPlaced() : int(order_.size());
}

int PagedLayout::pageCount() const
{
    if (complete_)
        return int(starts_.size());
    // The last page started may still grow.
    return std::max(0, int(starts_.size()) - 1);
}

DocumentInfo PagedLayout::info() const
{
    return Runner::documentInfo(def_);
}

Page PagedLayout::page(int number) const
{
    if (number < 1 || number > int(starts_.size()))
        throw ReportError(QStringLiteral("The report has no page %1").arg(number));
    FirstPageSink sink;
    Runner runner(def_, rows_, sink, moment_, order_, RunnerOptions::at(startPosition_));
    runner.start(number, starts_[size_t(number - 1)]);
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
    Limited limited(sink, cut_ ? pageCount() : 0, progress);
    limited.begin(info());
    if (!starts_.empty()) {
        Runner runner(def_, rows_, limited, moment_, order_, RunnerOptions::at(startPosition_));
        runner.start(1, 0);
        while ((!cut_ || limited.sent < pageCount()) && runner.step()) {
        }
    }
    limited.end();
    return limited.sent;
}

} // namespace report
