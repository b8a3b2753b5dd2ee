/*
 * Builds small forecasts and checks how views, scenarios, companies and years are added, moved,
 * edited, hidden, removed and addressed. The levels nest in that order, and a change made through
 * the root is repeated in the parallel copies below it, so many tests look at several scenarios or
 * companies after one call. Index -1 names the combined scenario or the consolidated company,
 * which the counts leave out; user entities start at 0. Editing calls report 0 for success and 1
 * for failure, while lookups of something absent throw a ModelError.
 */
#include <gtest/gtest.h>

#include "ForecastFixture.h"

using Database::CPERT;
using Database::EntityAddress;
using Database::ModelError;
using Item::CItem;
using test::MakeForecast;
using test::RowOf;
using test::YearOf;

namespace {

// Marks a level that an address does not name. It has to differ from -1, which is a real index for
// the combined scenario and the consolidated company.
constexpr int kNo = EntityAddress::NoIndex;

// Turns a thrown ModelError into its message so that a test can compare it. Other exceptions pass
// through and fail the test. When nothing is thrown the result matches none of the expected
// messages, so a missing error is noticed too.
std::string ErrorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const ModelError& e) {
        return e.what();
    }
    return "";
}

TEST(HierarchyTest, NewForecastHasEveryCopyOfTheStructure) {
    auto root = MakeForecast();
    EXPECT_EQ(root->GetViewCount(), 1);
    EXPECT_EQ(root->GetScenarioCount(), 1);
    EXPECT_EQ(root->GetCompanyCount(), 1);
    EXPECT_EQ(root->GetYearCount(), 1);
    EXPECT_TRUE(root->GetView(0).IsHidden());
    EXPECT_TRUE(root->GetScenario(0, -1).IsHidden());
    EXPECT_EQ(root->GetScenario(0, -1).GetName(), "Consolidated");
    EXPECT_EQ(root->GetScenario(0, 0).GetName(), "Scenario 1");
    EXPECT_EQ(root->GetScenario(0, 0).weight, 1);
    EXPECT_FALSE(root->GetScenario(0, 0).IsHidden());
    // Both scenarios hold the consolidated company (hidden) and Company 1.
    for (int s : {-1, 0}) {
        auto& scenario = root->GetScenario(0, s);
        EXPECT_EQ(scenario.GetCompanyCount(), 1);
        EXPECT_TRUE(scenario.GetCompany(-1).IsHidden());
        EXPECT_EQ(scenario.GetCompany(0).GetName(), "Company 1");
        EXPECT_FALSE(scenario.GetCompany(0).IsHidden());
    }
    // Two scenarios (-1 and 0) with two companies each (-1 and 0) and one year per company make 4
    // years.
    int years = 0;
    test::ForEveryYear(*root, [&](Database::CYear& year) {
        ++years;
        EXPECT_EQ(year.year, 2000);
        EXPECT_EQ(year.startMonth, 3);
        EXPECT_EQ(year.months, 12);
        EXPECT_EQ(test::Names(year, Item::BankAC), "Bank A/C");
        EXPECT_EQ(year.GetItemCount(Item::Total), 18);
        // The caption ends in a space because tax names are appended to it, and a new forecast has
        // no tax items yet.
        EXPECT_EQ(year.GetItem(Item::Total, 12).GetName(), "Net Movement Before ");
    });
    EXPECT_EQ(years, 4);
}

// The document is built by hand from the top down, since each call adds below what already exists.
// The first scenario and the first company added take index -1, so one scenario gives a count of 0
// and two companies give a count of 1. Company and year counts are still answered, from the
// combined scenario.
TEST(HierarchyTest, CombinedScenarioAnswersWithoutUserScenarios) {
    CPERT root;
    root.AddView("V", -1);
    root.AddScenario("Consolidated", 0, 0);
    root.AddCompany("Consolidated", 1.0, 0);
    root.AddCompany("A", 1.0, 0);
    root.AddYear(2010, 3, 12, 0);
    EXPECT_EQ(root.GetScenario(0, -1).GetName(), "Consolidated");
    EXPECT_EQ(ErrorText([&] { root.GetScenario(0, 0); }), "Not Found");
    EXPECT_EQ(root.GetScenarioCount(), 0);
    EXPECT_EQ(root.GetCompanyCount(), 1);
    EXPECT_EQ(root.GetYearCount(), 1);
    EXPECT_EQ(ErrorText([&] { root.GetView(1); }), "Not Found");
}

