#include <gtest/gtest.h>

#include "CalcFixture.h"
#include "calc/Calculation.h"

using namespace calctest;
using Item::CItem;
using Item::CTaxSum;

namespace {

// These are calendar slots, not positions in the year: in a year from April to March, kMar is the
// last month although its index is 2.
constexpr int kJan = 0, kFeb = 1, kMar = 2, kApr = 3, kMay = 4, kJun = 5, kJul = 6;

// New Zealand, year April 2010 to March 2011, one Income row on GST rate "S".
std::unique_ptr<Database::CPERT> NzSales() {
    auto root = Forecast(true);
    root->AddItem("Sales", Item::Income);
    root->EditItem(Item::Income, 0, "", 0, 1, -1);
    return root;
}

// At 12.5%, 100000 gives 12500. May closes a tax period and the payment follows one month later,
// so caption 13 is positive in May and negative in June, and the two cancel out.
TEST(TaxCalcTest, GstCollectedInMayIsPaidInJune) {
    auto root = NzSales();
    auto& sales = Row(*root, 0, 0, 0, Item::Income, 0);
    sales.expected[kMay] = 100000;
    sales.actual[kMay] = 100000;
    root->Calculate();
    const auto& gst = Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 0);
    EXPECT_EQ(gst.expectedTaxOnSales[kMay], 12500);
    EXPECT_EQ(gst.actualTaxOnSales[kMay], 12500);
    EXPECT_EQ(gst.expectedPayments[kJun], 12500);
    EXPECT_EQ(gst.actualPayments[kJun], 12500);
    const auto& taxRow = Caption(*root, 0, 0, 0, 13);
    EXPECT_EQ(taxRow.expected[kMay], 12500);
    EXPECT_EQ(taxRow.expected[kJun], -12500);
    EXPECT_EQ(taxRow.actual[kJun], -12500);
    // Net cash: 1,000.00 + 125.00 collected in May, 125.00 paid in June.
    EXPECT_EQ(Caption(*root, 0, 0, 0, 14).expected[kMay], 112500);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 15).expected[kJun], 100000);
}

// The tax is taken out of the amount: 112500 * 0.125 / 1.125 = 12500. Caption 13 therefore adds
// nothing in May, since the cash from sales already includes it, but the June payment still
// counts.
TEST(TaxCalcTest, InclusiveAmountsHoldTheTaxAlready) {
    auto root = NzSales();
    ASSERT_EQ(root->SetTaxMode(0), 0);
    EXPECT_FALSE(Year(*root, 0, 0).display.taxExclusive);
    auto& sales = Row(*root, 0, 0, 0, Item::Income, 0);
    sales.expected[kMay] = 112500;
    root->Calculate();
    const auto& gst = Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 0);
    EXPECT_EQ(gst.expectedTaxOnSales[kMay], 12500);
    const auto& taxRow = Caption(*root, 0, 0, 0, 13);
    EXPECT_EQ(taxRow.expected[kMay], 0);
    EXPECT_EQ(taxRow.expected[kJun], -12500);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 14).expected[kMay], 112500);
}

TEST(TaxCalcTest, SwitchingTheTaxModeConvertsStoredAmounts) {
    auto root = NzSales();
    auto& sales = Row(*root, 0, 0, 0, Item::Income, 0);
    sales.expected[kMay] = 100000;
    sales.actual[kMay] = 1;  // 0.01 exclusive
    sales.expected[kJun] = 333;
    ASSERT_EQ(root->SetTaxMode(0), 0);
    EXPECT_EQ(sales.expected[kMay], 112500);
    EXPECT_EQ(sales.actual[kMay], 1);      // trunc(1.125)
    EXPECT_EQ(sales.expected[kJun], 374);  // trunc(374.625)
    EXPECT_EQ(root->GetTaxMode(0), 0);
    ASSERT_EQ(root->SetTaxMode(1), 0);
    EXPECT_EQ(sales.expected[kMay], 100000);
    // 374 / 1.125 is 332.4, truncated to 332, so a round trip does not restore the original 333.
    EXPECT_EQ(sales.expected[kJun], 332);  // a cent lost through truncation
    EXPECT_EQ(sales.actual[kMay], 0);
    EXPECT_TRUE(Year(*root, -1, -1).display.taxExclusive);
    // Setting the mode it already has must not convert again: another division would turn 332 into
    // 295.
    ASSERT_EQ(root->SetTaxMode(1), 0);  // already exclusive: nothing changes
    EXPECT_EQ(sales.expected[kJun], 332);
}

