// The breach rule of the bank over small calculated forecasts: which months' closing balances
// lie beyond the overdraft limit, Expected and Actual apart.
#include <gtest/gtest.h>

#include "CalcFixture.h"
#include "calc/Breaches.h"

using namespace calctest;
using Item::CBank;

namespace {

// The blank forecast's year runs October to September: fiscal position k is calendar month
// (9 + k) % 12.
constexpr int kOct = 9, kNov = 10, kDec = 11, kJan = 0;

std::unique_ptr<CPERT> WithCosts() {
    auto root = Forecast();
    root->AddItem("Costs", Item::Expense);
    root->AddItem("Sales", Item::Income);
    return root;
}

CBank& Bank(CPERT& root, int company = 0) {
    return Row<CBank>(root, 0, company, 0, Item::BankAC, 0);
}

Item::CItem& Costs(CPERT& root, int company = 0) {
    return Row(root, 0, company, 0, Item::Expense, 0);
}

std::vector<int> Beyond(const std::vector<Calc::BankMonth>& months, bool actual) {
    std::vector<int> positions;
    for (const auto& month : months) {
        if (actual ? month.actualBeyond : month.expectedBeyond) positions.push_back(month.position);
    }
    return positions;
}

TEST(BreachesTest, TheRuleItself) {
    EXPECT_FALSE(Calc::BeyondLimit(0, 0));
    EXPECT_TRUE(Calc::BeyondLimit(-1, 0));
    EXPECT_FALSE(Calc::BeyondLimit(-200'000, 200'000));  // exactly at the limit
    EXPECT_TRUE(Calc::BeyondLimit(-200'001, 200'000));
    EXPECT_FALSE(Calc::BeyondLimit(5, 0));
}

struct ExpectedCase {
    const char* name;
    Money opening;
    Money limit;              // every month
    Money costs[4];           // October to January
    std::vector<int> beyond;  // fiscal positions
    Money lowest;
};

class ExpectedBreaches : public ::testing::TestWithParam<ExpectedCase> {};

TEST_P(ExpectedBreaches, MarksTheMonthsBelowMinusTheLimit) {
    const ExpectedCase& c = GetParam();
    auto root = WithCosts();
    Bank(*root).openingExpected = c.opening;
    Bank(*root).expectedOverdraftLimit.fill(c.limit);
    const int months[] = {kOct, kNov, kDec, kJan};
    for (int i = 0; i < 4; ++i)
        Costs(*root).expected[static_cast<size_t>(months[i])] = c.costs[i];
    root->Calculate();
    const auto bank = Calc::BankMonths(Year(*root, 0, 0));
    ASSERT_EQ(bank.size(), 12u);
    EXPECT_EQ(Beyond(bank, false), c.beyond) << c.name;
    Money lowest = bank.front().expectedClosing;
    for (const auto& month : bank) {
        lowest = std::min(lowest, month.expectedClosing);
        EXPECT_EQ(month.expectedLimit, c.limit);
    }
    EXPECT_EQ(lowest, c.lowest) << c.name;
    EXPECT_TRUE(Beyond(bank, true).empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpectedBreaches,
    ::testing::Values(
        ExpectedCase{"no limit, never below zero", 100'000, 0, {50'000, 50'000, 0, 0}, {}, 0},
        ExpectedCase{"no limit, below zero from December",
                     100'000,
                     0,
                     {50'000, 50'000, 1, 0},
                     {2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                     -1},
        ExpectedCase{"limit never reached", 0, 200'000, {50'000, 50'000, 50'000, 0}, {}, -150'000},
        ExpectedCase{
            "touched exactly at the limit", 0, 200'000, {100'000, 100'000, 0, 0}, {}, -200'000},
        ExpectedCase{
            "one month beyond, then back", 0, 200'000, {100'000, 100'000, 1, -1}, {2}, -200'001}),
    [](const ::testing::TestParamInfo<ExpectedCase>& test) {
        std::string name = test.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(BreachesTest, ActualBeyondWhileExpectedIsNot) {
    auto root = WithCosts();
    auto& bank = Bank(*root);
    bank.expectedOverdraftLimit.fill(100'000);
    bank.actualOverdraftLimit.fill(100'000);
    Costs(*root).expected[kOct] = 50'000;
    Costs(*root).actual[kOct] = 150'000;
    root->Calculate();
    const auto months = Calc::BankMonths(Year(*root, 0, 0));
    EXPECT_TRUE(Beyond(months, false).empty());
    // The actual balance stays beyond the limit: nothing brings it back.
    EXPECT_EQ(Beyond(months, true).size(), 12u);
    EXPECT_EQ(months[0].actualClosing, -150'000);
    EXPECT_EQ(months[0].expectedClosing, -50'000);
    EXPECT_TRUE(months[0].actualEntered);
    EXPECT_FALSE(months[1].actualEntered);
}

TEST(BreachesTest, TheActualBalanceIsMeasuredAgainstTheActualLimit) {
    auto root = WithCosts();
    Bank(*root).expectedOverdraftLimit.fill(500'000);
    Costs(*root).actual[kOct] = 1'000;
    root->Calculate();
    const auto months = Calc::BankMonths(Year(*root, 0, 0));
    // No actual limit entered: below zero is beyond it.
    EXPECT_TRUE(months[0].actualBeyond);
    EXPECT_FALSE(months[0].expectedBeyond);
}

TEST(BreachesTest, AMonthThatDoesNotCountCarriesTheBalance) {
    auto root = WithCosts();
    auto& year = Year(*root, 0, 0);
    year.display.includeHiddenColumns = false;
    year.display.expectedShown[kNov] = false;
    Costs(*root).expected[kNov] = 100'000;  // does not count
    Costs(*root).expected[kDec] = 10'000;
    root->Calculate();
    const auto months = Calc::BankMonths(year);
    EXPECT_EQ(months[1].expectedClosing, 0);
    EXPECT_FALSE(months[1].expectedBeyond);
    EXPECT_EQ(months[2].expectedClosing, -10'000);
    EXPECT_EQ(Beyond(months, false).front(), 2);
}

TEST(BreachesTest, OverdraftInterestIsInTheClosingBalance) {
    auto root = WithCosts();
    auto& bank = Bank(*root);
    bank.openingExpected = -200'000;
    bank.expectedOverdraftLimit.fill(200'000);
    bank.expectedOverdraftRate.fill(1200);
    root->Calculate();
    const auto months = Calc::BankMonths(Year(*root, 0, 0));
    // 2,000.00 overdrawn at 12%: 20.00 interest takes October's balance beyond the limit.
    EXPECT_EQ(months[0].expectedClosing, -202'000);
    EXPECT_TRUE(months[0].expectedBeyond);

    // Hidden, the interest is neither charged nor in the balance: exactly at the limit.
    bank.hideOverdraftInterest = true;
    root->Calculate();
    EXPECT_EQ(Calc::BankMonths(Year(*root, 0, 0))[0].expectedClosing, -200'000);
    EXPECT_TRUE(Beyond(Calc::BankMonths(Year(*root, 0, 0)), false).empty());
}

TEST(BreachesTest, AShortYearHasItsOwnMonths) {
    auto root = WithCosts();
    root->AddYear(2012, 9, 6, 0);
    Costs(*root).expected[kOct] = 1'000;
    root->Calculate();
    const auto months = Calc::BankMonths(Year(*root, 0, 0, 1));
    ASSERT_EQ(months.size(), 6u);
    EXPECT_EQ(months.front().calendarMonth, kOct);
    // The balance is carried into the next year.
    EXPECT_EQ(months.front().expectedClosing, -1'000);
    EXPECT_EQ(Beyond(months, false).size(), 6u);
}

// The aggregates hold no limit of their own: theirs is what they add up.
TEST(BreachesTest, TheConsolidatedCompanyAddsUpTheLimitsByCompanyWeight) {
    auto root = WithCosts();
    root->AddCompany("Half", 0.5, 1);
    Bank(*root, 0).expectedOverdraftLimit.fill(200'000);
    Bank(*root, 1).expectedOverdraftLimit.fill(100'000);
    Bank(*root, 1).actualOverdraftLimit.fill(40'000);
    Costs(*root, 0).expected[kOct] = 150'000;
    Costs(*root, 1).expected[kOct] = 150'000;  // counts half
    root->Calculate();
    const auto& view = root->GetView(0);
    // The own rows of the aggregate hold no limit.
    EXPECT_EQ(Calc::BankMonths(Year(*root, 0, -1))[0].expectedLimit, 0);
    const auto limits = Calc::LimitsOf(view, 0, -1, 0);
    EXPECT_EQ(limits.expected[kOct], 250'000);
    EXPECT_EQ(limits.actual[kOct], 20'000);
    const auto consolidated = Calc::BankMonths(Year(*root, 0, -1), limits);
    EXPECT_EQ(consolidated[0].expectedClosing, -225'000);
    EXPECT_TRUE(Beyond(consolidated, false).empty());
    // One company a little beyond its limit: the group is still within the sum of the limits.
    Costs(*root, 1).expected[kOct] = 110'000;
    root->Calculate();
    EXPECT_EQ(Beyond(Calc::BankMonths(Year(*root, 0, 1)), false).size(), 12u);
    EXPECT_TRUE(Beyond(Calc::BankMonths(Year(*root, 0, -1), Calc::LimitsOf(view, 0, -1, 0)), false)
                    .empty());
    // Far beyond it: -1,500.00 - 1,250.00 against 2,500.00.
    Costs(*root, 1).expected[kOct] = 250'000;
    root->Calculate();
    const auto beyond = Calc::BankMonths(Year(*root, 0, -1), Calc::LimitsOf(view, 0, -1, 0));
    EXPECT_EQ(beyond[0].expectedClosing, -275'000);
    EXPECT_EQ(Beyond(beyond, false).size(), 12u);
    // A user company's limits are its own.
    EXPECT_EQ(Calc::LimitsOf(view, 0, 1, 0).expected[kOct], 100'000);
}

TEST(BreachesTest, TheCombinedScenarioAveragesTheLimitsByScenarioWeight) {
    auto root = WithCosts();
    auto& view = root->GetView(0);
    view.GetScenario(0).weight = 1;
    ASSERT_EQ(root->AddScenario("Worse", 3, 0), 0);
    Bank(*root).expectedOverdraftLimit.fill(100'000);
    Bank(*root).actualOverdraftLimit.fill(10'000);
    Row<CBank>(*root, 1, 0, 0, Item::BankAC, 0).expectedOverdraftLimit.fill(500'000);
    Row<CBank>(*root, 1, 0, 0, Item::BankAC, 0).actualOverdraftLimit.fill(90'000);
    root->Calculate();
    const auto combined = Calc::LimitsOf(view, -1, 0, 0);
    EXPECT_EQ(combined.expected[kDec], 400'000);  // (1 x 1,000.00 + 3 x 5,000.00) / 4
    EXPECT_EQ(combined.actual[kDec], 10'000);     // scenario 0's
    const auto both = Calc::LimitsOf(view, -1, -1, 0);
    EXPECT_EQ(both.expected[kDec], 400'000);
    EXPECT_EQ(both.actual[kDec], 70'000);  // weighted as the expected limits
    // Weights that add up to nothing: each scenario once.
    view.GetScenario(0).weight = 0;
    view.GetScenario(1).weight = 0;
    EXPECT_EQ(Calc::LimitsOf(view, -1, 0, 0).expected[kDec], 300'000);
}

TEST(BreachesTest, AYearWithoutABankRowHasNoMonths) {
    auto root = WithCosts();
    ASSERT_EQ(Year(*root, 0, 0).RemoveItem(Item::BankAC, 0), 0);
    root->Calculate();
    EXPECT_TRUE(Calc::BankMonths(Year(*root, 0, 0)).empty());
}

}  // namespace
