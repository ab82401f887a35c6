// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/expression.h"

#include "report/report_error.h"
#include "report/rows.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace report {

// ---------------------------------------------------------------------------------------------
// Values

Value Value::boolean(bool b) { Value v; v.t_ = Type::Bool; v.b_ = b; return v; }
// Fixed and Money share the unit count n_; the type decides how the value prints and whether
// arithmetic keeps the result as money.
Value Value::fixed(qint64 units) { Value v; v.t_ = Type::Fixed; v.n_ = units; return v; }
Value Value::money(Money m) { Value v; v.t_ = Type::Money; v.n_ = m.units(); return v; }
Value Value::floating(double d) { Value v; v.t_ = Type::Float; v.d_ = d; return v; }
Value Value::text(const QString& s) { Value v; v.t_ = Type::Text; v.s_ = s; return v; }
Value Value::date(const QDate& d)
{
    // An invalid date becomes the null value, so a Date-typed value always holds a valid QDate;
    // time and dateTime below do the same.
    if (!d.isValid())
        return {};
    Value v; v.t_ = Type::Date; v.day_ = d; return v;
}
Value Value::time(const QTime& t)
{
    if (!t.isValid())
        return {};
    Value v; v.t_ = Type::Time; v.clock_ = t; return v;
}
Value Value::dateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    Value v; v.t_ = Type::DateTime; v.dt_ = dt; return v;
}

// Null and invalid variants become null. Money is a custom meta type and so is checked before the
// switch on built-in ids; types the switch does not list, such as unsigned 64-bit integers, fall
// to text.
Value Value::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.metaType() == QMetaType::fromType<Money>())
        return money(v.value<Money>());
    switch (v.metaType().id()) {
    case QMetaType::Bool: return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return integer(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return floating(v.toDouble());
    case QMetaType::QDate: return date(v.toDate());
    case QMetaType::QTime: return time(v.toTime());
    case QMetaType::QDateTime: return dateTime(v.toDateTime());
    default: return text(v.toString());
    }
}

// A time alone is placed on 2000-01-01, and a date alone has no time-of-day part (timeValue gives
// midnight); every non-date type gives an invalid date.
QDate Value::dateValue() const
{
    switch (t_) {
    case Type::Date: return day_;
    case Type::Time: return QDate(2000, 1, 1);
    case Type::DateTime: return dt_.date();
    default: return {};
    }
}

QTime Value::timeValue() const
{
    switch (t_) {
    case Type::Date: return QTime(0, 0);
    case Type::Time: return clock_;
    case Type::DateTime: return dt_.time();
    default: return {};
    }
}

QDateTime Value::dateTimeValue() const
{
    switch (t_) {
    case Type::Date: return QDateTime(day_, QTime(0, 0));
    case Type::Time: return QDateTime(QDate(2000, 1, 1), clock_);
    case Type::DateTime: return dt_;
    default: return {};
    }
}

// Exact values divide their unit count by Money::kScale; text, booleans, dates and null all give
// 0.0.
double Value::toDouble() const
{
    switch (t_) {
    case Type::Fixed:
    case Type::Money: return double(n_) / double(Money::kScale);
    case Type::Float: return d_;
    default: return 0.0;
    }
}

// Fixed prints with no decimals and Money with two, both through Money's formatting; floats keep
// up to 15 significant digits; dates use fixed month/day/year patterns whatever the locale.
QString Value::toText() const
{
    switch (t_) {
    case Type::Null: return {};
    case Type::Bool: return b_ ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Fixed: return Money::fromUnits(n_).toString(0);
    case Type::Money: return Money::fromUnits(n_).toString(2);
    case Type::Float: return QString::number(d_, 'g', 15);
    case Type::Text: return s_;
    case Type::Date: return day_.toString(QStringLiteral("MM/dd/yyyy"));
    case Type::Time: return clock_.toString(QStringLiteral("hh:mm:ss"));
    case Type::DateTime: return dt_.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    }
    return {};
}