TEST(TaxCalcTest, CompoundProvincialTaxIsChargedOnTheFederalTax) {
    auto root = std::make_unique<Database::CPERT>();
    Database::NewForecast(*root, Database::Quebec, Database::Edition::Advanced, {2010, 5, 1});
    root->AddItem("Sales", Item::Income);
    root->EditItem(Item::Income, 0, "", 0, 0, -1);  // TPS 6%
    root->EditItem(Item::Income, 0, "", 1, 0, -1);  // TVQ 7.5% compound
    Row(*root, 0, 0, 0, Item::Income, 0).expected[kMay] = 10000;
    root->Calculate();
    EXPECT_EQ(Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 0).expectedTaxOnSales[kMay], 600);
    EXPECT_EQ(Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 1).expectedTaxOnSales[kMay], 795);
    const auto& company = root->GetCompany(0, 0, 0);
    // The multiplier is exact: num / den equals the fraction given (cross-multiplied).
    const auto equals = [](Database::Ratio s, Database::Wide num, Database::Wide den) {
        return s.num * den == num * s.den && s.den > 0;
    };
    EXPECT_TRUE(equals(company.TaxMultiplier({0, 0}, 2010, kMay), 10600 * 10750, 100'000'000));
    EXPECT_TRUE(equals(company.TaxMultiplier({0, -1}, 2010, kMay), 10600, 10000));
    // A missing rate is skipped.
    EXPECT_TRUE(equals(company.TaxMultiplier({5, 0}, 2010, kMay), 10750, 10000));

    // Inclusive: 113.95 holds both taxes.
    ASSERT_EQ(root->SetTaxMode(0), 0);
    Row(*root, 0, 0, 0, Item::Income, 0).expected[kMay] = 11395;
    root->Calculate();
    EXPECT_EQ(Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 0).expectedTaxOnSales[kMay], 600);
    EXPECT_EQ(Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 1).expectedTaxOnSales[kMay], 795);
}

TEST(TaxCalcTest, AQuarterEndingTheYearIsPaidInTheNextYear) {
    auto root = std::make_unique<Database::CPERT>();
    Database::NewForecast(*root, Database::UnitedKingdom, Database::Edition::Advanced,
                          {2010, 5, 1});  // VAT quarters end in March, June, September, December
    root->AddItem("Sales", Item::Income);
    root->EditItem(Item::Income, 0, "", 0, 0, -1);  // "S"
    auto& sales = Row(*root, 0, 0, 0, Item::Income, 0);
    sales.expected[kJan] = 10000;  // 17.5% from January 2010: 2011 dates are after it
    sales.expected[kMar] = 20000;
    root->Calculate();
    // Without a next year the quarter January to March is dropped.
    const auto& vat = Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 0);
    EXPECT_EQ(vat.expectedTaxOnSales[kMar], 3500);
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(vat.expectedPayments[m], 0) << m;

    // With a following year there is somewhere to book the payment: 10000 and 20000 at 17.5% give
    // 1750 + 3500 = 5250 in its April.
    root->AddYear(2012, 3, 12, 0);
    root->Calculate();
    const auto& next = Row<CTaxSum>(*root, 0, 0, 1, Item::Tax, 0);
    EXPECT_EQ(next.expectedPayments[kApr], 1750 + 3500);
    EXPECT_EQ(Caption(*root, 0, 0, 1, 13).expected[kApr], -5250);
    // The first year's April slot is April 2010, so a payment written there would be a year too
    // early.
    EXPECT_EQ(vat.expectedPayments[kApr], 0);
}

