/*
 * Walks a whole tree from the root and reports the first place where its counts or references do
 * not fit together. The first view, scenario, company and year supply the expected counts, and
 * every copy, the first included, is then compared with them. The walk keeps a stack of the parts
 * it is inside, which becomes the location in the reported problem. Checks run from the outside
 * in, and a count is confirmed before anything is indexed by it. Nothing in the tree is changed.
 */
#include "model/Shape.h"

#include <array>
#include <utility>
#include <vector>

namespace Database {

namespace {

// Both bounds are themselves accepted as year numbers.
constexpr int kMinYearNumber = 1;
constexpr int kMaxYearNumber = 9999;

const char* PartName(ShapePart part) {
    switch (part) {
        case ShapePart::View:
            return "view";
        case ShapePart::Scenario:
            return "scenario";
        case ShapePart::Company:
            return "company";
        case ShapePart::TaxSetup:
            return "tax setup";
        case ShapePart::TaxRate:
            return "rate";
        case ShapePart::Year:
            return "year";
        case ShapePart::Graph:
            return "graph";
        case ShapePart::RowList:
            return "rows of type";
        case ShapePart::Row:
            return "row";
        case ShapePart::TaxSlot:
            return "tax slot";
        case ShapePart::NoteEntry:
            return "note entry";
        // Leaves the switch for the return at the end, so that every path through the function
        // returns a name.
        case ShapePart::Matching:
            break;
    }
    return "matching";
}

// Puts the number before the fitting word form: "1 row", but "0 rows" and "2 rows".
std::string Count(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The numbers every copy must share, taken from the first one met.
struct CompanyShape {
    int years = 0;
    // One entry per tax setup in stored order, so the size doubles as the number of setups.
    std::vector<int> ratesPerSetup;
};
struct YearShape {
    // Indexed by item type.
    std::array<int, Item::kTypeCount> rows{};
    int graphs = 0;
};

YearShape ShapeOf(const CYear& year) {
    YearShape shape;
    for (int type = 0; type < Item::kTypeCount; ++type)
        shape.rows[static_cast<size_t>(type)] = year.GetItemCount(type);
    shape.graphs = year.GetGraphCount();
    return shape;
}

CompanyShape ShapeOf(const CCompany& company) {
    CompanyShape shape;
    shape.years = company.GetYearCount();
    for (const auto& setup : company.taxSetups)
        shape.ratesPerSetup.push_back(setup->rates.Count());
    return shape;
}

class ShapeCheck {
  public:
    explicit ShapeCheck(const CPERT& root) : root_(root) {}

    std::optional<ShapeProblem> Run() {
        // Has to come first, because the reference numbers below are read from view 0. The path is
        // still empty here, so the problem is described without a location.
        if (root_.views.Empty()) return Fail("no view");
        // The first view, its first scenario and that scenario's first company and year give the
        // numbers every other copy must have.
        const auto& firstView = root_.views.At(0);
        scenarios_ = firstView.scenarios.Count();
        // Find is used with a null test because the tree is still unchecked here. If the first
        // scenario or company is missing, the expected numbers stay 0 and the walk below reports
        // the gap.
        if (const auto* scenario = firstView.scenarios.Find(0)) {
            companies_ = scenario->companies.Count();
            if (const auto* company = scenario->companies.Find(0)) {
                company_ = ShapeOf(*company);
                if (const auto* year = company->years.Find(0)) year_ = ShapeOf(*year);
            }
        }
        for (int v = 0; v < root_.views.Count(); ++v) {
            Enter(ShapePart::View, v);
            // A problem is returned without Leave. That is harmless, as the walk ends there and
            // Fail has already copied the path.
            if (auto problem = CheckView(root_.views.At(v))) return problem;
            Leave();
        }
        return std::nullopt;
    }

  private:
    std::optional<ShapeProblem> CheckView(const CTabView& view) {
        // Tested apart from the count: if the first view had no scenarios, the expected number
        // would be 0 and an equally empty view would match it.
        if (view.scenarios.Empty()) return Fail("no combined scenario (a view's first scenario)");
        if (view.scenarios.Count() != scenarios_) {
            return Fail(Count(view.scenarios.Count(), "scenario", "scenarios") +
                        " where view 0 has " + std::to_string(scenarios_));
        }
        for (int s = 0; s < view.scenarios.Count(); ++s) {
            Enter(ShapePart::Scenario, s);
            const auto& scenario = view.scenarios.At(s);
            // As with scenarios, an empty list would pass the comparison below if the first
            // scenario were empty too.
            if (scenario.companies.Empty())
                return Fail("no consolidated company (a scenario's first company)");
            if (scenario.companies.Count() != companies_) {
                return Fail(Count(scenario.companies.Count(), "company", "companies") +
                            " where the first scenario has " + std::to_string(companies_));
            }
            for (int c = 0; c < scenario.companies.Count(); ++c) {
                Enter(ShapePart::Company, c);
                if (auto problem = CheckCompany(scenario.companies.At(c))) return problem;
                Leave();
            }
            Leave();
        }
        return std::nullopt;
    }

    std::optional<ShapeProblem> CheckCompany(const CCompany& company) {
        const CompanyShape shape = ShapeOf(company);
        if (shape.years != company_.years) {
            return Fail(Count(shape.years, "year", "years") + " where the first company has " +
                        std::to_string(company_.years));
        }
        // The sizes must agree before the loop below may index both vectors with the same t.
        if (shape.ratesPerSetup.size() != company_.ratesPerSetup.size()) {
            return Fail(
                Count(static_cast<int>(shape.ratesPerSetup.size()), "tax setup", "tax setups") +
                " where the first company has " + std::to_string(company_.ratesPerSetup.size()));
        }
        for (size_t t = 0; t < shape.ratesPerSetup.size(); ++t) {
            if (shape.ratesPerSetup[t] != company_.ratesPerSetup[t]) {
                // The setup joins the path only once a mismatch is found, so the passing case
                // needs no matching Leave.
                Enter(ShapePart::TaxSetup, static_cast<int>(t));
                return Fail(Count(shape.ratesPerSetup[t], "rate", "rates") +
                            " where the first company's setup has " +
                            std::to_string(company_.ratesPerSetup[t]));
            }
        }
        // Years go before matchings: after this loop each year of the company is known to have the
        // row counts in year_, so testing a matching against year_ holds for all of them.
        for (int y = 0; y < company.years.Count(); ++y) {
            Enter(ShapePart::Year, y);
            if (auto problem = CheckYear(company, company.years.At(y))) return problem;
            Leave();
        }
        for (size_t m = 0; m < company.matchingList.matchings.size(); ++m) {
            const auto& matching = company.matchingList.matchings[m];
            // An ignored account has no target row, so its type and position are not looked at.
            if (matching.IsIgnored()) continue;
            // The type range is tested before the type is used as an index into year_.rows; keep
            // that order. With 5 rows of a type, positions 0 to 4 resolve and 5 does not.
            const bool resolves =
                matching.type >= Item::Income && matching.type <= Item::Loan &&
                matching.subRow >= 0 && matching.subRow <= 3 && matching.rowPosition >= 0 &&
                matching.rowPosition < year_.rows[static_cast<size_t>(matching.type)] &&
                !company.years.Empty();
            if (!resolves) {
                Enter(ShapePart::Matching, static_cast<int>(m));
                return Fail("matched to no row (type " + std::to_string(matching.type) +
                            ", position " + std::to_string(matching.rowPosition) + ", sub-row " +
                            std::to_string(matching.subRow) + ")");
            }
        }
        return std::nullopt;
    }

    std::optional<ShapeProblem> CheckYear(const CCompany& company, const CYear& year) {
        if (year.year < kMinYearNumber || year.year > kMaxYearNumber) {
            return Fail("year number " + std::to_string(year.year) + " outside " +
                        std::to_string(kMinYearNumber) + " to " + std::to_string(kMaxYearNumber));
        }
        const YearShape shape = ShapeOf(year);
        for (int type = 0; type < Item::kTypeCount; ++type) {
            const int rows = shape.rows[static_cast<size_t>(type)];
            // The first year is compared with itself here and passes, so this shows only that the
            // years agree, not that the counts are sufficient. The checks further down set the
            // absolute minimums.
            if (rows != year_.rows[static_cast<size_t>(type)]) {
                Enter(ShapePart::RowList, type);
                return Fail(Count(rows, "row", "rows") + " where the first year has " +
                            std::to_string(year_.rows[static_cast<size_t>(type)]));
            }
        }
        if (shape.graphs != year_.graphs) {
            return Fail(Count(shape.graphs, "graph", "graphs") + " where the first year has " +
                        std::to_string(year_.graphs));
        }
        // More caption rows than the constant are accepted, provided that every year has the same
        // number.
        if (shape.rows[Item::Total] < Item::kCaptionRowCount) {
            Enter(ShapePart::RowList, Item::Total);
            return Fail(Count(shape.rows[Item::Total], "caption row", "caption rows") +
                        ", a year has " + std::to_string(Item::kCaptionRowCount));
        }
        if (shape.rows[Item::BankAC] < 1) {
            Enter(ShapePart::RowList, Item::BankAC);
            return Fail("no bank row");
        }
        // Taken from the company that owns this year. CheckCompany has already matched its number
        // of setups to the first company's.
        const int setups = company.GetTaxSetupCount();
        if (shape.rows[Item::Tax] != setups) {
            Enter(ShapePart::RowList, Item::Tax);
            return Fail(Count(shape.rows[Item::Tax], "tax item", "tax items") + " for " +
                        Count(setups, "tax setup", "tax setups"));
        }
        // The rates of each setup, counted once for all the rows of the year.
        std::vector<int> rateCounts(static_cast<size_t>(setups));
        for (int t = 0; t < setups; ++t)
            rateCounts[static_cast<size_t>(t)] = company.GetTaxRateCount(t);
        // Relies on the item types from Income to CapitalPayment being consecutive; these are the
        // lists whose rows carry tax slots.
        for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
            const auto& rows = year.Items(type);
            for (int r = 0; r < rows.Count(); ++r) {
                const auto* item = Item::As<Item::CItem>(&rows.At(r));
                if (item == nullptr) continue;  // the reader gives every list its own class
                // Must hold before the loop below, which reads one slot for each setup.
                if (static_cast<int>(item->taxSlots.size()) != setups) {
                    Enter(ShapePart::RowList, type);
                    Enter(ShapePart::Row, r);
                    return Fail(
                        Count(static_cast<int>(item->taxSlots.size()), "tax slot", "tax slots") +
                        " for " + Count(setups, "tax setup", "tax setups"));
                }
                for (int t = 0; t < setups; ++t) {
                    const int slot = item->taxSlots[static_cast<size_t>(t)];
                    // A slot is either -1, which names no rate, or an index into the rates of the
                    // setup at the same position. With 3 rates, -1 to 2 pass, while 3 and -2 are
                    // reported.
                    if (slot != -1 && (slot < 0 || slot >= rateCounts[static_cast<size_t>(t)])) {
                        // Entered from the outside in, since Describe prints the steps in this
                        // order: list, row, then slot.
                        Enter(ShapePart::RowList, type);
                        Enter(ShapePart::Row, r);
                        Enter(ShapePart::TaxSlot, t);
                        return Fail("chooses rate " + std::to_string(slot) + " of " +
                                    Count(company.GetTaxRateCount(t), "rate", "rates"));
                    }
                }
            }
        }
        const auto& notes = year.Items(Item::Note);
        for (int n = 0; n < notes.Count(); ++n) {
            const auto* note = Item::As<Item::CNote>(&notes.At(n));
            if (note == nullptr) continue;
            for (size_t e = 0; e < note->entries.size(); ++e) {
                const auto& entry = note->entries[e];
                // An entry may point into any of the typed lists, unlike a matching, which is
                // limited to Income to Loan. Its position is held against this year's own list,
                // because notes belong to a year.
                if (entry.type < 0 || entry.type >= Item::kTypeCount || entry.position < 0 ||
                    entry.position >= year.GetItemCount(entry.type)) {
                    Enter(ShapePart::RowList, Item::Note);
                    Enter(ShapePart::Row, n);
                    Enter(ShapePart::NoteEntry, static_cast<int>(e));
                    return Fail("attached to no row (type " + std::to_string(entry.type) +
                                ", position " + std::to_string(entry.position) + ")");
                }
            }
        }
        return std::nullopt;
    }

    // Each Enter on a path that carries on needs its Leave, or later problems would be reported
    // under the wrong parts.
    void Enter(ShapePart part, int index) { where_.push_back({part, index}); }
    void Leave() { where_.pop_back(); }
    // Copies the current path, so every Enter for the faulty place has to come before this call.
    std::optional<ShapeProblem> Fail(std::string what) const {
        return ShapeProblem{where_, std::move(what)};
    }

    // Held by reference, so the tree must outlive the checker.
    const CPERT& root_;
    std::vector<ShapeStep> where_;
    // Run sets these expected numbers once, before the walk; the Check methods only read them.
    int scenarios_ = 0;
    int companies_ = 0;
    CompanyShape company_;
    YearShape year_;
};

}  // namespace

std::string ShapeProblem::Describe() const {
    std::string text;
    for (const auto& step : where) {
        if (!text.empty()) text += ", ";
        text += std::string(PartName(step.part)) + " " + std::to_string(step.index);
    }
    // A problem at the root has no steps and gives its text alone, such as "no view"; otherwise
    // the result reads like "view 0, scenario 1: ...".
    return text.empty() ? what : text + ": " + what;
}

std::optional<ShapeProblem> CheckShape(const CPERT& root) {
    // A new checker for each call starts with an empty path and zeroed numbers, so nothing carries
    // over from an earlier failed check.
    return ShapeCheck(root).Run();
}

}  // namespace Database
