/*
 * Checks how figures of the user companies and scenarios are added up into the aggregates, which
 * are addressed by index -1: company -1 consolidates by company weight, scenario -1 combines by
 * scenario weight. The tests enter figures in cents, mostly for May, set weights and call
 * Calculate before they read an aggregate, because derived rows follow the inputs only after that
 * call. Expected amounts are averaged over the scenarios while actual amounts are scenario 0's,
 * except in the consolidated company of the combined scenario, where the actual amounts are
 * weighted as well.
 */
#include <gtest/gtest.h>

#include "CalcFixture.h"
#include "calc/Calculation.h"

using namespace calctest;
using Item::CItem;

namespace {

// The month arrays are indexed by calendar month from 0, whatever month the year starts in: in the
// October year May is fiscal position 7, in the April year position 1.
constexpr int kMay = 4;

// A forecast with an Income row in every company, one user scenario.
std::unique_ptr<Database::CPERT> WithSales() {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    return root;
}

CItem& Sales(Database::CPERT& root, int scenario, int company) {
    return Row(root, scenario, company, 0, Item::Income, 0);
}

TEST(ConsolidationTest, CompanyWeightsScaleTheirShare) {
    auto root = WithSales();
    root->AddCompany("Half", 0.5, 1);
    Sales(*root, 0, 0).expected[kMay] = 10'000;
    Sales(*root, 0, 0).actual[kMay] = 2'000;
    Sales(*root, 0, 1).expected[kMay] = 10'000;
    Sales(*root, 0, 1).actual[kMay] = 4'000;
    root->Calculate();
    // 10,000 x 1 + 10,000 x 0.5 is 15,000; the actual amounts give 2,000 + 4,000 x 0.5 = 4,000.
    EXPECT_EQ(Sales(*root, 0, -1).expected[kMay], 15'000);
    EXPECT_EQ(Sales(*root, 0, -1).actual[kMay], 4'000);
    EXPECT_EQ(Caption(*root, 0, -1, 0, 0).expected[kMay], 15'000);
    EXPECT_EQ(Caption(*root, 0, -1, 0, 14).expected[kMay], 15'000);
    EXPECT_EQ(Year(*root, 0, -1).expectedIncomeBase, 15'000);
    // One scenario: the combined scenario equals it.
    EXPECT_EQ(Sales(*root, -1, 0).expected[kMay], 10'000);
    // The company weight applies only in the consolidated company, so "Half" still shows its full
    // 10,000 here.
    EXPECT_EQ(Sales(*root, -1, 1).expected[kMay], 10'000);
    EXPECT_EQ(Sales(*root, -1, 1).actual[kMay], 4'000);
    EXPECT_EQ(Sales(*root, -1, -1).expected[kMay], 15'000);
    EXPECT_EQ(Sales(*root, -1, -1).actual[kMay], 4'000);
}

TEST(ConsolidationTest, ScenarioWeightsAverageTheExpectedAndTakeScenarioZerosActuals) {
    auto root = WithSales();
    root->AddScenario("Likely", 4, 1);
    root->AddScenario("Best", 1, 1);
    const Money expected[] = {6'000, 9'000, 15'000};
    // Three different actual amounts, so that taking another scenario's or an average would show.
    const Money actual[] = {1'111, 2'222, 3'333};
    for (int j = 0; j < 3; ++j) {
        Sales(*root, j, 0).expected[kMay] = expected[j];
        Sales(*root, j, 0).actual[kMay] = actual[j];
    }
    root->Calculate();
    EXPECT_EQ(Sales(*root, -1, 0).expected[kMay], 9'500);  // (60 + 4 * 90 + 150) / 6
    EXPECT_EQ(Sales(*root, -1, 0).actual[kMay], 1'111);
    EXPECT_EQ(Year(*root, -1, 0).expectedIncomeBase, 9'500);
    // The combined scenario's actual base is scenario 0's, like its actual amounts.
    EXPECT_EQ(Year(*root, -1, 0).actualIncomeBase, 1'111);
    EXPECT_EQ(Year(*root, -1, 0).actualIncomeBase, Caption(*root, -1, 0, 0, 0).actual[kMay]);
    // The consolidated company of the combined scenario weights both.
    EXPECT_EQ(Sales(*root, -1, -1).expected[kMay], 9'500);
    // trunc(10/6 * 1111) + trunc(40/6 * 2222) + trunc(10/6 * 3333) = 1851 + 14813 + 5555 tenths.
    EXPECT_EQ(Sales(*root, -1, -1).actual[kMay], 2'222);
}

// The consolidated company of the combined scenario takes trunc(V x (sw x cw / W)) of each
// income base: 3 x 0.7 / 5 of 100 cents is 41.999... cents, so 41, where (3 / 5) x 0.7 gives 42.
// The weightings are exact: 100 x 3 x 0.7 / 5 is 42, where the doubles (3 x 0.7 = 2.0999..., then
// / 5 and x 100) landed below it and truncated to 41.
TEST(ConsolidationTest, TheCombinedConsolidatedIncomeBaseWeighsExactly) {
    auto root = WithSales();
    root->AddScenario("Other", 2, 1);
    root->GetView(0).GetScenario(0).weight = 3;
    for (int j = 0; j < 2; ++j)
        root->GetView(0).GetScenario(j).GetCompany(0).weight = 0.7;
    // The amounts go into scenario 0 only. Scenario 1 adds nothing to the sum, but its weight of 2
    // still counts in the divisor W = 3 + 2.
    Sales(*root, 0, 0).expected[kMay] = 100;
    Sales(*root, 0, 0).actual[kMay] = 100;
    root->Calculate();
    EXPECT_EQ(Year(*root, -1, -1).expectedIncomeBase, 42);
    EXPECT_EQ(Year(*root, -1, -1).actualIncomeBase, 42);
    EXPECT_EQ(Year(*root, -1, 0).expectedIncomeBase, 60);  // trunc(100 x 3 / 5)
    EXPECT_EQ(Year(*root, 0, -1).expectedIncomeBase, 70);  // trunc(100 x 0.7)
}

TEST(ConsolidationTest, AggregatesRoundOnlyAtTheEnd) {
    auto root = WithSales();
    root->AddCompany("B", 0.5, 1);
    root->EditCompany(0, "A", 0.5, true);
    // 5 cents at weight 0.5 are 2.5 cents. A share is kept in tenths of a cent until the sum is
    // complete, so the two halves make up a whole 5.
    Sales(*root, 0, 0).expected[kMay] = 5;
    Sales(*root, 0, 1).expected[kMay] = 5;
    root->Calculate();
    EXPECT_EQ(Sales(*root, 0, -1).expected[kMay], 5);  // 25 + 25 tenths, not 2 + 2 cents

    root->EditCompany(0, "A", 0.12345, true);
    // At weight 0 the 5 cents of B drop out, which leaves A's share alone to be rounded: 123
    // tenths become 12 cents.
    root->EditCompany(1, "B", 0.0, true);
    Sales(*root, 0, 0).expected[kMay] = 100;  // 123.45 tenths, truncated to 123
    root->Calculate();
    EXPECT_EQ(Sales(*root, 0, -1).expected[kMay], 12);

    // The negative half tells the rounding rules apart: -1.5 cents rounded up is -1, rounded away
    // from zero it would be -2.
    Sales(*root, 0, 0).expected[kMay] = -10;
    root->EditCompany(0, "A", 0.15, true);  // -15 tenths: halves go up
    root->Calculate();
    EXPECT_EQ(Sales(*root, 0, -1).expected[kMay], -1);
}

TEST(ConsolidationTest, HiddenRowsAddNothingExceptTheBank) {
    auto root = WithSales();
    Sales(*root, 0, 0).expected[kMay] = 10'000;
    Sales(*root, 0, 0).SetHidden(true);
    auto& bank = Row<Item::CBank>(*root, 0, 0, 0, Item::BankAC, 0);
    bank.openingExpected = 70'000;
    bank.SetHidden(true);
    root->Calculate();
    EXPECT_EQ(Sales(*root, 0, -1).expected[kMay], 0);
    // The opening balance is carried unchanged from October to May. Were the hidden sales counted
    // in the cash, it would be 80,000.
    EXPECT_EQ(Row<Item::CBank>(*root, 0, -1, 0, Item::BankAC, 0).expectedBalance[kMay], 70'000);
    EXPECT_EQ(Row<Item::CBank>(*root, -1, -1, 0, Item::BankAC, 0).expectedBalance[kMay], 70'000);
}

TEST(ConsolidationTest, BalancesAndTaxAreAggregated) {
    auto root = Forecast(true);
    root->AddItem("Sales", Item::Income);
    root->EditItem(Item::Income, 0, "", 0, 1, -1);
    root->AddItem("Loan", Item::Loan);
    root->AddCompany("Second", 2.0, 1);
    for (int k = 0; k < 2; ++k) {
        Sales(*root, 0, k).expected[kMay] = 8'000;
        auto& loan = Row<Item::CLoan>(*root, 0, k, 0, Item::Loan, 0);
        loan.openingExpected = 1'000'000;
        // 12% a year on 1,000,000 is 10,000 for the month. Weighted 1 and 2 this makes 30,000,
        // which joins the balance only in the following month.
        loan.expectedRate[kMay] = 1200;
    }
    root->Calculate();
    const auto& tax = Row<Item::CTaxSum>(*root, 0, -1, 0, Item::Tax, 0);
    EXPECT_EQ(tax.expectedTaxOnSales[kMay], 3'000);  // 1,000 cents of GST, weights 1 and 2
    EXPECT_EQ(tax.expectedPayments[kMay + 1], 3'000);
    const auto& loan = Row<Item::CLoan>(*root, 0, -1, 0, Item::Loan, 0);
    EXPECT_EQ(loan.expectedBalance[kMay], 3'000'000);
    EXPECT_EQ(loan.expectedInterest[kMay], 30'000);
    EXPECT_EQ(loan.expectedBalance[kMay + 1], 3'030'000);
    EXPECT_EQ(loan.openingExpected, 0) << "opening balances are not aggregated";
}

// Weights of 0 and 0 cannot serve as a divisor, so each scenario counts once: (1,000 + 3,000) / 2
// = 2,000. The actual amount is still scenario 0's 500.
TEST(ConsolidationTest, ScenariosThatWeighNothingAreAveragedEqually) {
    auto root = WithSales();
    root->EditScenario(0, "Zero", 0, true);
    root->AddScenario("Also zero", 0, 1);
    Sales(*root, 0, 0).expected[kMay] = 1'000;
    Sales(*root, 1, 0).expected[kMay] = 3'000;
    Sales(*root, 0, 0).actual[kMay] = 500;
    root->Calculate();
    EXPECT_EQ(Sales(*root, -1, 0).expected[kMay], 2'000);
    EXPECT_EQ(Sales(*root, -1, 0).actual[kMay], 500);
    EXPECT_EQ(Sales(*root, -1, -1).expected[kMay], 2'000);
}

TEST(ConsolidationTest, WithoutCompaniesTheAggregatesAreClearedNotShrunk) {
    auto root = WithSales();
    Sales(*root, 0, 0).expected[kMay] = 1'000;
    // This first pass puts 1,000 into the aggregate, so that the 0 below proves it was cleared.
    // The aggregate's row must survive the removal of the last company, as it is still read
    // afterwards.
    root->Calculate();
    EXPECT_EQ(Sales(*root, 0, -1).expected[kMay], 1'000);
    root->RemoveCompany(0);
    root->Calculate();
    EXPECT_EQ(Sales(*root, 0, -1).expected[kMay], 0);
    EXPECT_EQ(Sales(*root, -1, -1).expected[kMay], 0);
}

}  // namespace
