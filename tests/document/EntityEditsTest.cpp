// The company, scenario and view edits and the rules of their dialogs' boxes and lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedClock.h"
#include "document/Document.h"
#include "document/EntityEdits.h"
#include "document/EntityForms.h"
#include "model/Items.h"

namespace {

using namespace Doc;
using Database::Edition;
using Database::Level;
// Stands for an index that an address leaves unset. It differs from -1, which is a real index in
// these tests: the consolidated scenario or company.
constexpr int kNo = EntityAddress::NoIndex;

// ---- boxes, names and lists ----

struct IntegerCase {
    const char* text;
    int min, max;
    // Empty when the box must refuse the text. In the table below, message is "" exactly when a
    // value is given, so each row checks both halves of the result.
    std::optional<int> value;
    const char* message;
};

TEST(EntityFormsTest, IntegerBoxesTakeWholeNumbersInTheirRange) {
    // The table separates two refusals. A whole number outside the range gets the message with the
    // bounds; text that is not a whole number gets the short one. The 20-digit row overflows an
    // int but is still a whole number, so it belongs to the first kind. "+-5" would slip through a
    // reader that drops a plus and then parses a signed number.
    const IntegerCase cases[] = {
        {"0", 1, 12, {}, "Enter an integer between 1 and 12."},
        {"13", 1, 12, {}, "Enter an integer between 1 and 12."},
        {"12", 1, 12, 12, ""},
        {" 7 ", 1, 12, 7, ""},
        {"+5", 1, 12, 5, ""},
        {"1949", 1950, 3000, {}, "Enter an integer between 1950 and 3000."},
        {"3001", 1950, 3000, {}, "Enter an integer between 1950 and 3000."},
        {"1950", 1950, 3000, 1950, ""},
        {"101", 0, 100, {}, "Enter an integer between 0 and 100."},
        {"0", 0, 100, 0, ""},
        {"13", -12, 12, {}, "Enter an integer between -12 and 12."},
        {"-12", -12, 12, -12, ""},
        {"-13", -12, 12, {}, "Enter an integer between -12 and 12."},
        {"99999999999999999999", 1, 12, {}, "Enter an integer between 1 and 12."},
        {"", 1, 12, {}, "Enter an integer."},
        {"abc", 1, 12, {}, "Enter an integer."},
        {"1.5", 1, 12, {}, "Enter an integer."},
        {"7x", 1, 12, {}, "Enter an integer."},
        {"+-5", -12, 12, {}, "Enter an integer."},
        {"-", -12, 12, {}, "Enter an integer."},
    };
    for (const IntegerCase& c : cases) {
        const BoxValue<int> read = ReadIntegerBox(c.text, c.min, c.max);
        EXPECT_EQ(read.value, c.value) << c.text;
        EXPECT_EQ(read.message, c.message) << c.text;
    }
}

TEST(EntityFormsTest, DecimalBoxesTakeFiniteNumbers) {
    EXPECT_EQ(ReadNumberBox("1.5").value, 1.5);
    EXPECT_EQ(ReadNumberBox(" 0.25 ").value, 0.25);
    EXPECT_EQ(ReadNumberBox("2").value, 2.0);
    EXPECT_EQ(ReadNumberBox("-1").value, -1.0);
    EXPECT_EQ(ReadNumberBox("1e2").value, 100.0);
    EXPECT_EQ(ReadNumberBox(".5").value, 0.5);
    // "nan" and "inf" are texts that the standard number parsers accept, and "1e999" exceeds the
    // range of a double, so finiteness has to be checked as well as syntax. "1,5" and "1.2.3"
    // start with a readable number: the whole text must be consumed, not just its beginning.
    for (const char* text : {"", "abc", "1,5", "nan", "inf", "1e999", "1.2.3", "."}) {
        const BoxValue<double> read = ReadNumberBox(text);
        EXPECT_FALSE(read.Ok()) << text;
        EXPECT_EQ(read.message, "Enter a number.") << text;
    }
    EXPECT_EQ(NumberBoxText(1.0), "1");
    EXPECT_EQ(NumberBoxText(0.75), "0.75");
    // One third has no finite decimal form, so the text must carry enough digits to give back the
    // identical double. With fewer digits, a value shown in a box and read again unchanged would
    // drift.
    EXPECT_EQ(ReadNumberBox(NumberBoxText(1.0 / 3.0)).value, 1.0 / 3.0);
}

TEST(EntityFormsTest, NamesAreTrimmedAndAnEmptyNameIsOneSpace) {
    // Blank and empty input both become a single space, so no stored name is empty. Trimming
    // covers tabs too but touches only the ends: the double space inside "North  Branch" stays.
    EXPECT_EQ(DialogName("   "), " ");
    EXPECT_EQ(DialogName(""), " ");
    EXPECT_EQ(DialogName("  Acme Ltd \t"), "Acme Ltd");
    EXPECT_EQ(DialogName("North  Branch"), "North  Branch");
}

// Gives each test a fresh document with one view, one scenario, one company and one year, holding
// a single income item.
class EntityEditsTest : public ::testing::Test {
  protected:
    // Declared before doc, which receives its address: members are constructed in this order and
    // destroyed in reverse, so the clock exists for the document's whole life.
    test::ItemClock clock;
    Document doc{Edition::Advanced, {}, &clock};
    Database::CPERT& Root() { return doc.Root(); }

