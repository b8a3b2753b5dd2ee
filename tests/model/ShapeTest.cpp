/*
 * Checks that a forecast tree stays whole: sibling views, scenarios, companies and years must
 * agree in what they hold, down to rows, graphs, tax setups and tax slots. CheckShape yields a
 * problem or nothing, and Problem turns that into text the tests compare. Two tests run a list of
 * root operations on one forecast and check it after each step, so a step meets whatever the
 * earlier ones left. The other two start from valid forecasts and edit the tree directly, to show
 * which states are reported and which are accepted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DefinedStates.h"
#include "ForecastFixture.h"
#include "model/NewForecast.h"
#include "model/Shape.h"

namespace {

using Database::CheckShape;
using Database::CPERT;
using Database::Edition;
using test::MakeForecast;

// An empty string means the tree is whole, so a failed comparison prints the place and nature of
// the break.
std::string Problem(const CPERT& root) {
    const auto problem = CheckShape(root);
    return problem ? problem->Describe() : "";
}

// Every tree the root's operations build is whole, whatever they did before.
TEST(ShapeTest, TheOperationsKeepTheShape) {
    for (int region = 0; region <= 9; ++region) {
        for (auto edition : {Edition::Basic, Edition::Standard, Edition::Advanced}) {
            CPERT root;
            ASSERT_EQ(Database::NewForecast(root, region, edition, {2010, 5, 15}), 0);
            EXPECT_EQ(Problem(root), "") << region;
        }
    }

    CPERT root;
    ASSERT_EQ(Database::NewForecast(root, Database::CanadaWest, Edition::Advanced, {2010, 5, 15}),
              0);
    // The steps share one root and run in list order, so positions depend on what came before:
    // rate L goes to setup 2, which is Levy behind the region's two setups, and moving setup 2 by
    // -1 puts it at 1 before setup 0 is removed. The year, company, scenario and view are removed
    // after a second one of each exists to remain behind.
    const std::vector<std::pair<const char*, std::function<int()>>> steps = {
        {"add rows",
         [&] {
             // The codes are joined with |, which unlike || evaluates all the calls, and a nonzero
             // code from one of them makes the step fail.
             return root.AddItem("Sales", Item::Income) | root.AddItem("Rent", Item::Expense) |
                    root.AddItem("Wages", Item::Expense) | root.AddItem("Mortgage", Item::Loan);
         }},
        {"choose rates", [&] { return root.EditItem(Item::Expense, 1, "", 1, 1, -1); }},
        {"notes",
         [&] {
             return root.AddItem("1", Item::Note) | root.AttachNote(0, Item::Expense, 1) |
                    root.AttachNote(0, Item::Loan, 0);
         }},
        {"matchings",
         [&] {
             // The list is written straight into each company. Its entries cover an expense row,
             // no target at all (-1, -1) and a loan with sub-row 2.
             for (auto* company : root.CollectCompanies()) {
                 company->matchingList.matchings = {{"6200", "Wages", Item::Expense, 1, 0},
                                                    {"9000", "", -1, -1, 0},
                                                    {"2500", "Mortgage", Item::Loan, 0, 2}};
             }
             return 0;
         }},
        {"graphs", [&] { return root.AddGraph("Cash", -1) | root.AddGraph("Loans", 0); }},
        {"second year", [&] { return root.AddYear(2012, 3, 12, 1); }},
        {"company", [&] { return root.AddCompany("Branch", 0.5, 1); }},
        {"scenario", [&] { return root.AddScenario("Bad year", 40, 1); }},
        {"view", [&] { return root.AddView("Board", 0); }},
        {"tax setup",
         [&] { return root.AddTaxSetup("Levy", 3, 3, 1, false) | root.AddTaxRate(2, "L"); }},
        {"move rows", [&] { return root.MoveItem(Item::Expense, 1, -1); }},
        {"change a row's type",
         [&] { return root.EditItem(Item::Expense, 0, "", -1, 0, Item::DirectCost); }},
        {"merge",
         [&] {
             // The type change above took one of Rent and Wages out of the expenses, so Rates is
             // added to give the merge a second row.
             return root.AddItem("Rates", Item::Expense) | root.MergeItems(Item::Expense, 1, 0);
         }},
        {"remove a rate", [&] { return root.RemoveTaxRate(1, 0); }},
        {"move a tax setup", [&] { return root.MoveTaxSetup(2, -1); }},
        {"remove a tax setup", [&] { return root.RemoveTaxSetup(0); }},
        {"remove the first year", [&] { return root.RemoveYear(0); }},
        {"remove a graph", [&] { return root.RemoveGraph(0); }},
        {"remove a note", [&] { return root.RemoveItem(Item::Note, 0); }},
        {"remove a company", [&] { return root.RemoveCompany(0); }},
        {"remove a scenario", [&] { return root.RemoveScenario(0); }},
        {"remove a view", [&] { return root.RemoveView(0); }},
    };
    // A failed step ends the test, because later positions count on it; a broken shape is recorded
    // and the remaining steps still run.
    for (const auto& [what, step] : steps) {
        ASSERT_EQ(step(), 0) << what;
        EXPECT_EQ(Problem(root), "") << what;
    }
}

// Each broken invariant is found and named by its place.
TEST(ShapeTest, EachBreakIsNamedWithItsPlace) {
    using Database::CPERT;
    struct Case {
        const char* what;
        std::function<void(CPERT&)> breakIt;
        std::string problem;
    };
    // Arguments count from -1, the combined scenario or consolidated company, while the messages
    // count from 0 in the lists themselves. So year(r, 0, -1, 0) is reported as scenario 0,
    // company 1.
    auto year = [](CPERT& root, int view, int scenario, int company) -> Database::CYear& {
        return test::YearOf(root, view, scenario, company);
    };
    const std::vector<Case> cases = {
        {"no view", [](CPERT& r) { r.views.Clear(); }, "no view"},
        {"no combined scenario", [](CPERT& r) { r.GetView(0).scenarios.Clear(); },
         "view 0: no combined scenario (a view's first scenario)"},
        {"no consolidated company", [](CPERT& r) { r.GetScenario(0, 0).companies.Clear(); },
         "view 0, scenario 1: no consolidated company (a scenario's first company)"},
        {"a view with a scenario fewer",
         [](CPERT& r) {
             // Board arrives with two scenarios like view 0, so removing list entry 1 leaves one
             // against two.
             r.AddView("Board", 0);
             r.GetView(1).scenarios.Remove(1);
         },
         "view 1: 1 scenario where view 0 has 2"},
        {"a scenario with a company fewer",
         [](CPERT& r) { r.GetScenario(0, 0).companies.Remove(1); },
         "view 0, scenario 1: 1 company where the first scenario has 2"},
        {"a company with a year fewer",
         [](CPERT& r) {
             // The extra year goes in first so that one year remains after the removal, giving 1
             // against 2.
             r.AddYear(2001, 3, 12, 1);
             r.GetCompany(0, 0, 0).years.Remove(1);
         },
         "view 0, scenario 1, company 1: 1 year where the first company has 2"},
        {"a year with a row fewer",
         [&](CPERT& r) {
             r.AddItem("Sales", Item::Income);
             year(r, 0, -1, 0).Items(Item::Income).Remove(0);
         },
         "view 0, scenario 0, company 1, year 0, rows of type 0: 0 rows where the first year has "
         "1"},
        {"a year with a graph fewer",
         [&](CPERT& r) {
             r.AddGraph("Cash", -1);
             year(r, 0, 0, -1).graphs.Remove(0);
         },
         "view 0, scenario 1, company 0, year 0: 0 graphs where the first year has 1"},
        {"two caption rows",
         [](CPERT& r) {
             // All companies are trimmed alike, so their row counts still agree with each other
             // and it is the rule of 18 captions that is broken, not the comparison with the first
             // year.
             for (auto* company : r.CollectCompanies()) {
                 auto& captions = company->GetYear(0).Items(Item::Total);
                 while (captions.Count() > 2)
                     captions.Remove(2);
             }
         },
         "view 0, scenario 0, company 0, year 0, rows of type 11: 2 caption rows, a year has 18"},
        {"a tax setup without its tax item",
         [](CPERT& r) {
             for (auto* company : r.CollectCompanies())
                 company->AddTaxSetup("GST", 3, 2, 1, false);
             for (auto* company : r.CollectCompanies())
                 company->GetYear(0).Items(Item::Tax).Clear();
         },
         "view 0, scenario 0, company 0, year 0, rows of type 7: 0 tax items for 1 tax setup"},
        {"a rate fewer",
         [](CPERT& r) {
             r.AddTaxSetup("GST", 3, 2, 1, false);
             r.AddTaxRate(0, "S");
             r.GetCompany(0, 0, 0).GetTaxSetup(0).rates.Clear();
         },
         "view 0, scenario 1, company 1, tax setup 0: 0 rates where the first company's setup "
         "has 1"},
        {"a tax slot too many",
         [](CPERT& r) {
             // The value -1 means no rate and is acceptable in itself; the break is the length,
             // one slot where no setup exists.
             r.AddItem("Sales", Item::Income);
             for (auto* company : r.CollectCompanies())
                 company->GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0).taxSlots = {-1};
         },
         "view 0, scenario 0, company 0, year 0, rows of type 0, row 0: 1 tax slot for 0 tax "
         "setups"},
        {"a year before year 1",
         [](CPERT& r) {
             for (auto* company : r.CollectCompanies())
                 company->GetYear(0).year = 0;
         },
         "view 0, scenario 0, company 0, year 0: year number 0 outside 1 to 9999"},
    };
    // Each case gets its own forecast, first shown to be whole, so the reported problem comes from
    // breakIt.
    for (const auto& c : cases) {
        auto root = MakeForecast();
        ASSERT_EQ(Problem(*root), "");
        c.breakIt(*root);
        EXPECT_EQ(Problem(*root), c.problem) << c.what;
    }
}

// The states the program handles where it meets them are whole trees: a slot naming a rate its
// setup does not have, a year without a bank row, a matching or a note entry pointing nowhere.
TEST(ShapeTest, StatesTheProgramHandlesAreWhole) {
    for (const auto& c : test::DefinedStateCases()) {
        auto root = test::MakeDefinedStateForecast(c.states);
        EXPECT_EQ(Problem(*root), "") << c.name;
    }
    // Slots beyond either end of the rates, and matchings of any type, position and sub-row.
    auto root = test::MakeDefinedStateForecast(test::kAllDefinedStates);
    // Shape concerns how many slots a row has, not what they hold, so -7 passes. Indexing slot 0
    // relies on the forecast having a tax setup and an income row.
    for (auto* company : root->CollectCompanies()) {
        company->matchingList.matchings.push_back({"1", "x", 77, -4, 9});
        for (const auto& year : company->years)
            year->GetItemAs<Item::CItem>(Item::Income, 0).taxSlots[0] = -7;
    }
    EXPECT_EQ(Problem(*root), "");
}

// The root's operations work on a forecast holding all four states and keep it whole.
TEST(ShapeTest, TheOperationsWorkOnTheStatesTheProgramHandles) {
    auto root = test::MakeDefinedStateForecast(test::kAllDefinedStates);
    // The tax setup is removed last, so that the steps above it run with tax slots in place.
    const std::vector<std::pair<const char*, std::function<int(CPERT&)>>> steps = {
        {"add rows", [](CPERT& r) { return r.AddItem("Rent", Item::Expense); }},
        {"move a row", [](CPERT& r) { return r.MoveItem(Item::Income, 1, -1); }},
        {"retype a row",
         [](CPERT& r) { return r.EditItem(Item::Income, 0, "", -1, 0, Item::OtherIncome); }},
        {"merge",
         [](CPERT& r) {
             return r.AddItem("Fees", Item::Income) | r.MergeItems(Item::Income, 1, 0);
         }},
        {"remove a row", [](CPERT& r) { return r.RemoveItem(Item::Expense, 0); }},
        {"add a year", [](CPERT& r) { return r.AddYear(2012, 3, 12, 1); }},
        {"shorten the last year", [](CPERT& r) { return r.SetLastYearMonths(6); }},
        {"remove the first year", [](CPERT& r) { return r.RemoveYear(0); }},
        {"add a company", [](CPERT& r) { return r.AddCompany("Branch", 0.5, 0); }},
        {"add a scenario", [](CPERT& r) { return r.AddScenario("Slow", 40, 0); }},
        {"add a view", [](CPERT& r) { return r.AddView("Board", 0); }},
        {"remove the tax setup", [](CPERT& r) { return r.RemoveTaxSetup(0); }},
    };
    // Unlike in the first test, a failed step does not stop the run. Calculate follows the shape
    // check and no figure is compared: it has to get through the tree, and the next step then
    // starts from a calculated one.
    for (const auto& [what, step] : steps) {
        EXPECT_EQ(step(*root), 0) << what;
        EXPECT_EQ(Problem(*root), "") << what;
        root->Calculate();
    }
}

}  // namespace