// Counting must not throw when there is no view to look in. The tax mode of a view that does not
// exist falls back to 1.
TEST(HierarchyTest, CountsOfAnEmptyDocumentAreZero) {
    CPERT root;
    EXPECT_EQ(root.GetScenarioCount(), 0);
    EXPECT_EQ(root.GetCompanyCount(), 0);
    EXPECT_EQ(root.GetYearCount(), 0);
    EXPECT_EQ(root.GetItemCount(0), 0);
    EXPECT_EQ(root.GetTaxMode(3), 1);
}

// The last argument of AddScenario is a stored position: 0 is the combined scenario and 1 is user
// scenario 0. The two sources hold values in different months, 3 and 4, so each check shows which
// scenario was read and which kind of value was taken from it.
TEST(HierarchyTest, AddScenarioFromCombinedTakesActualsOnlyAndFromScenarioAlsoExpected) {
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    auto& combined = RowOf(*root, 0, -1, 0, 0, Item::Income, 0);
    combined.actual[3] = 500;
    combined.expected[3] = 700;
    auto& first = RowOf(*root, 0, 0, 0, 0, Item::Income, 0);
    first.actual[4] = 11;
    first.expected[4] = 22;
    first.percent[4] = 2500;
    first.mode[4] = 1;

    ASSERT_EQ(root->AddScenario("From combined", 2, 0), 0);
    const auto& a = RowOf(*root, 0, 1, 0, 0, Item::Income, 0);
    EXPECT_EQ(a.GetName(), "Sales");
    EXPECT_EQ(a.actual[3], 500);
    // Month 3 would be 700 if expected values came along from the combined scenario; month 4 would
    // be 22 if scenario 0 had been the source.
    EXPECT_EQ(a.expected[3], 0);
    EXPECT_EQ(a.expected[4], 0);
    EXPECT_EQ(a.percent[4], 0);
    EXPECT_EQ(a.mode[4], 0);
    EXPECT_EQ(root->GetScenario(0, 1).weight, 2);
    EXPECT_EQ(root->GetScenario(0, 1).GetName(), "From combined");
    // One user company: the new scenario's consolidated company is hidden.
    EXPECT_TRUE(root->GetScenario(0, 1).GetCompany(-1).IsHidden());

    ASSERT_EQ(root->AddScenario("From scenario 1", 1, 1), 0);
    const auto& b = RowOf(*root, 0, 2, 0, 0, Item::Income, 0);
    // The reference taken before both additions is still read here, so adding scenarios must leave
    // existing rows where they are in memory.
    EXPECT_EQ(b.actual, first.actual);
    EXPECT_EQ(b.expected, first.expected);
    EXPECT_EQ(b.percent[4], 2500);
    EXPECT_EQ(b.mode[4], 1);
    EXPECT_EQ(root->GetScenarioCount(), 3);
}

