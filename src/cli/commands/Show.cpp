#include <cstdio>
#include <functional>
#include <ostream>

#include "cli/Command.h"
#include "display/SheetRows.h"
#include "model/PERT.h"

namespace Cli {
namespace {

using Database::kMonthAbbreviations;
using Database::Money;

std::string Pad(const std::string& text, size_t width, bool right) {
    if (text.size() >= width) return text.substr(0, width);
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

// Prints the sheet of the selected year as the edition shows it.
int PrintSheet(const Database::CPERT& root, const Selection& selection, Database::Edition edition,
               std::ostream& out) {
    const Database::CCompany* company = selection.companyEntity;
    const Database::CYear* year = selection.yearEntity;
    const auto rows =
        Display::BuildSheetRows(*company, selection.year, edition, root.GetTaxMode(selection.view));
    const bool advanced = edition == Database::Edition::Advanced;
    const auto& display = year->display;
    const bool brackets = advanced ? display.brackets : root.GetBrackets() != 0;
    const bool cents = advanced ? display.cents : root.GetCents() != 0;
    const auto format = [&](Money value) { return Database::FormatAmount(value, brackets, cents); };
    constexpr size_t kDescription = 36;
    constexpr size_t kColumn = 15;

    // A column: its heading and how a row fills it.
    struct Column {
        std::string heading;
        std::function<std::string(const Display::SheetRow&)> cell;
    };
    std::vector<Column> columns;
    const auto percentage = [&](const Display::SheetRow& row, int kind) -> std::string {
        if (!row.percentages) return "";
        const auto share = [&](bool actual) {
            const auto total = Display::RowTotal(row, *year, actual);
            return total ? Database::Percentage(
                               *total, actual ? year->actualIncomeBase : year->expectedIncomeBase)
                         : std::nullopt;
        };
        if (kind == 2) {
            const auto actual = share(true);
            const auto expected = share(false);
            if (!actual && !expected) return "";
            return format(actual.value_or(0) - expected.value_or(0));
        }
        const auto value = share(kind == 0);
        return value ? format(*value) : "";
    };
    if (advanced) {
        const char* kinds[3] = {"Act", "Exp", "Var"};
        for (int k = 0; k < year->months; ++k) {
            const int m = year->CalendarMonth(k);
            const auto date = company->DateOf(selection.year, k);
            const bool shown[3] = {display.actualShown[m], display.expectedShown[m],
                                   display.varianceShown[m]};
            for (int kind = 0; kind < 3; ++kind) {
                if (!shown[kind]) continue;
                char heading[32];
                std::snprintf(heading, sizeof heading, "%s %02d %s",
                              kMonthAbbreviations[static_cast<size_t>(date.month)].data(),
                              date.year % 100, kinds[kind]);
                columns.push_back({heading, [=](const Display::SheetRow& row) -> std::string {
                                       if (row.kind == Display::RowKind::Heading ||
                                           row.kind == Display::RowKind::Blank) {
                                           return "";
                                       }
                                       const auto mm = static_cast<size_t>(m);
                                       const Money value = kind == 0 ? row.actual[mm]
                                                           : kind == 1
                                                               ? row.expected[mm]
                                                               : row.actual[mm] - row.expected[mm];
                                       return format(value);
                                   }});
            }
        }
        const bool totals[3] = {display.actualTotal, display.expectedTotal, display.varianceTotal};
        const bool percents[3] = {display.actualPercentage, display.expectedPercentage,
                                  display.variancePercentage};
        for (int kind = 0; kind < 3; ++kind) {
            if (!totals[kind]) continue;
            columns.push_back({std::string("Total ") + kinds[kind],
                               [=](const Display::SheetRow& row) -> std::string {
                                   const auto actual = Display::RowTotal(row, *year, true);
                                   const auto expected = Display::RowTotal(row, *year, false);
                                   if (!actual || row.kind == Display::RowKind::Heading) return "";
                                   return format(kind == 0   ? *actual
                                                 : kind == 1 ? *expected
                                                             : *actual - *expected);
                               }});
        }
        for (int kind = 0; kind < 3; ++kind) {
            if (!percents[kind]) continue;
            columns.push_back({std::string("% ") + kinds[kind], [=](const Display::SheetRow& row) {
                                   return percentage(row, kind == 0 ? 0 : kind == 1 ? 1 : 2);
                               }});
        }
    } else {
        for (int m = 0; m < 12; ++m) {
            columns.push_back({std::string(kMonthAbbreviations[static_cast<size_t>(m)]),
                               [=](const Display::SheetRow& row) -> std::string {
                                   if (row.kind == Display::RowKind::Heading ||
                                       row.kind == Display::RowKind::Blank) {
                                       return "";
                                   }
                                   return format(row.expected[static_cast<size_t>(m)]);
                               }});
        }
        columns.push_back({"Total", [=](const Display::SheetRow& row) -> std::string {
                               const auto total = Display::RowTotal(row, *year, false);
                               return total && row.kind != Display::RowKind::Heading
                                          ? format(*total)
                                          : "";
                           }});
        if (root.GetPercentageColumn() != 0) {
            columns.push_back(
                {"%", [=](const Display::SheetRow& row) { return percentage(row, 1); }});
        }
    }
    out << Pad("Description", kDescription, false);
    for (const auto& column : columns)
        out << Pad(column.heading, kColumn, true);
    out << "\n";
    for (const auto& row : rows) {
        std::string line = Pad(row.caption, kDescription, false);
        for (const auto& column : columns)
            line += Pad(column.cell(row), kColumn, true);
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << "\n";
    }
    return Success;
}

class ShowCommand final : public Command {
  public:
    ShowCommand()
        : Command(
              {"show",
               R"(  show FILE [--view V] [--scenario S] [--company C] [--year Y] [--edition adv|std|bas]
                     print the calculated sheet of one year
)",
               R"(Usage: quorvel-cli show FILE [--view V] [--scenario S] [--company C] [--year Y]
       [--edition adv|std|bas]
Calculates the forecast and prints the sheet of one year as the edition shows it:
sections, rows, totals and derived lines in sheet order, amounts formatted as on the
sheet. Advanced (default): the Actual, Expected and Variance columns the year shows for
each month, then the totals and percentages. Standard and Basic: the expected amount of
each calendar month, the total and the percentage. Selectors as for values.
)",
               {"view", "scenario", "company", "year", "edition"},
               {}}) {}

    int Run(const Context& c) const override {
        if (c.args.positional.size() != 1) return Usage(c, "give one forecast file");
        auto edition = Database::Edition::Advanced;
        if (const std::string* text = c.args.Get("edition")) {
            const auto parsed = ParseEdition(*text);
            if (!parsed) return Usage(c, "editions are adv, std and bas");
            edition = *parsed;
        }
        Selection selection;
        if (int status = ReadSelectors(c, Name(), selection)) return status;
        Doc::Document document(edition, {}, &c.clock);
        if (int status = OpenForecast(document, c.args.positional[0], c.err)) return status;
        const Database::CPERT& root = document.Calculated();
        if (!ResolveSelection(root, selection))
            return Usage(c, "no such view, scenario, company or year");
        return PrintSheet(root, selection, edition, c.out);
    }
};

}  // namespace

std::unique_ptr<Command> MakeShowCommand() {
    return std::make_unique<ShowCommand>();
}

}  // namespace Cli
