/*
 * Prints one calculated year of a forecast as CSV, for use by other programs. Run resolves the
 * selectors to a company and a year, and Print walks the rows of that year by type and position.
 * FieldsOf turns each row into a list of named month arrays, so Print needs no knowledge of the
 * row types, and Csv quotes the row names. A last line carries the income base.
 */
#include <cstdio>
#include <ostream>
#include <utility>

#include "cli/ForecastCommand.h"
#include "model/Items.h"

namespace Cli {
namespace {

using Field = std::pair<const char*, const Item::Months<Database::Money>*>;

// Quotes a text only when it holds a comma, a quote or a line break, and doubles the quotes
// inside. Rent stays as it is, while Rent, "old" becomes "Rent, ""old""".
std::string Csv(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The month arrays a row holds, by their field names.
std::vector<Field> FieldsOf(const Item::CBaseItem& row) {
    using namespace Item;
    // Each As gives null for a row of another type, so the first match decides the list. The
    // pointers lead into the row itself, so the list must not outlive it.
    if (const auto* i = As<CItem>(&row))
        return {{"expected", &i->expected}, {"actual", &i->actual}};
    if (const auto* t = As<CTaxSum>(&row)) {
        return {{"sales_expected", &t->expectedTaxOnSales},
                {"sales_actual", &t->actualTaxOnSales},
                {"expenses_expected", &t->expectedTaxOnExpenses},
                {"expenses_actual", &t->actualTaxOnExpenses},
                {"payments_expected", &t->expectedPayments},
                {"payments_actual", &t->actualPayments},
                {"refunds_expected", &t->expectedRefunds},
                {"refunds_actual", &t->actualRefunds},
                {"adjustments_expected", &t->expectedAdjustments},
                {"adjustments_actual", &t->actualAdjustments}};
    }
    if (const auto* b = As<CBank>(&row)) {
        return {{"balance_expected", &b->expectedBalance},
                {"balance_actual", &b->actualBalance},
                {"credit_interest_expected", &b->expectedCreditInterest},
                {"credit_interest_actual", &b->actualCreditInterest},
                {"overdraft_interest_expected", &b->expectedOverdraftInterest},
                {"overdraft_interest_actual", &b->actualOverdraftInterest},
                {"adjustments_expected", &b->expectedAdjustments},
                {"adjustments_actual", &b->actualAdjustments}};
    }
    if (const auto* l = As<CLoan>(&row)) {
        return {{"balance_expected", &l->expectedBalance},
                {"balance_actual", &l->actualBalance},
                {"advances_expected", &l->expectedAdvances},
                {"advances_actual", &l->actualAdvances},
                {"interest_expected", &l->expectedInterest},
                {"interest_actual", &l->actualInterest},
                {"interest_paid_expected", &l->expectedInterestPaid},
                {"interest_paid_actual", &l->actualInterestPaid},
                {"principal_paid_expected", &l->expectedPrincipalPaid},
                {"principal_paid_actual", &l->actualPrincipalPaid},
                {"payments_expected", &l->expectedPayments},
                {"payments_actual", &l->actualPayments},
                {"adjustments_expected", &l->expectedAdjustments},
                {"adjustments_actual", &l->actualAdjustments}};
    }
    // A row of another type has no month arrays to show. Print then writes no line for it, but its
    // position still counts, so the item numbers in the output can have gaps.
    return {};
}

class ValuesCommand final : public ForecastCommand {
  public:
    ValuesCommand()
        : ForecastCommand(
              {"values",
               R"(  values FILE [--view V] [--scenario S] [--company C] [--year Y]
                     calculate and print one year's figures as CSV (cents)
)",
               R"(Usage: quorvel-cli values FILE [--view V] [--scenario S] [--company C] [--year Y]
Calculates the forecast and prints one year as CSV: type,item,name,field, then one
column per month of the year, amounts in cents. Defaults: view 0, scenario -1 (the
combined scenario), company -1 (the consolidated company), year 0. The last line
-1,-1,,income_base carries the expected and the actual income base.
)",
               {"view", "scenario", "company", "year"},
               {}}) {}

    int Run(const Context& c) const override {
        if (c.args.positional.size() != 1) return Usage(c, "give one forecast file");
        Selection selection;
        if (int status = ReadSelectors(c, Name(), selection)) return status;
        return WithForecast(c, c.args.positional[0], [&](Forecast& f) -> int {
            // Must run before Print, which dereferences companyEntity and yearEntity of the
            // selection without testing them.
            if (!ResolveSelection(f.document.Calculated(), selection))
                return Usage(c, "no such view, scenario, company or year");
            if (int status = RefuseFiguresTooLarge(f.document.Root(), selection.view, c.err))
                return status;
            // Output starts only here, so a failed check above leaves no half-written table
            // behind.
            return Print(selection, c.out);
        });
    }

  private:
    static int Print(const Selection& selection, std::ostream& out) {
        const Database::CCompany& company = *selection.companyEntity;
        const Database::CYear& year = *selection.yearEntity;
        out << "type,item,name,field";
        for (int k = 0; k < year.months; ++k) {
            const auto date = company.DateOf(selection.year, k);
            // Room for a month's abbreviation, a space, two digits and the closing zero; snprintf
            // cuts off what would not fit. April 2027 gives "Apr 27", and %02d keeps the zero in
            // "Apr 05".
            char label[16];
            std::snprintf(label, sizeof label, "%s %02d",
                          Database::kMonthAbbreviations[static_cast<size_t>(date.month)].data(),
                          date.year % 100);
            out << "," << label;
        }
        out << "\n";
        for (int type = 0; type <= Item::Total; ++type) {
            const auto& rows = year.Items(type);
            for (int p = 0; p < rows.Count(); ++p) {
                const auto& row = rows.At(p);
                for (const auto& [field, values] : FieldsOf(row)) {
                    // Only the row name goes through Csv, since the user chooses it; the field
                    // names are the fixed words above and hold nothing that needs quoting.
                    out << type << "," << p << "," << Csv(row.GetName()) << "," << field;
                    // The columns follow the order of the year, but the arrays are indexed by
                    // calendar month. CalendarMonth translates: in a year that starts in April,
                    // column 0 reads April's entry. Indexing with k itself would put the amounts
                    // under the wrong headings.
                    for (int k = 0; k < year.months; ++k)
                        out << "," << (*values)[static_cast<size_t>(year.CalendarMonth(k))];
                    out << "\n";
                }
            }
        }
        // The two figures stand in the first two month columns, although they belong to the whole
        // year. In a 12-month year the loop then adds ten commas, which gives the line as many
        // columns as the heading.
        out << "-1,-1,,income_base," << year.expectedIncomeBase << "," << year.actualIncomeBase;
        for (int k = 2; k < year.months; ++k)
            out << ",";
        out << "\n";
        return Success;
    }
};

}  // namespace

std::unique_ptr<Command> MakeValuesCommand() {
    return std::make_unique<ValuesCommand>();
}

}  // namespace Cli