TEST(TaxCalcTest, UseActualTaxFeedsTheExpectedPayment) {
    auto root = NzSales();
    auto& sales = Row(*root, 0, 0, 0, Item::Income, 0);
    sales.expected[kMay] = 100000;
    sales.actual[kMay] = 80000;
    // The flag sits on the month the tax arises in, not the month it is paid. June's expected
    // payment becomes 12.5% of the actual 80000, 10000 instead of 12500.
    Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 0).useActualTax[kMay] = true;
    root->AddItem("Supplies", Item::Expense);
    root->EditItem(Item::Expense, 0, "", 0, 1, -1);
    Row(*root, 0, 0, 0, Item::Expense, 0).expected[kJul] = 40000;  // refund due in August
    root->Calculate();
    const auto& gst = Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 0);
    EXPECT_EQ(gst.expectedPayments[kJun], 10000);
    EXPECT_EQ(gst.actualPayments[kJun], 10000);
    // July has tax on expenses and none on sales, so the period ends in a refund: 12.5% of 40000
    // is 5000, which caption 13 shows as a positive amount.
    EXPECT_EQ(gst.expectedRefunds[kJul + 1], 5000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 13).expected[kJul + 1], 5000);
}

TEST(TaxCalcTest, TaxPeriodsFollowTheSetup) {
    // Period ends by setup: (period end month, length) -> the months whose tax is paid one month
    // later. Each month's tax of 1.00 shows where its period ends.
    const struct {
        int endMonth, length;
        std::vector<int> paidIn;  // calendar slots with a payment, April to March year
    } cases[] = {
        {3, 2, {kFeb, kJun, kJul + 1, kJul + 3, kJul + 5}},  // ends Jan, Mar, May, ...
        {6, 3, {kJan, kJul, kJul + 3}},                      // ends Mar, Jun, Sep, Dec
        {0, 1, {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},         // every month; March's is dropped
    };
    for (const auto& c : cases) {
        auto root = NzSales();
        root->EditTaxSetup(0, "", c.endMonth, c.length, 1, false);
        auto& sales = Row(*root, 0, 0, 0, Item::Income, 0);
        // From October the rate is 15% and a month gives 120, but the check below asks only
        // whether a slot has a payment. March's tax falls due in the next year, so no case lists
        // April.
        sales.expected.fill(800);  // 100 cents of tax at 12.5%
        root->Calculate();
        const auto& gst = Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 0);
        std::vector<int> paid;
        for (int m = 0; m < 12; ++m) {
            if (gst.expectedPayments[m] != 0) paid.push_back(m);
        }
        std::sort(paid.begin(), paid.end());
        auto expected = c.paidIn;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(paid, expected) << c.endMonth << "/" << c.length;
    }
}

TEST(TaxCalcTest, HostilePeriodsNeitherHangNorCrash) {
    auto root = NzSales();
    root->EditTaxSetup(0, "", 2'000'000'000, 0, -1, false);
    for (auto* company : root->CollectCompanies()) {
        // The delay is written straight into each company's setup, so Calculate itself has to cope
        // with the extreme value.
        company->GetTaxSetup(0).paymentDelay = -2'000'000'000;
    }
    Row(*root, 0, 0, 0, Item::Income, 0).expected.fill(800);
    root->Calculate();  // a period length of 0 counts as one month
    const auto& gst = Row<CTaxSum>(*root, 0, 0, 0, Item::Tax, 0);
    Money paid = 0;
    for (int m = 0; m < 12; ++m)
        paid += gst.expectedPayments[m];
    // The full 1320 means that no month's tax was lost or pushed out of the year.
    EXPECT_EQ(paid, 6 * 100 + 6 * 120);  // 12.5% to September 2010, then 15%
}

}  // namespace