    void SetUp() override {
        ASSERT_EQ(doc.NewDocument(Database::NewZealand), 0);
        // Written to the model directly instead of through doc.Apply, so the document still counts
        // as unmodified when a test begins. The weighting test relies on this when it expects
        // refused edits to leave the flag off.
        ASSERT_EQ(Root().AddItem("Sales", Item::Income), 0);
        auto& sales = Root().GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0);
        // The expected and actual amounts differ on purpose: after a copy, 70000 or 65000 or 0
        // shows which of the two came along.
        sales.expected[4] = 70000;
        sales.actual[4] = 65000;
    }
    static EntityAddress At(int view, int scenario, int company) {
        return EntityAddress(view, scenario, company, kNo, kNo, kNo);
    }
};

TEST_F(EntityEditsTest, CopyFromListsNameTheUserEntitiesOfTheFirstView) {
    ASSERT_EQ(Root().AddCompany("Branch", 1.0, 0), 0);
    ASSERT_EQ(Root().AddScenario("Worst case", 0, 0), 0);
    ASSERT_EQ(Root().AddView("Bank view", 0), 0);
    // The position in these lists is what the add edits take as their source. "Blank" occupies 0,
    // so company 0 is chosen with 1. The view list below has no "Blank", so there 0 means view 0
    // itself.
    EXPECT_EQ(CompanyCopyList(Root()), (std::vector<std::string>{"Blank", "Company 1", "Branch"}));
    EXPECT_EQ(ScenarioCopyList(Root()),
              (std::vector<std::string>{"Blank", "Scenario 1", "Worst case"}));
    EXPECT_EQ(ViewCopyList(Root()), (std::vector<std::string>{"Default", "Bank view"}));
    EXPECT_EQ(YearCopyList(Edition::Basic), (std::vector<std::string>{"Blank", "Prior Year"}));
    EXPECT_EQ(YearCopyList(Edition::Standard), YearCopyList(Edition::Basic));
    EXPECT_EQ(YearCopyList(Edition::Advanced),
              (std::vector<std::string>{"Blank", "Prior Year - Expected to Expected",
                                        "Prior Year - Actual to Expected"}));
}

