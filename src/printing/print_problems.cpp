// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/print_problems.h"

#include "printing/config_row.h"
#include "report/layout.h"

#include <QStringList>

#include <algorithm>
#include <set>
#include <variant>

namespace printing::PrintProblems {

// Turns the problems found on a run of checks into what the user sees and decides. `options` sets
// up the rules from the database's config row ("ConfigBlank" off means checks carry data) and the
// user's words. `listText` gives a heading and a described list, and `markPage` flags the text
// items of a laid-out page. `beforeOutput` settles whether print or export goes on: any MICR
// problem refuses, other problems that stop printing make it ask, and otherwise the default Answer
// comes back. Both `markPage` and `beforeOutput` look only at problems whose `stopsPrinting()` is
// true.
report::CheckRuleOptions options(store::Database& db)
{
    report::CheckRuleOptions rules;
    rules.withData = !ConfigRow::read(db).value(QStringLiteral("ConfigBlank")).toBool();
    rules.words = report::CheckRules::userWords();
    return rules;
}

QString listText(const std::vector<report::CheckProblem>& problems, int maxLines)
{
    if (problems.empty())
        return {};
    // Only stopping problems are counted for the heading; when none stop printing, the heading
    // speaks of cut texts, though the list below still describes every problem, up to `maxLines`.
    const auto stopping = std::count_if(problems.begin(), problems.end(),
                                        [](const report::CheckProblem& p) { return p.stopsPrinting(); });
    QString heading;
    if (stopping > 0)
        heading = QStringLiteral("%1 problem(s) on these checks; a bank could refuse them:").arg(stopping);
    else
        heading = QStringLiteral("Texts cut to fit their boxes:");
    return heading + QLatin1Char('\n') + report::describeCheckProblems(problems, maxLines);
}

void markPage(report::Page& page, const report::Definition& definition,
              const std::vector<report::CheckProblem>& problems)
{
    for (report::PrintedBand& band : page.bands) {
        // Bands with a negative row stand for no check row, so no problem can belong to them.
        if (band.row < 0)
            continue;
        std::set<report::CheckField> fields;
        std::set<QString> elements;
        for (const report::CheckProblem& p : problems)
            if (p.row == band.row && p.stopsPrinting()) {
                fields.insert(p.field);
                if (!p.element.isEmpty())
                    elements.insert(p.element);
            }
        if (fields.empty())
            continue;
        bool marked = false;
        for (report::Item& item : band.items) {
            auto* t = std::get_if<report::TextItem>(&item);
            if (!t)
                continue;
            const report::Element* e = definition.findElement(t->elementName);
            // A text item is marked when its element was named by a problem, or when its element
            // prints one of the problem fields.
            if (elements.count(t->elementName) || (e && fields.count(report::elementField(*e)))) {
                t->error = true;
                marked = true;
            }
        }
        // When no text item matched, every text item of the band is marked, so the check still
        // shows its problem.
        if (!marked)
            for (report::Item& item : band.items)
                if (auto* t = std::get_if<report::TextItem>(&item))
                    t->error = true;
    }
}

Answer beforeOutput(const std::vector<report::CheckProblem>& problems, bool print)
{
    Answer answer;
    // The first MICR problem ends the loop, and its message alone is returned, whatever else is on
    // the list.
    for (const report::CheckProblem& p : problems)
        if (p.kind == report::CheckProblem::Kind::Micr) {
            answer.decision = Decision::Refuse;
            answer.message = QStringLiteral("Nothing was sent: %1.\n\nA bank could not read this MICR line. "
                                            "Correct the routing or account number first.")
                                 .arg(p.describe());
            return answer;
        }
    std::vector<report::CheckProblem> stopping;
    std::copy_if(problems.begin(), problems.end(), std::back_inserter(stopping),
                 [](const report::CheckProblem& p) { return p.stopsPrinting(); });
    if (stopping.empty())
        return answer;
    answer.decision = Decision::Ask;
    // At most 12 stopping problems are listed; `print` picks the verb, e.g. three problems when
    // printing end with "Print them anyway?".
    answer.message = QStringLiteral("%1 problem(s) on these checks; a bank could refuse them:\n%2\n\n%3 them anyway?")
                         .arg(stopping.size())
                         .arg(report::describeCheckProblems(stopping, 12),
                              print ? QStringLiteral("Print") : QStringLiteral("Export"));
    return answer;
}

} // namespace printing::PrintProblems