// Template position 0 gives a company with the same rows and row names but no amounts. Position 1
// also brings the expected values of company 0. Both scenarios receive the new companies, because
// a company has to exist at the same index in each of them.
TEST(HierarchyTest, AddCompanyFromTemplateNeverTakesActuals) {
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    auto& source = RowOf(*root, 0, 0, 0, 0, Item::Income, 0);
    source.expected[0] = 100;
    source.actual[0] = 50;
    ASSERT_EQ(root->AddCompany("Copy", 0.5, 1), 0);  // stored position 1 = company 0
    ASSERT_EQ(root->AddCompany("Blank", 1.0, 0), 0);
    for (int s : {-1, 0}) {
        auto& scenario = root->GetScenario(0, s);
        ASSERT_EQ(scenario.GetCompanyCount(), 3);
        EXPECT_EQ(scenario.GetCompany(1).weight, 0.5);
        EXPECT_EQ(scenario.GetCompany(1).GetName(), "Copy");
    }
    EXPECT_EQ(RowOf(*root, 0, 0, 1, 0, Item::Income, 0).expected[0], 100);
    EXPECT_EQ(RowOf(*root, 0, 0, 1, 0, Item::Income, 0).actual[0], 0);
    EXPECT_EQ(RowOf(*root, 0, 0, 2, 0, Item::Income, 0).expected[0], 0);
    EXPECT_EQ(RowOf(*root, 0, 0, 2, 0, Item::Income, 0).GetName(), "Sales");
}

// Unlike AddScenario and AddCompany, AddView takes a plain view index as its template, as there is
// no combined view to shift the positions. Actual values are copied along with expected ones, and
// so is the tax mode. An index without a view, such as 7, creates a view that has no scenarios at
// all.
TEST(HierarchyTest, AddViewCopiesEveryScenarioOfItsTemplate) {
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    RowOf(*root, 0, 0, 0, 0, Item::Income, 0).expected[5] = 1234;
    RowOf(*root, 0, 0, 0, 0, Item::Income, 0).actual[5] = 99;
    root->GetView(0).taxMode = 0;
    ASSERT_EQ(root->AddView("", 0), 0);
    ASSERT_EQ(root->AddView("Empty", 7), 0);
    // An empty name is stored as a single space.
    EXPECT_EQ(root->GetView(1).GetName(), " ");
    EXPECT_EQ(root->GetView(1).GetScenarioCount(), 1);
    EXPECT_TRUE(root->GetScenario(1, -1).IsHidden());
    EXPECT_EQ(root->GetScenario(1, 0).weight, 1);
    EXPECT_EQ(RowOf(*root, 1, 0, 0, 0, Item::Income, 0).expected[5], 1234);
    EXPECT_EQ(RowOf(*root, 1, 0, 0, 0, Item::Income, 0).actual[5], 99);
    EXPECT_EQ(root->GetTaxMode(1), 0);
    EXPECT_EQ(root->GetView(2).scenarios.Count(), 0);

    // From now on every structural change reaches the new view too.
    root->AddItem("Rent", Item::Expense);
    EXPECT_EQ(YearOf(*root, 1, -1, -1).GetItemCount(Item::Expense), 1);
}

// The second argument of a move is the position to go behind, counted before the move, and -1
// means the front. A,B,C becomes C,A,B by moving 2 behind -1, and A,B,C again by moving 0 behind
// 2.
TEST(HierarchyTest, MoveOperations) {
    CPERT root;
    for (const char* name : {"A", "B", "C"})
        root.AddView(name, -1);
    EXPECT_EQ(root.MoveView(2, -1), 0);  // behind -1: to the front
    EXPECT_EQ(root.GetView(0).GetName(), "C");
    EXPECT_EQ(root.MoveView(0, 2), 0);
    EXPECT_EQ(root.GetView(2).GetName(), "C");
    EXPECT_EQ(root.MoveView(5, 0), 1);

    auto forecast = MakeForecast();
    forecast->AddScenario("S2", 1, 1);
    forecast->AddScenario("S3", 1, 1);
    EXPECT_EQ(forecast->MoveScenario(2, -1), 0);  // first among the user scenarios
    EXPECT_EQ(forecast->GetScenario(0, 0).GetName(), "S3");
    EXPECT_EQ(forecast->GetScenario(0, -1).GetName(), "Consolidated");
    EXPECT_EQ(forecast->MoveScenario(0, 5), 1);   // both positions must exist
    EXPECT_EQ(forecast->MoveScenario(-1, 0), 1);  // the combined scenario stays first

    forecast->AddCompany("C2", 1.0, 1);
    EXPECT_EQ(forecast->MoveCompany(0, 1), 0);
    // The company order has to stay the same in the combined scenario and the three user
    // scenarios, since one index addresses the company in each of them.
    for (int s = -1; s < 3; ++s) {
        EXPECT_EQ(forecast->GetCompany(0, s, 0).GetName(), "C2");
        EXPECT_EQ(forecast->GetCompany(0, s, 1).GetName(), "Company 1");
    }
}

