// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout engine: runs a definition over rows and hands out pages of primitives.

#include "report/check_rules.h"
#include "report/definition.h"
#include "report/page.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

namespace report {

class RowSource;

// The text an element prints when its expression cannot be parsed or evaluated.
inline const QString kErrorMark = QStringLiteral("#ERR");

class LayoutEngine {
public:
    LayoutEngine(const Definition& definition, const RowSource& rows);

    // The moment DATE and TIME report; by default the clock when run() starts.
    void setNow(const QDateTime& now) { fixedNow_ = now; }
    // Called after every detail band with (rows done, rows in all); returning false stops the run
    // with text::Cancelled.
    void setProgress(std::function<bool(int, int)> callback) { progress_ = std::move(callback); }

    // On a sheet of several checks, the place (1-based) the first detail band takes on the first
    // page; the places before it stay empty, as on a sheet whose first checks were used already.
    // Brought into 1..detailBandsPerPage().
    void setStartPosition(int position) { startPosition_ = position; }

    // How many detail bands of the definition fit on a page below the page header (1 when the band
    // has no height or is larger than the page).
    static int detailBandsPerPage(const Definition& definition);

    // The rows that print, in print order: the dataset's filter and sort applied. Throws
    // ExpressionError (message starting "Filter:" or "Sort:") when either cannot be used.
    std::vector<int> selectRows() const;

    // Lays the report out, calling sink.begin(), sink.addPage() for each page as soon as it is
    // complete, and sink.end(). Returns the number of pages. A report without rows makes no pages
    // unless the definition prints when empty. Only one page is held at a time.
    int run(PageSink& sink);

    // Lays the report out without output and holds every check to the check rules: the problems
    // found, in print order, up to options.limit. Throws ExpressionError as selectRows().
    std::vector<CheckProblem> checkProblems(const CheckRuleOptions& options);

private:
    const Definition& def_;
    const RowSource& rows_;
    QDateTime fixedNow_;
    std::function<bool(int, int)> progress_;
    int startPosition_ = 1;
};

// A report whose pages are counted once and laid out again whenever one is wanted, so that a run of
// any length holds one page at a time: what a preview keeps of a page is where it starts. Counting
// goes in steps, so that a window can show the first page at once and count the rest between
// other work. DATE and TIME print the same moment on every layout of a page.
class PagedLayout {
public:
    // Throws ExpressionError when the dataset's filter or sort cannot be used.
    // `startPosition` as LayoutEngine::setStartPosition().
    PagedLayout(const Definition& definition, const RowSource& rows, const QDateTime& now = {}, int startPosition = 1);
    ~PagedLayout();
    PagedLayout(const PagedLayout&) = delete;
    PagedLayout& operator=(const PagedLayout&) = delete;

    // Counts on for up to `steps` bands; true once every page is counted.
    bool count(int steps);
    // Ends the counting early: the pages counted whole so far make the report.
    void stopCounting();
    bool counted() const { return complete_; }
    bool cutShort() const { return cut_; }
    // Pages known whole so far (all of them once counted).
    int pageCount() const;
    int rowsCounted() const;
    int rowCount() const { return int(order_.size()); }

    DocumentInfo info() const;
    // Page `number` (1 to pageCount(), or the page being counted), laid out again.
    Page page(int number) const;
    // Lays the report out from its first page into `sink` (begin, every page, end), ending with
    // the last counted page when the counting was cut short. `progress` hears the pages done and
    // stops the run with text::Cancelled by returning false. Returns the pages written.
    int run(PageSink& sink, const std::function<bool(int)>& progress = {}) const;

private:
    struct Counter;
    const Definition& def_;
    const RowSource& rows_;
    QDateTime moment_;
    std::vector<int> order_;
    std::vector<int> starts_;  // per page: its first band's place in `order`
    std::unique_ptr<Counter> counter_;
    bool complete_ = false;
    bool cut_ = false;
    int startPosition_ = 1;
};

// A sink that keeps every page, for tests.
class PageCollector : public PageSink {
public:
    void begin(const DocumentInfo& documentInfo) override { info = documentInfo; pages.clear(); }
    void addPage(const Page& page) override { pages.push_back(page); }
    void end() override { finished = true; }

    DocumentInfo info;
    std::vector<Page> pages;
    bool finished = false;
};

} // namespace report
