/*
 * Builds small forecasts, calculates them and checks which months a bank balance lies beyond its
 * overdraft limit, for a year and for a whole company. A test gets a blank forecast, changes
 * inputs of its bank rows and must call Calculate() before it reads any result. Results per month
 * are indexed by calendar month with January as 0, while positions count from the first month of
 * the fiscal year, so October is month 9 but position 0. Expected and Actual figures are judged
 * separately, each against its own limit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CalcFixture.h"
#include "calc/Breaches.h"
#include "calc/Calculation.h"

using namespace calctest;
using Calc::AmountBeyondLimit;
using Calc::kBreachActual;
using Calc::kBreachExpected;
using Item::CBank;

namespace {

// The blank forecast's year runs October 2010 to September 2011.
constexpr int kOct = 9, kNov = 10, kDec = 11, kJan = 0, kFeb = 1;

// Returns a reference to the first bank row, so the tests write their inputs straight into the
// forecast. The order of arguments differs from Row(): the year comes first here because it is
// varied first. Company -1 is the consolidation.
CBank& Bank(CPERT& root, int year = 0, int scenario = 0, int company = 0) {
    return Row<CBank>(root, scenario, company, year, Item::BankAC, 0);
}

TEST(YearBreachesTest, AmountBeyondLimitIsStrictAndTreatsANegativeLimitAsNone) {
    EXPECT_EQ(AmountBeyondLimit(0, 0), 0);
    EXPECT_EQ(AmountBeyondLimit(-1, 0), 1);
    EXPECT_EQ(AmountBeyondLimit(-200'000, 200'000), 0) << "touching the limit is not a breach";
    // One unit past the limit is enough: 200'001 overdrawn against 200'000 gives 1.
    EXPECT_EQ(AmountBeyondLimit(-200'001, 200'000), 1);
    EXPECT_EQ(AmountBeyondLimit(-434'500, 200'000), 234'500);
    EXPECT_EQ(AmountBeyondLimit(500, -1'000), 0);
    // A negative limit acts like a limit of 0, so 5 overdrawn is 5 beyond, not 1'005 or nothing.
    EXPECT_EQ(AmountBeyondLimit(-5, -1'000), 5);
    const Money min = std::numeric_limits<Money>::min();
    const Money max = std::numeric_limits<Money>::max();
    // The smallest value is -max - 1, so against a limit of max it is exactly 1 beyond. Against 0
    // the amount would be max + 1, which the type cannot hold, hence the cap in the next check.
    EXPECT_EQ(AmountBeyondLimit(min, max), 1);
    EXPECT_EQ(AmountBeyondLimit(min, 0), max) << "saturates instead of overflowing";
}

// One small forecast per case: what it sets up, and what the first year then shows.
struct Case {
    std::string name;
    // Runs on a fresh blank forecast before it is calculated.
    std::function<void(CPERT&)> setup;
    std::vector<int> expectedBreaches;  // calendar months, in fiscal order
    std::vector<int> actualBreaches;
    // Compared only when expectedBreaches is not empty; the other cases leave it at 0.
    Money firstExpectedBeyond;  // by how much the first expected breach is beyond
    Money lowestExpected;
    // Counted from the start of the fiscal year, and the first month wins when several share the
    // lowest balance.
    int lowestExpectedPosition;
};

// Walks the positions of the year and translates each to its calendar month, so a year from
// October lists 9, 10, 11, 0, 1 and so on. This gives the order in which the cases are written.
std::vector<int> BreachedMonths(const Calc::YearBreaches& breaches, const Database::CYear& year,
                                int kind) {
    std::vector<int> months;
    for (int k = 0; k < year.months; ++k)
        if (breaches.Breached(kind, year.CalendarMonth(k))) months.push_back(year.CalendarMonth(k));
    return months;
}

TEST(YearBreachesTest, TableOfSmallForecasts) {
    // An adjustment stays in the balance of all later months. In the first case -1 in November
    // therefore marks eleven months, from November to September, until something makes up for it.
    const std::vector<Case> cases = {
        {"no limit: a cent overdrawn is beyond it",
         [](CPERT& r) { Bank(r).expectedAdjustments[kNov] = -1; },
         {kNov, kDec, kJan, kFeb, 2, 3, 4, 5, 6, 7, 8},
         {},
         1,
         -1,
         1},
        {"no limit and never below zero",
         [](CPERT& r) { Bank(r).openingExpected = 0; },
         {},
         {},
         0,
         0,
         0},
        {"a limit never reached",
         [](CPERT& r) {
             Bank(r).openingExpected = -100'000;
             Bank(r).expectedOverdraftLimit.fill(200'000);
         },
         {},
         {},
         0,
         -100'000,
         0},
        {"touched exactly at the limit",
         [](CPERT& r) {
             // Both kinds stand exactly at their limit all year, so neither list may hold a month.
             Bank(r).openingExpected = -200'000;
             Bank(r).expectedOverdraftLimit.fill(200'000);
             Bank(r).openingActual = -200'000;
             Bank(r).actualOverdraftLimit.fill(200'000);
         },
         {},
         {},
         0,
         -200'000,
         0},
        {"one month beyond",
         [](CPERT& r) {
             auto& bank = Bank(r);
             bank.expectedOverdraftLimit.fill(200'000);
             // January closes at -434'500, which is 434'500 - 200'000 = 234'500 beyond the limit.
             // February's opposite amount brings the balance back to 0, so the breach lasts one
             // month, at position 3.
             bank.expectedAdjustments[kJan] = -434'500;
             bank.expectedAdjustments[kFeb] = 434'500;
         },
         {kJan},
         {},
         234'500,
         -434'500,
         3},
        {"Actual beyond while Expected is not",
         [](CPERT& r) {
             auto& bank = Bank(r);
             bank.expectedOverdraftLimit.fill(100'000);
             bank.actualOverdraftLimit.fill(100'000);
             // Actual goes from -50'000 to -120'000 in December and stays 20'000 beyond its limit,
             // while Expected remains at 0.
             bank.openingActual = -50'000;
             bank.actualAdjustments[kDec] = -70'000;
         },
         {},
         {kDec, kJan, kFeb, 2, 3, 4, 5, 6, 7, 8},
         0,
         0,
         0},
        {"overdraft interest takes it beyond the limit",
         [](CPERT& r) {
             auto& bank = Bank(r);
             // The opening balance alone only touches the limit. October's interest of 2'000 takes
             // it to -202'000, and the 500'000 in November lifts it above zero, so the months
             // without a limit are not breached.
             bank.openingExpected = -200'000;
             bank.expectedOverdraftLimit[kOct] = 200'000;
             bank.expectedOverdraftRate[kOct] = 1200;
             bank.expectedAdjustments[kNov] = 500'000;
         },
         {kOct},
         {},
         2'000,
         -202'000,
         0},
        {"hidden bank interest leaves it at the limit",
         [](CPERT& r) {
             // The same inputs as in the case before, but with the interest hidden it does not
             // enter the balance, which stays at -200'000.
             auto& bank = Bank(r);
             bank.openingExpected = -200'000;
             bank.expectedOverdraftLimit[kOct] = 200'000;
             bank.expectedOverdraftRate[kOct] = 1200;
             bank.expectedAdjustments[kNov] = 500'000;
             bank.hideOverdraftInterest = true;
         },
         {},
         {},
         0,
         -200'000,
         0},
        {"a month that does not count carries its balance",
         [](CPERT& r) {
             // November is not shown and hidden columns are not included, so its -500'000 is left
             // out and the balance of 0 is carried on. The first breach is December's -300, at
             // position 2.
             auto& display = Year(r, 0, 0).display;
             display.includeHiddenColumns = false;
             display.expectedShown[kNov] = false;
             Bank(r).expectedAdjustments[kNov] = -500'000;  // not counted: no breach
             Bank(r).expectedAdjustments[kDec] = -300;
         },
         {kDec, kJan, kFeb, 2, 3, 4, 5, 6, 7, 8},
         {},
         300,
         -300,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Forecast();
        c.setup(*root);
        root->Calculate();
        const auto& year = Year(*root, 0, 0);
        const auto breaches = Calc::BreachesOfYear(year);
        // Without a bank the figures below would mean nothing, so the test stops here instead of
        // going on.
        ASSERT_TRUE(breaches.hasBank);
        EXPECT_EQ(BreachedMonths(breaches, year, kBreachExpected), c.expectedBreaches);
        EXPECT_EQ(BreachedMonths(breaches, year, kBreachActual), c.actualBreaches);
        // The balances that are held against the limit must be the ones the calculated forecast
        // itself shows, month by month.
        for (int m = 0; m < 12; ++m)
            EXPECT_EQ(breaches.closing[kBreachExpected][m],
                      Caption(*root, 0, 0, 0, 15).expected[m]);

        // The blank forecast has one year, so the company's counts must equal those of that year.
        const auto company = Calc::BreachesOfCompany(root->GetCompany(0, 0, 0));
        const auto& expected = company.Expected();
        EXPECT_TRUE(expected.any);
        EXPECT_EQ(expected.breachCount, static_cast<int>(c.expectedBreaches.size()));
        EXPECT_EQ(company.Actual().breachCount, static_cast<int>(c.actualBreaches.size()));
        EXPECT_EQ(expected.lowest, c.lowestExpected);
        EXPECT_EQ(expected.lowestYear, 0);
        EXPECT_EQ(expected.lowestPosition, c.lowestExpectedPosition);
        // A first year of -1 stands for no breach at all; 0 would be a valid year.
        if (c.expectedBreaches.empty()) {
            EXPECT_EQ(expected.firstYear, -1);
        } else {
            EXPECT_EQ(expected.firstYear, 0);
            EXPECT_EQ(expected.firstDate.month, c.expectedBreaches.front());
            EXPECT_EQ(expected.firstBeyond, c.firstExpectedBeyond);
            // beyond is indexed by calendar month, as the list of breaches is, so the first entry
            // can be used directly.
            EXPECT_EQ(breaches.beyond[kBreachExpected][c.expectedBreaches.front()],
                      c.firstExpectedBeyond);
        }
    }
}

TEST(YearBreachesTest, AShortYearHoldsNothingOutsideItsMonths) {
    auto root = Forecast();
    ASSERT_EQ(root->AddYear(2012, 9, 6, 0), 0);        // October 2011 to March 2012
    // The second year starts from the closing balance of the first, so the account is still
    // overdrawn in all six of its months.
    Bank(*root).expectedAdjustments[kFeb] = -100'000;  // overdrawn from February 2011 on
    root->Calculate();
    const auto& second = Year(*root, 0, 0, 1);
    const auto breaches = Calc::BreachesOfYear(second);
    for (int m = 0; m < 12; ++m) {
        // October to December are months 9 to 11 and January to March are 0 to 2, so the months
        // inside the year wrap round the end of the calendar.
        const bool inside = m >= kOct || m <= 2;
        EXPECT_EQ(breaches.inYear[kBreachExpected][m], inside) << m;
        EXPECT_EQ(breaches.Breached(kBreachExpected, m), inside) << m;
        if (!inside) {
            EXPECT_EQ(breaches.beyond[kBreachExpected][m], 0) << m;
        }
    }
    const auto company = Calc::BreachesOfCompany(root->GetCompany(0, 0, 0));
    // February to September gives 8 months in the first year, and the short year adds its 6.
    EXPECT_EQ(company.Expected().breachCount, 8 + 6);
    EXPECT_EQ(company.Expected().firstYear, 0);
    EXPECT_EQ(company.Expected().firstPosition, 4);
    EXPECT_EQ(company.Expected().firstDate, (Database::MonthDate{2011, kFeb}));
    EXPECT_EQ(company.Expected().lowestDate, (Database::MonthDate{2011, kFeb}))
        << "the first month of the lowest balance";

    // A window of the second year's first three months.
    const Calc::MonthWindow window{2011 * 12 + kOct, 3};
    const auto inWindow = Calc::BreachesOfCompany(root->GetCompany(0, 0, 0), &window);
    EXPECT_EQ(inWindow.Expected().breachCount, 3);
    EXPECT_EQ(inWindow.Expected().firstYear, 1);
    EXPECT_EQ(inWindow.Expected().firstPosition, 0);
    EXPECT_EQ(inWindow.Expected().firstDate, (Database::MonthDate{2011, kOct}));
}

TEST(YearBreachesTest, AYearWithoutABankHasNoBreaches) {
    auto root = Forecast();
    auto& year = Year(*root, 0, 0);
    // The row is removed before the calculation, so the results must cope with a year that holds
    // no bank.
    year.Items(Item::BankAC).Remove(0);
    root->Calculate();
    EXPECT_FALSE(Calc::BreachesOfYear(year).hasBank);
    const auto company = Calc::BreachesOfCompany(root->GetCompany(0, 0, 0));
    // any tells a company without a balance from one whose balance stays within the limit; both
    // have a breach count of 0.
    EXPECT_FALSE(company.Expected().any);
    EXPECT_EQ(company.Expected().breachCount, 0);
}

// The consolidation adds the balances up but not the limits, and clears the inputs of its own
// bank row: an aggregate's balance is held against that row's limit, which is none.
TEST(YearBreachesTest, AggregatesHoldTheirSumsAgainstTheirOwnRowsLimit) {
    auto root = Forecast();
    ASSERT_EQ(root->AddCompany("Second", 1.0, 0), 0);
    for (int c = 0; c < 2; ++c) {
        auto& bank = Bank(*root, 0, 0, c);
        bank.expectedOverdraftLimit.fill(100'000);
        // The two openings cancel out, so the consolidated balance is 0 although the first company
        // is 50'000 beyond its limit in all twelve months.
        bank.openingExpected = c == 0 ? -150'000 : 150'000;  // only the first is beyond
    }
    root->Calculate();
    EXPECT_EQ(Calc::BreachesOfCompany(root->GetCompany(0, 0, 0)).Expected().breachCount, 12);
    EXPECT_EQ(Calc::BreachesOfCompany(root->GetCompany(0, 0, 1)).Expected().breachCount, 0);
    ASSERT_EQ(Bank(*root, 0, 0, -1).expectedOverdraftLimit[kOct], 0);
    const auto consolidated = Calc::BreachesOfCompany(root->GetCompany(0, 0, -1)).Expected();
    EXPECT_EQ(consolidated.lowest, 0);
    EXPECT_EQ(consolidated.breachCount, 0) << "the group's balance is 0: at the limit";

    // 149'999 - 150'000 leaves the group at -1 from October. The 1 in December brings it back to
    // 0, so October and November are the two breaches.
    Bank(*root, 0, 0, 1).openingExpected = 149'999;      // now the group is a cent overdrawn
    Bank(*root, 0, 0, 1).expectedAdjustments[kDec] = 1;  // and back at 0 in December
    // Changed inputs show in the results only after another calculation.
    root->Calculate();
    const auto both = Calc::BreachesOfCompany(root->GetCompany(0, 0, -1)).Expected();
    EXPECT_EQ(both.lowest, -1);
    EXPECT_EQ(both.lowestDate, (Database::MonthDate{2010, kOct}));
    EXPECT_EQ(both.breachCount, 2);
    EXPECT_EQ(both.firstBeyond, 1);
    EXPECT_EQ(both.firstDate, (Database::MonthDate{2010, kOct}));
    // One scenario: the combined scenario's consolidated company carries the same balances.
    const auto combined = Calc::BreachesOfCompany(root->GetCompany(0, -1, -1)).Expected();
    EXPECT_EQ(combined.breachCount, 2);
    // The combined scenario also keeps the single companies: the first one still has its own
    // -150'000 there, not the group's -1.
    EXPECT_EQ(Calc::BreachesOfCompany(root->GetCompany(0, -1, 0)).Expected().lowest, -150'000);
}

}  // namespace