// Currency weightings are 0 or between 0.000001 and 1000000 either way: beyond, the adds and
// edits are refused with the range and nothing changes (the dialogs' boxes say the same).
TEST_F(EntityEditsTest, CurrencyWeightingsOutOfRangeAreRefused) {
    auto& root = Root();
    const std::string range =
        "Enter a number between -1000000 and 1000000 (0, or at least 0.000001 either way).";
    // Each weight breaks a bound: two are too large, one of them by only 0.5, one is nonzero but
    // closer to zero than 0.000001, and one is below -1000000.
    for (const double weight : {1.2e29, 1000000.5, 0.0000001, -2e6}) {
        EditResult result = doc.Apply(AddCompany("Far", weight, 0));
        EXPECT_FALSE(result.ok) << weight;
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0].text, range);
        result = doc.Apply(EditCompany(0, "Far", weight, CompanyScope{}));
        EXPECT_FALSE(result.ok) << weight;
    }
    for (const char* text : {"1.2e29", "1000000.5", "0.0000001", "-2000000"})
        EXPECT_EQ(ReadWeightingBox(text).message, range) << text;
    EXPECT_EQ(ReadWeightingBox("0.000001").value, 0.000001);
    EXPECT_EQ(root.GetCompanyCount(), 1);
    EXPECT_EQ(root.GetCompany(0, 0, 0).weight, 1.0);
    // Must come before the accepted edits below, which mark the document.
    EXPECT_FALSE(doc.IsModified());
    // Zero, both ends of the positive range and a negative value: the bounds are inclusive.
    for (const double weight : {0.0, 0.000001, 1000000.0, -0.5}) {
        EXPECT_TRUE(doc.Apply(EditCompany(0, "Near", weight, CompanyScope{})).ok) << weight;
        EXPECT_EQ(root.GetCompany(0, 0, 0).weight, weight);
    }
}

TEST_F(EntityEditsTest, AddCompanyTrimsTheNameShowsTheConsolidatedCompanyAndSelectsIt) {
    auto& root = Root();
    // With a single company the consolidated one, index -1, is hidden. Adding a second must show
    // it, as the loop below checks.
    ASSERT_TRUE(root.GetCompany(0, 0, -1).IsHidden());
    const EditResult result = doc.Apply(AddCompany("   ", 2.5, 0));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(result.select, EntityAddress::Only(Level::Company, 1));
    for (auto* scenario : root.CollectScenarios()) {
        ASSERT_EQ(scenario->GetCompanyCount(), 2);
        EXPECT_EQ(scenario->GetCompany(1).GetName(), " ");
        EXPECT_EQ(scenario->GetCompany(1).weight, 2.5);
        EXPECT_FALSE(scenario->GetCompany(-1).IsHidden());
    }
    // "Blank" gives the rows without amounts; a company gives its expected amounts only.
    const auto& blank = root.GetCompany(0, 0, 1).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0);
    EXPECT_EQ(blank.GetName(), "Sales");
    EXPECT_EQ(blank.expected[4], 0);
    // Source 1 is the second list entry, company 0, which holds the amounts. The blank company
    // already took index 1, so the copy lands at 2.
    ASSERT_TRUE(doc.Apply(AddCompany(" Copy ", 1.0, 1)).ok);
    const auto& copy = root.GetCompany(0, 0, 2).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0);
    EXPECT_EQ(root.GetCompany(0, 0, 2).GetName(), "Copy");
    EXPECT_EQ(copy.expected[4], 70000);
    EXPECT_EQ(copy.actual[4], 0);
}

// Edit Company: the name everywhere or inside the current view; the weighting in every scenario
// or only in the current one, of every view or of the current view.
struct CompanyScopeCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool allScenarios, allViews;
    // weight expected in (view, scenario 0 and 1) for views 0 and 1
    double weights[2][2];
    // Follows allViews alone: limiting the weighting to one scenario does not limit the name.
    bool renamedInView1;
};

class EditCompanyScopeTest : public EntityEditsTest,
                             public ::testing::WithParamInterface<CompanyScopeCase> {};

TEST_P(EditCompanyScopeTest, SetsNameAndWeightingInTheChosenScope) {
    const CompanyScopeCase& c = GetParam();
    auto& root = Root();
    ASSERT_EQ(root.AddScenario("Second", 1, 1), 0);
    ASSERT_EQ(root.AddView("Other", 0), 0);
    // Two views with two scenarios each give four places for the weighting, so the four flag
    // combinations reach four different sets: all of them, scenario 1 of both views, both
    // scenarios of view 0, or just view 0, scenario 1.
    CompanyScope scope;
    scope.allScenarios = c.allScenarios;
    scope.allViews = c.allViews;
    scope.view = 0;
    scope.scenario = 1;  // the current position: view 0, scenario 1
    EXPECT_TRUE(EditCompany::Enabled(doc, At(0, 1, 0)));
    const EditResult result = doc.Apply(EditCompany(0, "  Main  ", 0.5, scope));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(doc.IsModified());
    for (int v = 0; v < 2; ++v) {
        // Starts at -1 because the consolidated scenario's copy of the company must be renamed
        // too.
        for (int s = -1; s < 2; ++s) {
            const auto& company = root.GetCompany(v, s, 0);
            const bool renamed = v == 0 || c.renamedInView1;
            EXPECT_EQ(company.GetName(), renamed ? "Main" : "Company 1") << c.name << v << s;
            // The weights table has columns for scenarios 0 and 1 only; with s at -1 the index
            // would fall before the row.
            if (s >= 0) {
                EXPECT_EQ(company.weight, c.weights[v][s]) << c.name << " view " << v << " " << s;
            }
        }
    }
}