// An address that names just one level removes that entity from the parallel copies too. The view,
// the combined scenario and the consolidated company are made visible first; otherwise the later
// checks for hidden would pass without the removal doing anything.
TEST(HierarchyTest, RemovalThroughAnAddressHidesTheLastRemainingEntity) {
    auto root = MakeForecast();
    root->AddView("Second", 0);
    root->SetViewHidden(0, false);
    root->AddScenario("S2", 1, 1);
    root->SetScenarioHidden(-1, false);
    root->AddCompany("C2", 1.0, 1);
    root->SetCompanyHidden(-1, false);

    EntityAddress company;
    company.company = 1;
    root->RemoveEntity(company);
    EXPECT_EQ(root->GetCompanyCount(), 1);
    for (auto* scenario : root->CollectScenarios()) {
        EXPECT_TRUE(scenario->GetCompany(-1).IsHidden());
    }

    EntityAddress scenario;
    scenario.scenario = 0;
    root->RemoveEntity(scenario);
    EXPECT_EQ(root->GetScenarioCount(), 1);
    // S2 was scenario 1 and moves up to index 0. The second view was added before S2, so it holds
    // the same two scenarios and loses the same one.
    EXPECT_EQ(root->GetScenario(0, 0).GetName(), "S2");
    EXPECT_TRUE(root->GetScenario(0, -1).IsHidden());
    EXPECT_TRUE(root->GetScenario(1, -1).IsHidden());

    EntityAddress view;
    view.view = 0;
    root->RemoveEntity(view);
    EXPECT_EQ(root->GetViewCount(), 1);
    EXPECT_EQ(root->GetView(0).GetName(), "Second");
    EXPECT_TRUE(root->GetView(0).IsHidden());

    // A failing removal: the caption rows cannot be removed.
    EntityAddress caption;
    caption.type = Item::Total;
    caption.item = 0;
    EXPECT_EQ(ErrorText([&] { root->RemoveEntity(caption); }), "Remove failed");
    // A position that does not exist is removed without change.
    EntityAddress missingYear;
    missingYear.year = 9;
    EXPECT_NO_THROW(root->RemoveEntity(missingYear));
    EXPECT_EQ(root->GetYearCount(), 1);
}

// The arguments run view, scenario, company, year, row type, row and, optionally, graph. Addresses
// of objects are compared, so the lookup must return the stored entity and not an equal one.
TEST(HierarchyTest, AddressesResolveBelowTheCompany) {
    auto root = MakeForecast();
    root->AddYear(2001, 3, 12, 0);
    root->AddGraph("Graph", -1);
    root->AddItem("Sales", Item::Income);
    auto& company = root->GetCompany(0, 0, 0);
    EXPECT_EQ(&root->GetEntity(EntityAddress(0, kNo, kNo, kNo, kNo, kNo)), &root->GetView(0));
    EXPECT_EQ(&root->GetEntity(EntityAddress(0, -1, kNo, kNo, kNo, kNo)),
              &root->GetScenario(0, -1));
    EXPECT_EQ(&root->GetEntity(EntityAddress(0, 0, 0, kNo, kNo, kNo)), &company);
    EXPECT_EQ(&root->GetEntity(EntityAddress(0, 0, 0, 1, kNo, kNo)), &company.GetYear(1));
    // A graph without a year names the graph of year 0.
    EXPECT_EQ(&root->GetEntity(EntityAddress(0, 0, 0, kNo, kNo, kNo, 0)),
              &company.GetYear(0).GetGraph(0));
    EXPECT_EQ(&root->GetEntity(EntityAddress(0, 0, 0, 1, Item::Income, 0)),
              &company.GetYear(1).GetItem(Item::Income, 0));
    EXPECT_EQ(ErrorText([&] { root->GetEntity(EntityAddress(0, 0, 0, 1, Item::Income, 1)); }),
              "Not Found");
    // A row index without a row type names nothing, and neither does an address left at its
    // defaults; both are errors and do not fall back to a higher level.
    EXPECT_EQ(ErrorText([&] { root->GetEntity(EntityAddress(0, 0, 0, 1, kNo, 0)); }), "Not Found");
    EXPECT_EQ(ErrorText([&] { root->GetEntity(EntityAddress()); }), "Not Found");
}

