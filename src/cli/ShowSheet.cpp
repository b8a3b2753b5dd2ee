/*
 * Prints one year of a calculated forecast as a text table. ShowSheet builds the plan of rows and
 * evaluates it, then describes the columns as headings paired with functions that turn a row's
 * values into text. It passes over the rows twice: first to compute the cell texts and widen the
 * columns to fit, then to write them. Plan rows, values and cell lists share one index and must
 * stay parallel. Nothing reaches the stream before the first pass ends, so a selector the model
 * refuses leaves no partial output.
 */
#include "cli/ShowSheet.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/PERT.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

namespace Cli {

const char* const kShowHelp =
    "Usage: quorvel-cli show FILE [--view V] [--scenario S] [--company C] [--year Y]\n"
    "       [--edition adv|std|bas]\n"
    "Calculates the forecast and prints the sheet of one year as the edition shows it:\n"
    "sections, rows, totals and derived lines in sheet order, amounts formatted as on the\n"
    "sheet, an empty line where the sheet leaves a blank row. Advanced (default): the Actual,\n"
    "Expected and Variance columns the year shows for each month, then the totals and\n"
    "percentages. Standard and Basic: the expected amount of each calendar month, the total\n"
    "and the percentage. Rows the sheet does not show are not printed: hidden rows, sections\n"
    "without rows, and the rows of a section or item collapsed on the Advanced sheet, whose\n"
    "heading and total are printed (the total still counts the rows it hides). Captions of\n"
    "rows with amounts are cut to 36 characters; every other column is 15 characters wide, or\n"
    "as wide as its widest figure and a space. Selectors as for values.\n";

namespace {

using Database::Money;

// Width of the caption column. Only rows with amounts are cut to it; a heading or note row is
// printed in full.
constexpr size_t kDescription = 36;
constexpr size_t kColumn = 15;

// Brings text to exactly width, with the blanks on the left when right is true, and cuts text that
// is too long: at width 5, "ab" becomes "   ab" or "ab   ", and "abcdefg" becomes "abcde".
std::string Pad(const std::string& text, size_t width, bool right) {
    if (text.size() >= width) return text.substr(0, width);
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

// A column: its heading and what a row's values put in it.
struct Column {
    std::string heading;
    // Called long after the loop step that made it, so it has to capture its kind and month by
    // value.
    std::function<std::string(const Sheet::RowValues&)> cell;
};

}  // namespace

void ShowSheet(const Database::CPERT& root, const ShowSelectors& selectors,
               Database::Edition edition, std::ostream& out) {
    const auto& company = root.GetCompany(selectors.view, selectors.scenario, selectors.company);
    const auto& year = company.GetYear(selectors.year);
    Sheet::Options options;
    options.edition = edition;
    options.taxMode = root.GetTaxMode(selectors.view);
    const Sheet::Plan plan = Sheet::BuildPlan(company, selectors.year, options);
    const auto values = Sheet::Evaluate(plan);

    const bool advanced = edition == Database::Edition::Advanced;
    const auto& display = year.display;
    // Advanced takes brackets and cents from the year's own display settings, the other editions
    // from the forecast as a whole.
    const bool brackets = advanced ? display.brackets : root.GetBrackets() != 0;
    const bool cents = advanced ? display.cents : root.GetCents() != 0;
    const auto format = [=](Money value) { return Database::FormatAmount(value, brackets, cents); };
    // Makes the cell function of one total column. A row without a total of that kind gets an
    // empty cell, not a zero.
    const auto total = [=](int kind) {
        return [=](const Sheet::RowValues& v) {
            return v.hasTotal[kind] ? format(v.totals[kind]) : std::string();
        };
    };
    const auto percentage = [=](int kind) {
        return [=](const Sheet::RowValues& v) {
            return v.hasPercent[kind] ? format(v.percents[kind]) : std::string();
        };
    };
    std::vector<Column> columns;
    if (advanced) {
        const char* kinds[3] = {"Act", "Exp", "Var"};
        for (int k = 0; k < year.months; ++k) {
            // k is a position within the year and m the calendar month; the shown flags and the
            // row values are both indexed by m. In a year that starts in April, k = 0 gives m = 3.
            // The heading is dated from k, because a year running past December has months of two
            // calendar years.
            const auto m = static_cast<size_t>(year.CalendarMonth(k));
            const auto date = company.DateOf(selectors.year, k);
            const bool shown[3] = {display.actualShown[m], display.expectedShown[m],
                                   display.varianceShown[m]};
            for (int kind = 0; kind < 3; ++kind) {
                if (!shown[kind]) continue;
                char heading[32];
                std::snprintf(heading, sizeof heading, "%s %02d %s",
                              Database::kMonthAbbreviations[static_cast<size_t>(date.month)].data(),
                              date.year % 100, kinds[kind]);
                columns.push_back({heading, [=](const Sheet::RowValues& v) {
                                       return format(v.months[kind][m]);
                                   }});
            }
        }
        const bool totals[3] = {display.actualTotal, display.expectedTotal, display.varianceTotal};
        const bool percents[3] = {display.actualPercentage, display.expectedPercentage,
                                  display.variancePercentage};
        for (int kind = 0; kind < 3; ++kind) {
            if (totals[kind]) columns.push_back({std::string("Total ") + kinds[kind], total(kind)});
        }
        for (int kind = 0; kind < 3; ++kind) {
            if (percents[kind])
                columns.push_back({std::string("% ") + kinds[kind], percentage(kind)});
        }
    } else {
        // A month outside a short year has its column but no amounts, as on the sheet.
        for (size_t m = 0; m < 12; ++m) {
            const bool inYear = year.ContainsMonth(static_cast<int>(m));
            columns.push_back(
                {std::string(Database::kMonthAbbreviations[m]), [=](const Sheet::RowValues& v) {
                     return inYear ? format(v.months[Sheet::kExpected][m]) : std::string();
                 }});
        }
        columns.push_back({"Total", total(Sheet::kExpected)});
        if (root.GetPercentageColumn() != 0) columns.push_back({"%", percentage(Sheet::kExpected)});
    }

    // The cells of every printed row first: a column is as wide as its widest text and a space
    // (at least kColumn), so that no figure is cut and neighbours never touch.
    const auto hasCells = [](const Sheet::Row& row) {
        // Headings and notes carry text only. Their cell lists stay empty, so the printing loop
        // must apply this same test before it indexes them.
        return row.kind != Sheet::RowKind::Heading && row.kind != Sheet::RowKind::Note;
    };
    std::vector<size_t> widths(columns.size(), kColumn);
    std::vector<std::vector<std::string>> cells(plan.rows.size());
    for (size_t c = 0; c < columns.size(); ++c)
        widths[c] = std::max(widths[c], columns[c].heading.size() + 1);
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const auto& row = plan.rows[i];
        if (!row.Shown() || !hasCells(row)) continue;
        for (size_t c = 0; c < columns.size(); ++c) {
            cells[i].push_back(columns[c].cell(values[i]));
            // The extra one keeps a blank in front of the figure and stops Pad from cutting it: a
            // figure of 20 characters widens its column to 21, one of 9 leaves it at 15.
            widths[c] = std::max(widths[c], cells[i].back().size() + 1);
        }
    }

    out << Pad("Description", kDescription, false);
    for (size_t c = 0; c < columns.size(); ++c)
        out << Pad(columns[c].heading, widths[c], true);
    out << "\n";
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const auto& row = plan.rows[i];
        if (!row.Shown()) continue;
        if (row.spaceBefore) out << "\n";
        std::string line = plan.Text(row);
        if (hasCells(row)) {
            line = Pad(line, kDescription, false);
            for (size_t c = 0; c < columns.size(); ++c)
                line += Pad(cells[i][c], widths[c], true);
        }
        // Empty last cells leave trailing blanks. If the line is all blanks, find_last_not_of
        // returns npos, which plus 1 wraps to 0, and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << "\n";
        if (row.spaceAfter) out << "\n";
    }
}

}  // namespace Cli