// A 1 in the tables is the weight the company started with, so it marks a place the edit must
// leave alone; 0.5 is the weight being set.
INSTANTIATE_TEST_SUITE_P(
    Scopes, EditCompanyScopeTest,
    ::testing::Values(CompanyScopeCase{"everywhere", true, true, {{0.5, 0.5}, {0.5, 0.5}}, true},
                      CompanyScopeCase{
                          "scenarioInEveryView", false, true, {{1, 0.5}, {1, 0.5}}, true},
                      CompanyScopeCase{"thisView", true, false, {{0.5, 0.5}, {1, 1}}, false},
                      CompanyScopeCase{"thisScenario", false, false, {{1, 0.5}, {1, 1}}, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EntityEditsTest, EditCompanyWithoutAWeightKeepsTheWeightsAndNeedsAUserCompany) {
    auto& root = Root();
    ASSERT_EQ(root.AddScenario("Second", 1, 1), 0);
    // Differs from the weight in scenario 0, so resetting it or spreading one weight over the
    // scenarios would show. An absent weight is distinct from 0, which is a valid weighting to
    // set.
    root.GetCompany(0, 1, 0).weight = 0.25;
    ASSERT_TRUE(doc.Apply(EditCompany(0, "Renamed", std::nullopt, CompanyScope{})).ok);
    EXPECT_EQ(root.GetCompany(0, 1, 0).GetName(), "Renamed");
    EXPECT_EQ(root.GetCompany(0, 1, 0).weight, 0.25);
    // The edit needs a user scenario and a user company. The refused addresses are the
    // consolidated scenario, the consolidated company, an index past the last company, and no
    // company at all.
    EXPECT_FALSE(EditCompany::Enabled(doc, At(0, -1, 0)));
    EXPECT_FALSE(EditCompany::Enabled(doc, At(0, 0, -1)));
    EXPECT_FALSE(EditCompany::Enabled(doc, At(0, 0, 3)));
    EXPECT_FALSE(EditCompany::Enabled(doc, At(0, 0, kNo)));
    EXPECT_TRUE(EditCompany::Enabled(doc, At(0, 0, 0)));
}

TEST_F(EntityEditsTest, AddAndEditScenario) {
    auto& root = Root();
    ASSERT_TRUE(root.GetScenario(0, -1).IsHidden());
    const EditResult added = doc.Apply(AddScenario(" Worst case ", 40, 1));
    ASSERT_TRUE(added.ok);
    EXPECT_EQ(added.select, EntityAddress::Only(Level::Scenario, 1));
    const auto& scenario = root.GetScenario(0, 1);
    EXPECT_EQ(scenario.GetName(), "Worst case");
    EXPECT_EQ(scenario.weight, 40);
    EXPECT_FALSE(root.GetScenario(0, -1).IsHidden());
    // A copy of scenario 0 with its expected and actual amounts.
    const auto& sales = scenario.GetCompany(0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0);
    EXPECT_EQ(sales.expected[4], 70000);
    EXPECT_EQ(sales.actual[4], 65000);
    // One above the limit of 100. The count below still being 2 shows that nothing was added.
    EXPECT_FALSE(doc.Apply(AddScenario("Too heavy", 101, 0)).ok);
    EXPECT_EQ(root.GetScenarioCount(), 2);

    ASSERT_EQ(root.AddView("Other", 0), 0);
    // Only in the current view: the weighting there, the name everywhere.
    ASSERT_TRUE(doc.Apply(EditScenario(1, "Worst", 0, false, 1)).ok);
    // Unlike a company's name, which stays within the current view when the edit is limited to it,
    // a scenario's name changes in both views.
    EXPECT_EQ(root.GetScenario(0, 1).GetName(), "Worst");
    EXPECT_EQ(root.GetScenario(1, 1).GetName(), "Worst");
    EXPECT_EQ(root.GetScenario(0, 1).weight, 40);
    EXPECT_EQ(root.GetScenario(1, 1).weight, 0);
    // Leaving out the last two arguments applies the weighting to every view.
    ASSERT_TRUE(doc.Apply(EditScenario(1, "", 100)).ok);
    EXPECT_EQ(root.GetScenario(1, 1).GetName(), " ");
    EXPECT_EQ(root.GetScenario(0, 1).weight, 100);
    EXPECT_EQ(root.GetScenario(1, 1).weight, 100);
    const EditResult heavy = doc.Apply(EditScenario(1, "x", 101));
    EXPECT_FALSE(heavy.ok);
    EXPECT_EQ(heavy.messages,
              (std::vector<Message>{{"Error", "Enter an integer between 0 and 100."}}));
    // The refusal covers the whole edit: the valid name "x" was not applied either.
    EXPECT_EQ(root.GetScenario(0, 1).GetName(), " ");

    EXPECT_TRUE(EditScenario::Enabled(doc, At(0, 1, kNo)));
    EXPECT_FALSE(EditScenario::Enabled(doc, At(0, -1, kNo)));
    EXPECT_FALSE(EditScenario::Enabled(doc, At(0, 2, kNo)));
}

TEST_F(EntityEditsTest, AddViewCopiesTheChosenViewAndEditViewRenames) {
    auto& root = Root();
    // The only view is hidden, and it appears once there is a second to choose from.
    ASSERT_TRUE(root.GetView(0).IsHidden());
    const EditResult added = doc.Apply(AddView("  Bank  ", 0));
    ASSERT_TRUE(added.ok);
    EXPECT_EQ(added.select, EntityAddress::Only(Level::View, 1));
    EXPECT_FALSE(root.GetView(0).IsHidden());
    EXPECT_EQ(root.GetView(1).GetName(), "Bank");
    // A copied view brings the actual amounts along, whereas a copied company starts with its
    // actuals at 0.
    EXPECT_EQ(root.GetCompany(1, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0).actual[4],
              65000);
    ASSERT_TRUE(doc.Apply(EditView(1, "")).ok);
    EXPECT_EQ(root.GetView(1).GetName(), " ");
    EXPECT_TRUE(EditView::Enabled(doc, At(1, 0, 0)));
    EXPECT_FALSE(EditView::Enabled(doc, At(2, 0, 0)));
    // Applying to a view that does not exist reports failure through the result.
    EXPECT_FALSE(doc.Apply(EditView(5, "x")).ok);
}

TEST_F(EntityEditsTest, TheYearDialogIsFilledByTheRunOfYears) {
    // One year (2027, April 2026 to March 2027): the next starts after it.
    EXPECT_EQ(AddYearForm(Root()), (YearForm{2028, 3, 12, 0, false, false, true}));
    // All three flags are on because this is the only year in the run. When adding, two of them
    // are off, since the new year has to continue from 2027.
    EXPECT_EQ(EditYearForm(Root(), 0), (YearForm{2027, 3, 12, 0, true, true, true}));
    // Without years every box opens.
    ASSERT_EQ(Root().RemoveYear(0), 0);
    const YearForm empty = AddYearForm(Root());
    EXPECT_TRUE(empty.numberEnabled && empty.startEnabled && empty.monthsEnabled);
    // Months count from 0, so the start month 3 above is April. "Sept" is neither the three-letter
    // form nor the full name, and it is not matched as a prefix.
    EXPECT_EQ(MonthOfName("jul"), 6);
    EXPECT_EQ(MonthOfName("September"), 8);
    EXPECT_EQ(MonthOfName("Sept"), std::nullopt);
}

}  // namespace