TEST(HierarchyTest, RenameEditAndHiddenCounts) {
    auto root = MakeForecast();
    root->AddScenario("S2", 3, 1);
    root->AddCompany("C2", 1.0, 1);
    EXPECT_EQ(root->RenameView(0, ""), 0);
    EXPECT_EQ(root->GetView(0).GetName(), " ");
    EXPECT_EQ(root->RenameView(4, "x"), 1);
    // The last argument says whether the weight is applied. With false the 7 is ignored and the
    // weight stays 3 while the name changes.
    EXPECT_EQ(root->EditScenario(1, "Worst", 7, false), 0);
    EXPECT_EQ(root->GetScenario(0, 1).GetName(), "Worst");
    EXPECT_EQ(root->GetScenario(0, 1).weight, 3);
    EXPECT_EQ(root->EditScenario(1, "Worst", 7, true), 0);
    EXPECT_EQ(root->GetScenario(0, 1).weight, 7);
    // A company edited in one scenario only.
    EXPECT_EQ(root->GetScenario(0, 1).EditCompany(1, "C2b", 0.25, true), 0);
    EXPECT_EQ(root->GetCompany(0, 1, 1).weight, 0.25);
    EXPECT_EQ(root->GetCompany(0, 0, 1).weight, 1.0);
    EXPECT_EQ(root->GetCompany(0, 0, 1).GetName(), "C2");

    // The sole view of a new forecast is hidden from the start, so this count begins at 1.
    EXPECT_EQ(root->GetHiddenViewCount(), 1);
    EXPECT_EQ(root->GetHiddenScenarioCount(0), 0);  // the combined scenario is not counted
    root->SetScenarioHidden(1, true);
    EXPECT_EQ(root->GetHiddenScenarioCount(0), 1);
    root->SetCompanyHidden(1, true);
    EXPECT_EQ(root->GetHiddenCompanyCount(0, 0), 1);
    root->SetYearHidden(0, true);
    EXPECT_EQ(root->GetHiddenYearCount(0, 0, 0), 1);
    root->AddGraph("G", -1);
    root->SetGraphHidden(0, true);
    EXPECT_EQ(root->GetHiddenGraphCount(0, -1, -1, 0), 1);
    // A scenario that does not exist counts as 0 hidden graphs and does not throw.
    EXPECT_EQ(root->GetHiddenGraphCount(0, 9, -1, 0), 0);
}

TEST(HierarchyTest, FailedAddIsRemovedFromTheCopiesAlreadyDone) {
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    // Corrupt the last company visited: an Income row of another class makes its year copy fail.
    auto& year = YearOf(*root, 0, 0, 0);
    // The row is replaced in place, so the Income list still has one row but of a class that
    // cannot be copied into a CItem. The companies handled earlier have received their new year by
    // the time the last one fails, and those years must be taken out again to leave each company
    // with one.
    year.Items(Item::Income).Take(0);
    year.Items(Item::Income).Append(std::make_unique<Item::CLoan>());
    EXPECT_EQ(root->AddYear(2001, 3, 12, 1), 1);
    for (auto* company : root->CollectCompanies())
        EXPECT_EQ(company->GetYearCount(), 1);
}

}  // namespace