namespace {

// A total order across types for sorting: null, then booleans, numbers, text, dates and
// date-times, then times. The number types share one rank and so do Date and DateTime, so values
// within a rank compare by content.
int kindRank(Value::Type t)
{
    switch (t) {
    case Value::Type::Null: return 0;
    case Value::Type::Bool: return 1;
    case Value::Type::Fixed:
    case Value::Type::Money:
    case Value::Type::Float: return 2;
    case Value::Type::Text: return 3;
    case Value::Type::Date:
    case Value::Type::DateTime: return 4;
    case Value::Type::Time: return 5;
    }
    return 6;
}

// A three-way comparison that uses only operator<, giving -1, 0 or 1.
template <typename T>
int cmp3(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

int Value::compare(const Value& a, const Value& c)
{
    // Different ranks decide alone, so any text sorts after any number and null before everything.
    const int ra = kindRank(a.t_), rc = kindRank(c.t_);
    if (ra != rc)
        return cmp3(ra, rc);
    switch (ra) {
    case 0: return 0;
    case 1: return cmp3(a.b_, c.b_);
    case 2:
        // Two exact values compare by integer units and avoid double rounding; one float makes
        // both sides doubles.
        if (a.isExact() && c.isExact())
            return cmp3(a.n_, c.n_);
        return cmp3(a.toDouble(), c.toDouble());
    // QString::compare is case-sensitive by default and orders by UTF-16 code unit, so "Z" sorts
    // before "a".
    case 3: return a.s_.compare(c.s_) < 0 ? -1 : (a.s_ == c.s_ ? 0 : 1);
    case 4:
        // Two dates order by the calendar, as their midnights do; a date against a date and time
        // compares as its midnight.
        if (a.t_ == Type::Date && c.t_ == Type::Date)
            return cmp3(a.day_, c.day_);
        return cmp3(a.dateTimeValue(), c.dateTimeValue());
    // Only times have rank 5; they compare by time of day.
    default: return cmp3(a.clock_, c.clock_);
    }
}

// ---------------------------------------------------------------------------------------------
// Parse tree

namespace {

// Not and Neg are unary, with one argument; the others are binary, with left and right arguments.
enum class Op { Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Neg };

enum class Fn {
    If, Upper, Lower, Trim, Copy, Length, Str, FormatNumeric, FormatDateTime, Date, Time,
    PageNumber, ColumnNumber, ReportTitle
};

struct FnInfo {
    const char* name;
    Fn fn;
    int minArgs, maxArgs;
};

// Each entry is name, function and the minimum and maximum argument counts; COPY takes 2 or 3.
// Names with no arguments may also be written without parentheses (see parsePrimary).
const FnInfo kFunctions[] = {
    {"IF", Fn::If, 3, 3},
    {"UPPER", Fn::Upper, 1, 1},
    {"LOWER", Fn::Lower, 1, 1},
    {"TRIM", Fn::Trim, 1, 1},
    {"COPY", Fn::Copy, 2, 3},
    {"LENGTH", Fn::Length, 1, 1},
    {"STR", Fn::Str, 1, 1},
    {"FORMATNUMERIC", Fn::FormatNumeric, 2, 2},
    {"FORMATDATETIME", Fn::FormatDateTime, 2, 2},
    {"DATE", Fn::Date, 0, 0},
    {"TIME", Fn::Time, 0, 0},
    {"PAGENUMBER", Fn::PageNumber, 0, 0},
    {"COLUMNNUMBER", Fn::ColumnNumber, 0, 0},
    {"REPORTTITLE", Fn::ReportTitle, 0, 0},
};

// A linear search that ignores case: "upper" finds UPPER.
const FnInfo* findFunction(const QString& name)
{
    for (const FnInfo& f : kFunctions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace

// A node owns its children in args: one for Unary, left and right for Binary, the arguments for
// Call. Each field occurrence gets its own index, so the same name can appear in fields several
// times.
struct Expression::Node {
    enum class Kind { Literal, Field, Unary, Binary, Call } kind = Kind::Literal;
    int position = 1;  // 1-based, where the node's text starts
    Value literal;
    int field = -1;  // index into Data::fields
    Op op = Op::Add;
    Fn fn = Fn::If;
    std::vector<std::unique_ptr<Node>> args;
};

// Shared by copies of an Expression. fields and fieldPositions run in parallel, one entry per
// field occurrence in parse order; source is kept here so the parser's reference to it stays
// valid.
struct Expression::Data {
    QString source;
    std::unique_ptr<Node> root;
    QStringList fields;
    std::vector<int> fieldPositions;
};

namespace {

using Node = Expression::Node;

// position is the 1-based column of the token's first character; the End token lies one past the
// last character.
struct Token {
    enum class Kind { End, Number, String, Ident, Symbol } kind = Kind::End;
    QString text;
    int position = 1;
};

class Parser {
public:
    // The parser keeps references only, so the source and the Data must outlive it;
    // Expression::parse passes the source held inside the Data itself.
    Parser(const QString& source, Expression::Data& out) : src_(source), data_(out) {}

    std::unique_ptr<Node> parseAll()
    {
        // The length is checked before any token is read, so an overlong input fails at position
        // kMaxLength + 1.
        if (src_.size() > Expression::kMaxLength)
            throw ExpressionError(QStringLiteral("The expression is longer than %1 characters").arg(Expression::kMaxLength),
                                  int(Expression::kMaxLength) + 1);
        // Primes the first token: every parse step looks at tok_ as the current token and calls
        // next() to consume it.
        next();
        if (tok_.kind == Token::Kind::End)
            throw ExpressionError(QStringLiteral("The expression is empty"), 1);
        auto root = parseOr();
        // After a complete expression nothing may remain: "1 2" fails with "Unexpected '2' at
        // position 3".
        if (tok_.kind != Token::Kind::End)
            fail(QStringLiteral("Unexpected '%1'").arg(tok_.text));
        return root;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        // The error always reports the current token's position; callers set tok_.position first
        // when the fault lies at an earlier token.
        throw ExpressionError(QStringLiteral("%1 at position %2").arg(what).arg(tok_.position),
                              tok_.position);
    }

    void next()
    {
        // Leading blanks are skipped, and the token is reset, so at the end of the input it stays
        // End.
        while (pos_ < src_.size() && src_[pos_].isSpace())
            ++pos_;
        tok_ = Token{};
        tok_.position = int(pos_) + 1;
        if (pos_ >= src_.size())
            return;
        const QChar c = src_[pos_];
        // Only ASCII digits begin a number: isDigit also accepts other scripts' digits, which are
        // not letters either and so reach the error at the end.
        if (c.isDigit() && c.unicode() <= '9') {
            const qsizetype start = pos_;
            while (pos_ < src_.size() && src_[pos_].isDigit() && src_[pos_].unicode() <= '9')
                ++pos_;
            // A fraction needs a digit after the point, so in "12." the point is read as its own
            // symbol, while "12.5" is one number.
            if (pos_ + 1 < src_.size() && src_[pos_] == QLatin1Char('.') && src_[pos_ + 1].isDigit()) {
                ++pos_;
                while (pos_ < src_.size() && src_[pos_].isDigit() && src_[pos_].unicode() <= '9')
                    ++pos_;
            }
            tok_.kind = Token::Kind::Number;
            tok_.text = src_.mid(start, pos_ - start);
            return;
        }
        // An identifier starts with a letter or underscore and goes on with letters, digits and
        // underscores.
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = pos_;
            while (pos_ < src_.size() && (src_[pos_].isLetterOrNumber() || src_[pos_] == QLatin1Char('_')))
                ++pos_;
            tok_.kind = Token::Kind::Ident;
            tok_.text = src_.mid(start, pos_ - start);
            return;
        }
        // Either quote kind opens a text, and only the same kind closes it, so "it's" needs no
        // doubling inside double quotes.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote inside is written twice: 'O''Brien'.
            QString text;
            ++pos_;
            for (;;) {
                if (pos_ >= src_.size())
                    fail(QStringLiteral("Text without a closing quote"));
                if (src_[pos_] == c) {
                    if (pos_ + 1 < src_.size() && src_[pos_ + 1] == c) {
                        text += c;
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += src_[pos_++];
            }
            tok_.kind = Token::Kind::String;
            tok_.text = text;
            return;
        }
        // Two-character symbols are tried first, so "<=" is not read as "<" followed by "=".
        static const char* const twoChar[] = {"<>", "<=", ">="};
        for (const char* sym : twoChar) {
            if (src_.mid(pos_, 2) == QLatin1String(sym)) {
                tok_.kind = Token::Kind::Symbol;
                tok_.text = QLatin1String(sym);
                pos_ += 2;
                return;
            }
        }
        // The point is a symbol of its own here; it joins "Check" to a field name.
        if (QStringLiteral("+-*/=<>(),.").contains(c)) {
            tok_.kind = Token::Kind::Symbol;
            tok_.text = c;
            ++pos_;
            return;
        }
        fail(QStringLiteral("Unexpected character '%1'").arg(c));
    }

    bool isSymbol(const char* s) const
    {
        return tok_.kind == Token::Kind::Symbol && tok_.text == QLatin1String(s);
    }
    bool isKeyword(const char* s) const
    {
        // Keywords are identifiers compared without case, so "and" and "And" both work; they are
        // not reserved, and "AND" where a value is expected is read as a field name.
        return tok_.kind == Token::Kind::Ident && tok_.text.compare(QLatin1String(s), Qt::CaseInsensitive) == 0;
    }

    std::unique_ptr<Node> makeBinary(Op op, int position, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        // Going through makeNode counts the node toward the term limit.
        auto n = makeNode();
        n->kind = Node::Kind::Binary;
        n->op = op;
        n->position = position;
        n->args.push_back(std::move(l));
        n->args.push_back(std::move(r));
        return n;
    }

    // Evaluating and freeing the tree recurse along its branches: a bounded count of terms keeps
    // them off the end of the stack (and the work of one row small).
    std::unique_ptr<Node> makeNode()
    {
        // Every node counts, literals and fields included; the error points at the current token.
        if (++nodes_ > Expression::kMaxTerms)
            fail(QStringLiteral("The expression has more than %1 terms").arg(Expression::kMaxTerms));
        return std::make_unique<Node>();
    }

    // Deeply nested input must not exhaust the stack.
    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser) : p(parser)
        {
            if (++p.depth_ > Expression::kMaxNesting)
                p.fail(QStringLiteral("The expression is nested too deeply"));
        }
        ~DepthGuard() { --p.depth_; }
    };

    // Precedence from loosest to tightest: OR, AND, NOT, comparison, + and -, * and /, unary sign,
    // primary. The loops make binary operators left-associative: "a - b - c" is (a - b) - c.
    std::unique_ptr<Node> parseOr()
    {
        DepthGuard guard(*this);
        auto left = parseAnd();
        while (isKeyword("OR")) {
            // A binary node takes the operator's position, so evaluation errors point at the
            // operator.
            const int p = tok_.position;
            next();
            left = makeBinary(Op::Or, p, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword("AND")) {
            const int p = tok_.position;
            next();
            left = makeBinary(Op::And, p, std::move(left), parseNot());
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        // NOT binds looser than comparison: "NOT a = b" is NOT (a = b), and "NOT NOT x" nests.
        if (isKeyword("NOT")) {
            DepthGuard guard(*this);
            auto n = makeNode();
            n->kind = Node::Kind::Unary;
            n->op = Op::Not;
            n->position = tok_.position;
            next();
            n->args.push_back(parseNot());
            return n;
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseAdditive();
        // A single comparison with no loop: in "a < b < c" the second '<' is left over and
        // parseAll reports "Unexpected '<'". Symbol tokens hold the whole operator, so the order
        // of this table does not matter.
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                                                          {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        for (const auto& [sym, op] : ops) {
            if (isSymbol(sym)) {
                const int p = tok_.position;
                next();
                return makeBinary(op, p, std::move(left), parseAdditive());
            }
        }
        return left;
    }

    std::unique_ptr<Node> parseAdditive()
    {
        auto left = parseMultiplicative();
        while (isSymbol("+") || isSymbol("-")) {
            const Op op = isSymbol("+") ? Op::Add : Op::Sub;
            const int p = tok_.position;
            next();
            left = makeBinary(op, p, std::move(left), parseMultiplicative());
        }
        return left;
    }

    std::unique_ptr<Node> parseMultiplicative()
    {
        auto left = parseUnary();
        while (isSymbol("*") || isSymbol("/")) {
            const Op op = isSymbol("*") ? Op::Mul : Op::Div;
            const int p = tok_.position;
            next();
            left = makeBinary(op, p, std::move(left), parseUnary());
        }
        return left;
    }

    std::unique_ptr<Node> parseUnary()
    {
        // A sign binds tighter than * and /, so "-2 * 3" is (-2) * 3; a leading '+' makes no node.
        if (isSymbol("-") || isSymbol("+")) {
            DepthGuard guard(*this);
            const bool negate = isSymbol("-");
            const int p = tok_.position;
            next();
            // Signs recurse, so "--5" is Neg(Neg(5)), each level under the depth guard.
            auto operand = parseUnary();
            if (!negate)
                return operand;
            auto n = makeNode();
            n->kind = Node::Kind::Unary;
            n->op = Op::Neg;
            n->position = p;
            n->args.push_back(std::move(operand));
            return n;
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> literal(const Value& v, int position)
    {
        auto n = makeNode();
        n->kind = Node::Kind::Literal;
        n->literal = v;
        n->position = position;
        return n;
    }

    std::unique_ptr<Node> parsePrimary()
    {
        // A copy, because next() overwrites tok_.
        const Token t = tok_;
        switch (t.kind) {
        case Token::Kind::End:
            // fail never returns, so no case falls through.
            fail(QStringLiteral("Unexpected end of the expression"));
        case Token::Kind::Number: {
            next();
            // A number is read as Money first, so a decimal literal stays an exact fixed value;
            // when Money::parse gives nothing the text is read as a double, and 0.0 stands for a
            // text that does not convert.
            if (auto m = Money::parse(t.text))
                return literal(Value::fixed(m->units()), t.position);
            bool ok = false;
            const double d = t.text.toDouble(&ok);
            return literal(Value::floating(ok ? d : 0.0), t.position);
        }
        case Token::Kind::String:
            next();
            return literal(Value::text(t.text), t.position);
        case Token::Kind::Symbol:
            if (isSymbol("(")) {
                next();
                auto inner = parseOr();
                // Parentheses make no node of their own: the inner tree is returned as it is.
                if (!isSymbol(")"))
                    fail(QStringLiteral("Missing ')'"));
                next();
                return inner;
            }
            fail(QStringLiteral("Unexpected '%1'").arg(t.text));
        case Token::Kind::Ident:
            break;
        }
        // The identifier is consumed first, and the token after it decides: '(' makes a call, '.'
        // a qualified field, anything else a constant, a function without arguments or a field.
        next();
        if (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return literal(Value::boolean(true), t.position);
        if (t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return literal(Value::boolean(false), t.position);
        if (isSymbol("(")) {
            const FnInfo* info = findFunction(t.text);
            if (!info) {
                // The error points at the function's name, not at the '(' after it.
                tok_.position = t.position;
                fail(QStringLiteral("Unknown function '%1'").arg(t.text));
            }
            return parseCall(*info, t.position);
        }
        if (isSymbol(".")) {
            // "Check" is the only table qualifier, in any case; "Check.Amount" and "Amount" give
            // the same field "Amount".
            if (t.text.compare(QLatin1String("Check"), Qt::CaseInsensitive) != 0) {
                tok_.position = t.position;
                fail(QStringLiteral("Unknown table '%1'").arg(t.text));
            }
            next();
            if (tok_.kind != Token::Kind::Ident)
                fail(QStringLiteral("A field name must follow 'Check.'"));
            const Token field = tok_;
            next();
            return fieldNode(field.text, field.position);
        }
        // A function without arguments may omit its parentheses: "DATE" is DATE(). A field with
        // such a name, or named TRUE or FALSE, can only be reached as "Check.<name>".
        if (const FnInfo* info = findFunction(t.text); info && info->minArgs == 0) {
            auto n = makeNode();
            n->kind = Node::Kind::Call;
            n->fn = info->fn;
            n->position = t.position;
            return n;
        }
        // Every other identifier is a field; an unknown name is not caught here but only when bind
        // resolves the fields.
        return fieldNode(t.text, t.position);
    }

    std::unique_ptr<Node> fieldNode(const QString& name, int position)
    {
        auto n = makeNode();
        n->kind = Node::Kind::Field;
        n->position = position;
        // Each occurrence appends, so "A + A" records A twice, each with its own position.
        n->field = int(data_.fields.size());
        data_.fields.append(name);
        data_.fieldPositions.push_back(position);
        return n;
    }

    std::unique_ptr<Node> parseCall(const FnInfo& info, int position)
    {
        DepthGuard guard(*this);
        auto n = makeNode();
        n->kind = Node::Kind::Call;
        n->fn = info.fn;
        n->position = position;
        // parsePrimary has already seen '(' as the current token.
        next();  // '('
        if (!isSymbol(")")) {
            for (;;) {
                // Each argument is a full expression, OR included.
                n->args.push_back(parseOr());
                if (isSymbol(","))
                    next();
                else
                    break;
            }
        }
        if (!isSymbol(")"))
            fail(QStringLiteral("Missing ')' after the arguments of %1").arg(QLatin1String(info.name)));
        const int count = int(n->args.size());
        // The count is checked only once the ')' is found: "COPY(x)" fails with "COPY takes 2 or 3
        // argument(s), not 1" at the position of COPY.
        if (count < info.minArgs || count > info.maxArgs) {
            const int closing = tok_.position;
            tok_.position = position;
            QString expected = info.minArgs == info.maxArgs
                ? QString::number(info.minArgs)
                : QStringLiteral("%1 or %2").arg(info.minArgs).arg(info.maxArgs);
            Q_UNUSED(closing);
            fail(QStringLiteral("%1 takes %2 argument(s), not %3")
                     .arg(QLatin1String(info.name), expected).arg(count));
        }
        // Consumes the ')'.
        next();
        return n;
    }

    // pos_ indexes the next unread character of src_; tok_ is the current token; depth_ and nodes_
    // count toward kMaxNesting and kMaxTerms.
    const QString& src_;
    Expression::Data& data_;
    qsizetype pos_ = 0;
    Token tok_;
    int depth_ = 0;
    int nodes_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Evaluation

[[noreturn]] void evalFail(const Node& node, const QString& what)
{
    // The node's position, for operators the operator's own column, goes both into the message and
    // into the exception.
    throw ExpressionError(QStringLiteral("%1 at position %2").arg(what).arg(node.position), node.position);
}

// The names shown in messages; all three number types read "number".
QString typeName(Value::Type t)
{
    switch (t) {
    case Value::Type::Null: return QStringLiteral("empty");
    case Value::Type::Bool: return QStringLiteral("true/false");
    case Value::Type::Fixed:
    case Value::Type::Money:
    case Value::Type::Float: return QStringLiteral("number");
    case Value::Type::Text: return QStringLiteral("text");
    case Value::Type::Date: return QStringLiteral("date");
    case Value::Type::Time: return QStringLiteral("time");
    case Value::Type::DateTime: return QStringLiteral("date and time");
    }
    return {};
}

// Money wins: when either operand is Money the result is Money, so Money * 2 stays money.
Value numberResult(const Value& a, const Value& b, qint64 units)
{
    return (a.type() == Value::Type::Money || b.type() == Value::Type::Money) ? Value::money(Money::fromUnits(units))
                                                                              : Value::fixed(units);
}

// Rounds a / divisor half away from zero.
__int128 divRound(__int128 a, __int128 divisor)
{
    // Integer division truncates toward zero, so a negative value is rounded as its magnitude: 15
    // / 10 gives (15 + 5) / 10 = 2, and -15 / 10 gives -2.
    const __int128 half = divisor / 2;
    return a >= 0 ? (a + half) / divisor : -((-a + half) / divisor);
}

bool fitsIn64(__int128 v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

Value arithmetic(const Node& node, Op op, const Value& a, const Value& b)
{
    // '+' with text on either side joins the text forms before the null check, so 'No. ' + an
    // empty field gives "No. ".
    if (op == Op::Add && (a.type() == Value::Type::Text || b.type() == Value::Type::Text))
        return Value::text(a.toText() + b.toText());
    // Every other operation with an empty operand gives an empty result.
    if (a.isNull() || b.isNull())
        return {};
    const bool aDate = a.type() == Value::Type::Date || a.type() == Value::Type::DateTime;
    // A date plus or minus a number moves by whole days, rounded down: 2.7 adds 2 days and -0.5
    // subtracts... adds -1. A number on the left, as in 3 + date, is not handled here and fails
    // below.
    if (aDate && b.isNumber() && (op == Op::Add || op == Op::Sub)) {
        const double whole = std::floor(b.toDouble());
        // Beyond a few million years no calendar answer is meaningful, and the cast would overflow.
        if (!std::isfinite(whole) || std::abs(whole) > 1e12)
            evalFail(node, QStringLiteral("The date is out of range"));
        const qint64 days = qint64(whole);
        if (a.type() == Value::Type::Date)
            return Value::date(a.dateValue().addDays(op == Op::Add ? days : -days));
        return Value::dateTime(a.dateTimeValue().addDays(op == Op::Add ? days : -days));
    }
    if (aDate && op == Op::Sub && (b.type() == Value::Type::Date || b.type() == Value::Type::DateTime))
        return Value::integer(b.dateValue().daysTo(a.dateValue()));
    if (!a.isNumber() || !b.isNumber())
        evalFail(node, QStringLiteral("Cannot calculate with %1 and %2").arg(typeName(a.type()), typeName(b.type())));
    // Exact values are worked in 128 bits, so products of two 64-bit unit counts cannot overflow
    // before the checks below.
    if (a.isExact() && b.isExact()) {
        const __int128 x = a.units(), y = b.units();
        __int128 r = 0;
        bool exact = true;
        switch (op) {
        case Op::Add: r = x + y; break;
        case Op::Sub: r = x - y; break;
        // A product of two scaled values carries the scale twice; one division by kScale restores
        // it, rounded half away from zero.
        case Op::Mul: r = divRound(x * y, Money::kScale); break;
        case Op::Div:
            if (y == 0)
                evalFail(node, QStringLiteral("Division by zero"));
            // The numerator is scaled up to keep units; a remainder means the quotient is no whole
            // number of units, so 1 / 3 falls to the double path instead of being cut short.
            exact = (x * Money::kScale) % y == 0;
            r = (x * Money::kScale) / y;
            break;
        default: break;
        }
        // An inexact quotient or a result beyond 64 bits falls through to double arithmetic.
        if (exact && fitsIn64(r))
            return numberResult(a, b, qint64(r));
    }
    // At least one float, or an exact result that could not be kept: the arithmetic is done in
    // doubles and gives a float.
    const double x = a.toDouble(), y = b.toDouble();
    switch (op) {
    case Op::Add: return Value::floating(x + y);
    case Op::Sub: return Value::floating(x - y);
    case Op::Mul: return Value::floating(x * y);
    default:
        // Division by zero fails here as well, so no infinity or NaN is produced.
        if (y == 0.0)
            evalFail(node, QStringLiteral("Division by zero"));
        return Value::floating(x / y);
    }
}

Value comparison(const Node& node, Op op, const Value& a, const Value& b)
{
    // With an empty side only = and <> answer by content; every ordering comparison gives false.
    // Two empties are equal.
    if (a.isNull() || b.isNull()) {
        const bool same = a.isNull() && b.isNull();
        // An empty field equals an empty text, so "Payee1 = ''" finds rows without a payee.
        const bool emptyText = (a.isNull() && b.type() == Value::Type::Text && b.textValue().isEmpty())
            || (b.isNull() && a.type() == Value::Type::Text && a.textValue().isEmpty());
        const bool equal = same || emptyText;
        if (op == Op::Eq) return Value::boolean(equal);
        if (op == Op::Ne) return Value::boolean(!equal);
        return Value::boolean(false);
    }
    // Numbers form one family and dates with date-times another; every other type is its own
    // family. Comparing across families, such as a number with text or a time with a date, fails
    // instead of using the sort ranks.
    auto family = [](const Value& v) {
        if (v.isNumber()) return 1;
        if (v.type() == Value::Type::Date || v.type() == Value::Type::DateTime) return 2;
        return int(v.type()) + 10;
    };
    if (family(a) != family(b))
        evalFail(node, QStringLiteral("Cannot compare %1 with %2").arg(typeName(a.type()), typeName(b.type())));
    const int c = Value::compare(a, b);
    switch (op) {
    case Op::Eq: return Value::boolean(c == 0);
    case Op::Ne: return Value::boolean(c != 0);
    case Op::Lt: return Value::boolean(c < 0);
    case Op::Gt: return Value::boolean(c > 0);
    case Op::Le: return Value::boolean(c <= 0);
    default: return Value::boolean(c >= 0);
    }
}

// Empty counts as false; any other non-boolean is an error.
bool truth(const Node& node, const Value& v)
{
    if (v.isNull())
        return false;
    if (v.type() != Value::Type::Bool)
        evalFail(node, QStringLiteral("Expected true or false, not %1").arg(typeName(v.type())));
    return v.toBool();
}

// Empty counts as 0. Values are clamped to plus or minus 1e9 before rounding down, so the cast
// cannot overflow: 2.9 gives 2 and -2.1 gives -3.
qint64 wholeNumber(const Node& node, const Value& v)
{
    if (v.isNull())
        return 0;
    if (!v.isNumber())
        evalFail(node, QStringLiteral("Expected a number, not %1").arg(typeName(v.type())));
    const double d = v.toDouble();
    if (d > 1e9) return 1000000000;
    if (d < -1e9) return -1000000000;
    return qint64(std::floor(d));
}

// Holds references for one evaluate call only; columns runs parallel to data.fields and is filled
// by bind.
struct Evaluator {
    const Expression::Data& data;
    const std::vector<int>& columns;
    const EvalContext& ctx;

    // A valid ctx.now gives every DATE and TIME the same fixed clock; otherwise each call reads
    // the current time.
    QDateTime now() const { return ctx.now.isValid() ? ctx.now : QDateTime::currentDateTime(); }

    Value eval(const Node& node) const
    {
        switch (node.kind) {
        case Node::Kind::Literal:
            return node.literal;
        case Node::Kind::Field: {
            // An unbound field (-1, as parse leaves it) or a context without rows is an error,
            // while a row index outside the source just yields empty.
            const int column = columns.at(size_t(node.field));
            if (column < 0 || !ctx.rows)
                evalFail(node, QStringLiteral("Unknown field '%1'").arg(data.fields.at(node.field)));
            if (ctx.row < 0 || ctx.row >= ctx.rows->rowCount())
                return {};
            return Value::fromVariant(ctx.rows->value(ctx.row, column));
        }
        case Node::Kind::Unary: {
            const Value v = eval(*node.args[0]);
            // NOT of empty stays empty; NOT of a non-boolean fails through truth.
            if (node.op == Op::Not)
                return v.isNull() ? Value() : Value::boolean(!truth(node, v));
            if (v.isNull())
                return {};
            if (!v.isNumber())
                evalFail(node, QStringLiteral("Cannot negate %1").arg(typeName(v.type())));
            // The lowest 64-bit value has no 64-bit negation, so it goes to the double path.
            if (v.isExact() && v.units() != std::numeric_limits<qint64>::min())
                return v.type() == Value::Type::Money ? Value::money(Money::fromUnits(-v.units())) : Value::fixed(-v.units());
            return Value::floating(-v.toDouble());
        }
        case Node::Kind::Binary: {
            // AND and OR stop early: when the left side decides, the right side is never
            // evaluated, so its errors cannot occur. The result is always a boolean, with empty
            // counting as false.
            if (node.op == Op::And) {
                if (!truth(node, eval(*node.args[0])))
                    return Value::boolean(false);
                return Value::boolean(truth(node, eval(*node.args[1])));
            }
            if (node.op == Op::Or) {
                if (truth(node, eval(*node.args[0])))
                    return Value::boolean(true);
                return Value::boolean(truth(node, eval(*node.args[1])));
            }
            // Both sides of every other operator are evaluated, left first, before either is
            // checked.
            const Value a = eval(*node.args[0]);
            const Value b = eval(*node.args[1]);
            switch (node.op) {
            case Op::Add:
            case Op::Sub:
            case Op::Mul:
            case Op::Div: return arithmetic(node, node.op, a, b);
            default: return comparison(node, node.op, a, b);
            }
        }
        case Node::Kind::Call:
            return call(node);
        }
        return {};
    }

    QString textArg(const Node& node, int i) const { return eval(*node.args[size_t(i)]).toText(); }

    Value call(const Node& node) const
    {
        switch (node.fn) {
        case Fn::If:
            // Only the chosen branch is evaluated; an empty condition picks the third argument.
            return truth(node, eval(*node.args[0])) ? eval(*node.args[1]) : eval(*node.args[2]);
        case Fn::Upper: return Value::text(textArg(node, 0).toUpper());
        case Fn::Lower: return Value::text(textArg(node, 0).toLower());
        case Fn::Trim: return Value::text(textArg(node, 0).trimmed());
        case Fn::Copy: {
            const QString s = textArg(node, 0);
            // COPY counts from 1: COPY('Hello', 2, 3) gives "ell". A start below 1 becomes 1, a
            // start past the end or a negative count gives empty text, and without a count the
            // rest of the text is taken.
            qint64 start = wholeNumber(node, eval(*node.args[1]));
            qint64 count = node.args.size() > 2 ? wholeNumber(node, eval(*node.args[2])) : s.size();
            if (start < 1) start = 1;
            if (count < 0 || start > s.size()) return Value::text(QString());
            return Value::text(s.mid(start - 1, qMin<qint64>(count, s.size())));
        }
        // The length counts UTF-16 code units.
        case Fn::Length: return Value::integer(textArg(node, 0).size());
        case Fn::Str: return Value::text(eval(*node.args[0]).toText());
        case Fn::FormatNumeric: {
            const QString mask = textArg(node, 0);
            const Value v = eval(*node.args[1]);
            // An empty value is allowed; the formatter prints it as zero.
            if (!v.isNull() && !v.isNumber())
                evalFail(node, QStringLiteral("FORMATNUMERIC needs a number, not %1").arg(typeName(v.type())));
            return Value::text(formatNumeric(mask, v));
        }
        case Fn::FormatDateTime: {
            const QString mask = textArg(node, 0);
            const Value v = eval(*node.args[1]);
            // An empty value is allowed here too; formatDateTime turns it into empty text.
            if (!v.isNull() && v.type() != Value::Type::Date && v.type() != Value::Type::Time
                && v.type() != Value::Type::DateTime)
                evalFail(node, QStringLiteral("FORMATDATETIME needs a date, not %1").arg(typeName(v.type())));
            return Value::text(formatDateTime(mask, v));
        }
        case Fn::Date: return Value::date(now().date());
        case Fn::Time: return Value::time(now().time());
        case Fn::PageNumber: return Value::integer(ctx.pageNumber);
        case Fn::ColumnNumber: return Value::integer(ctx.columnNumber);
        case Fn::ReportTitle: return Value::text(ctx.reportTitle);
        }
        return {};
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Expression

Expression::Expression() = default;
// The parsed data is held through a shared pointer, so copies share one tree, while each copy has
// its own columnOfField_ and can be bound to a different row source.
Expression::~Expression() = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

Expression Expression::parse(const QString& source)
{
    auto data = std::make_shared<Data>();
    data->source = source;
    // The parser is handed the source stored inside the shared Data, which outlives the parse.
    Parser parser(data->source, *data);
    data->root = parser.parseAll();
    Expression e;
    // Every field starts unbound at -1, so evaluating one before bind fails with "Unknown field".
    e.columnOfField_.assign(data->fields.size(), -1);
    e.data_ = std::move(data);
    return e;
}

// A default-constructed expression has nothing to bind. Each field occurrence is looked up by
// name; the first unknown name throws with its position, and occurrences before it already hold
// their new columns by then.
void Expression::bind(const RowSource& rows)
{
    if (!data_)
        return;
    for (qsizetype i = 0; i < data_->fields.size(); ++i) {
        const int column = rows.columnIndex(data_->fields.at(i));
        if (column < 0) {
            const int position = data_->fieldPositions.at(size_t(i));
            throw ExpressionError(QStringLiteral("Unknown field '%1' at position %2")
                                      .arg(data_->fields.at(i)).arg(position), position);
        }
        columnOfField_[size_t(i)] = column;
    }
}

Value Expression::evaluate(const EvalContext& context) const
{
    // A default-constructed expression evaluates to empty.
    if (!data_ || !data_->root)
        return {};
    return Evaluator{*data_, columnOfField_, context}.eval(*data_->root);
}

const QString& Expression::source() const
{
    // A static empty string, so the returned reference stays valid for an expression without data.
    static const QString empty;
    return data_ ? data_->source : empty;
}

QStringList Expression::fieldNames() const
{
    // Names in order of occurrence, repeats included.
    return data_ ? data_->fields : QStringList();
}

// ---------------------------------------------------------------------------------------------
// Formatting

namespace {

// A comma goes before each group of three digits counted from the right: "1234567" becomes
// "1,234,567".
QString groupThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Splits a mask at ';' that are not inside quotes.
QStringList sections(const QString& mask)
{
    // Quotes hide ';' and stay in the sections, so formatNumeric still sees the literals:
    // "0;(0);'zero;'" splits into three sections, the last being 'zero;'.
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    out.append(current);
    return out;
}

// The digits of |value| rounded to `decimals` places: integer part and fraction.
void splitDigits(const Value& value, int decimals, QString& whole, QString& fraction)
{
    // Exact and empty values are rounded in integers, with the units read as four decimal places.
    // For 12345 units at 2 decimals: divisor 100, (12345 + 50) / 100 = 123, so whole "1" and
    // fraction "23". Above 4 decimals the fraction is padded with zeros.
    if (value.isExact() || value.isNull()) {
        const qint64 units = value.isNull() ? 0 : value.units();
        // Taken in 128 bits so that the lowest 64-bit value can be negated.
        unsigned __int128 magnitude = units < 0 ? (unsigned __int128)(-(__int128)units) : (unsigned __int128)units;
        int scale = 4;
        if (decimals < 4) {
            unsigned __int128 divisor = 1;
            for (int i = decimals; i < 4; ++i)
                divisor *= 10;
            magnitude = (magnitude + divisor / 2) / divisor;
            scale = decimals;
        }
        unsigned __int128 pow = 1;
        for (int i = 0; i < scale; ++i)
            pow *= 10;
        whole = QString::number(quint64(magnitude / pow));
        fraction = scale > 0 ? QStringLiteral("%1").arg(quint64(magnitude % pow), scale, 10, QLatin1Char('0'))
                             : QString();
        while (fraction.size() < decimals)
            fraction += QLatin1Char('0');
        return;
    }
    // Floats are rounded by QString::number, which does not use the locale, so the point is always
    // '.'.
    const QString text = QString::number(std::fabs(value.toDouble()), 'f', decimals);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    whole = dot < 0 ? text : text.left(dot);
    fraction = dot < 0 ? QString() : text.mid(dot + 1);
}

bool isZero(const Value& v)
{
    return v.isNull() || (v.isExact() ? v.units() == 0 : v.toDouble() == 0.0);
}

bool isNegative(const Value& v)
{
    return !v.isNull() && (v.isExact() ? v.units() < 0 : v.toDouble() < 0.0);
}

} // namespace

QString formatNumeric(const QString& mask, const Value& value)
{
    // With no mask the value prints as toText would.
    if (mask.isEmpty())
        return value.toText();
    const QStringList parts = sections(mask);
    QString section = parts.at(0);
    bool minus = isNegative(value);
    // Up to three sections: for positive values (and the fallback), for negatives, for zero. An
    // empty negative or zero section falls back to the first. A value that only rounds to zero
    // does not take the zero section.
    if (minus && parts.size() > 1 && !parts.at(1).isEmpty()) {
        section = parts.at(1);
        minus = false;  // the negative section writes its own sign
    }
    if (parts.size() > 2 && !parts.at(2).isEmpty() && isZero(value)) {
        section = parts.at(2);
        minus = false;
    }

    // Read the section: literal prefix, placeholders, literal suffix.
    QString prefix, suffix;
    int intZeros = 0, decZeros = 0, decHashes = 0;
    bool seenPlaceholder = false, afterPoint = false, thousands = false;
    QChar quote;
    // Quoted text is literal. Placeholders, '.' and ',' shape the number only until literal text
    // follows a placeholder; after that everything is suffix. "$#,##0.00 USD" gives prefix "$",
    // grouping, one integer zero, two decimal zeros and suffix " USD".
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenPlaceholder ? suffix : prefix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        const bool structural = placeholder || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (structural && suffix.isEmpty()) {
            seenPlaceholder = seenPlaceholder || placeholder;
            if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (c == QLatin1Char(','))
                thousands = thousands || !afterPoint;
            else if (afterPoint)
                (c == QLatin1Char('0') ? decZeros : decHashes)++;
            else if (c == QLatin1Char('0'))
                ++intZeros;
            continue;
        }
        (seenPlaceholder ? suffix : prefix) += c;
    }
    // A section without placeholders prints just its literal text, for example a zero section of
    // 'none'.
    if (!seenPlaceholder)
        return prefix + suffix;

    QString whole, fraction;
    // The value is rounded to all decimal places, then trailing zeros beyond the '0' places are
    // dropped: with "0.0#", 1.5 gives "1.5" and 1 gives "1.0".
    splitDigits(value, decZeros + decHashes, whole, fraction);
    while (fraction.size() > decZeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A bare "0" is dropped when no integer zeros are asked for: "#.##" with 0.5 gives ".5".
    if (whole == QLatin1String("0") && intZeros == 0)
        whole.clear();
    while (whole.size() < intZeros)
        whole.prepend(QLatin1Char('0'));
    if (thousands)
        whole = groupThousands(whole);
    // A value that rounds to zero prints without a minus sign.
    if (minus && whole.count(QLatin1Char('0')) + whole.count(QLatin1Char(',')) == whole.size()
        && fraction.count(QLatin1Char('0')) == fraction.size())
        minus = false;
    QString number = whole;
    if (!fraction.isEmpty())
        number += QLatin1Char('.') + fraction;
    // The sign goes before the prefix: "-$1.00".
    return (minus ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

QString formatDateTime(const QString& mask, const Value& value)
{
    if (value.isNull())
        return {};
    if (mask.isEmpty())
        return value.toText();
    const QDate date = value.dateValue();
    const QTime time = value.timeValue();
    const QLocale c = QLocale::c();
    const QString lower = mask.toLower();
    // Any AM/PM marker anywhere in the mask switches every hour in it to the 12-hour clock.
    const bool twelveHour = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"))
        || lower.contains(QLatin1String("ampm"));
    auto pad = [](int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); };

    QString out;
    bool lastWasHour = false;
    qsizetype i = 0;
    // Counts how often the same lower-case letter repeats from i, so the mask's letters work in
    // any case.
    auto run = [&](QChar ch) {
        qsizetype n = 0;
        while (i + n < lower.size() && lower[i + n] == ch)
            ++n;
        return n;
    };
    while (i < mask.size()) {
        const QChar ch = lower[i];
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            // Quoted text is copied as it stands; an unclosed quote takes the rest of the mask.
            const qsizetype end = mask.indexOf(mask[i], i + 1);
            out += mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? mask.size() : end + 1;
            continue;
        }
        if (lower.mid(i, 5) == QLatin1String("am/pm")) {
            const QString s = time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            // The case of the marker's first letter decides the output case: "AM/PM" gives "AM",
            // "am/pm" gives "am". "ampm" below always gives upper case.
            out += mask[i].isUpper() ? s.toUpper() : s;
            i += 5;
            continue;
        }
        if (lower.mid(i, 3) == QLatin1String("a/p")) {
            const QString s = time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            out += mask[i].isUpper() ? s.toUpper() : s;
            i += 3;
            continue;
        }
        if (lower.mid(i, 4) == QLatin1String("ampm")) {
            out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 4;
            continue;
        }
        const qsizetype n = run(ch);
        bool hour = false;
        if (ch == QLatin1Char('y')) {
            // y and yy give two digits; three or more y give the year padded to four.
            out += n <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
        } else if (ch == QLatin1Char('m') && lastWasHour && n <= 2) {
            out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
        } else if (ch == QLatin1Char('m')) {
            // Month and day names come from the C locale, so they are English whatever the
            // system's locale.
            if (n >= 4) out += c.monthName(date.month(), QLocale::LongFormat);
            else if (n == 3) out += c.monthName(date.month(), QLocale::ShortFormat);
            else out += n == 1 ? QString::number(date.month()) : pad(date.month(), 2);
        } else if (ch == QLatin1Char('d')) {
            if (n >= 4) out += c.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3) out += c.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else out += n == 1 ? QString::number(date.day()) : pad(date.day(), 2);
        } else if (ch == QLatin1Char('h')) {
            int h = time.hour();
            // Hour 0 shows as 12 and hour 13 as 1.
            if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
            out += n == 1 ? QString::number(h) : pad(h, 2);
            hour = true;
        } else if (ch == QLatin1Char('n')) {
            out += n == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
        } else if (ch == QLatin1Char('s')) {
            out += n == 1 ? QString::number(time.second()) : pad(time.second(), 2);
        } else if (ch == QLatin1Char('z')) {
            // z and zz give the milliseconds unpadded; three or more z pad them to three digits.
            out += n >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
        } else {
            // Any other character is copied together with its repeats, for example "/" or "::".
            out += mask.mid(i, n);
            // Separators between hours and minutes keep "hh:mm" meaning minutes.
            hour = lastWasHour && (ch == QLatin1Char(':') || ch == QLatin1Char(' '));
        }
        lastWasHour = hour;
        i += n;
    }
    return out;
}

QString localeDateFormat(const QLocale& locale)
{
    // The locale's short date format, with each run of y widened: "M/d/yy" becomes "M/d/yyyy".
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A check's date must not leave the century open: a two-digit year becomes four digits.
    if (!format.contains(QLatin1String("yyyy"))) {
        static const QRegularExpression years(QStringLiteral("y+"));
        format.replace(years, QStringLiteral("yyyy"));
    }
    return format;
}

QString displayText(const Value& value, const QString& displayFormat)
{
    // With no display format, dates use the locale's short date with a four-digit year, and
    // date-times add the locale's short time; every other value prints as toText.
    if (displayFormat.isEmpty()) {
        const QLocale locale;
        if (value.type() == Value::Type::Date)
            return locale.toString(value.dateValue(), localeDateFormat(locale));
        if (value.type() == Value::Type::DateTime)
            return locale.toString(value.dateValue(), localeDateFormat(locale)) + QLatin1Char(' ')
                   + locale.toString(value.timeValue(), QLocale::ShortFormat);
        return value.toText();
    }
    // With a format, numbers and the three date and time types are formatted by the mask; text,
    // booleans and empty values ignore it.
    if (value.isNumber())
        return formatNumeric(displayFormat, value);
    if (value.type() == Value::Type::Date || value.type() == Value::Type::Time
        || value.type() == Value::Type::DateTime)
        return formatDateTime(displayFormat, value);
    return value.toText();
}

} // namespace report
