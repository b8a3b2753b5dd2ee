#pragma once

#include <array>
#include <vector>

#include "model/Company.h"
#include "model/EntityAddress.h"
#include "model/Items.h"
#include "model/PERT.h"
#include "model/TabView.h"
#include "model/Year.h"

namespace Calc {

using Database::Money;

// The breach rule of the bank: a closing balance below minus the month's overdraft limit (below
// zero where the limit is 0). A balance exactly at the limit is not a breach.
constexpr bool BeyondLimit(Money closing, Money limit) {
    return closing < -limit;
}

// One month of the bank of a calculated year, by fiscal position.
struct BankMonth {
    int position = 0;       // fiscal position 0 .. months - 1
    int calendarMonth = 0;  // 0 = January
    // The closing balances as the calculation holds them (the Bank A/C caption row): in a month
    // whose column does not count, the balance carried unchanged.
    Money expectedClosing = 0;
    Money actualClosing = 0;
    Money expectedLimit = 0;  // the bank's expected overdraft limit of the month
    Money actualLimit = 0;    // its actual overdraft limit
    bool expectedBeyond = false;
    bool actualBeyond = false;
    // Some actual figure of the year's rows is entered (non-zero) in the month.
    bool actualEntered = false;
};

// The overdraft limits of the months of one year, by calendar month.
struct OverdraftLimits {
    Item::Months<Money> expected{};
    Item::Months<Money> actual{};
};

// The months of a calculated year's first bank row, measured against the limits given (by
// default the bank row's own); empty when the year has no bank row. Reads only what the
// calculation already holds.
std::vector<BankMonth> BankMonths(const Database::CYear& year);
std::vector<BankMonth> BankMonths(const Database::CYear& year, const OverdraftLimits& limits);

// The overdraft limits of year y of a company of the view. A user company's are its bank's own.
// The aggregates hold no limits of their own (the consolidation adds balances, not limits), so
// theirs are the limits of the companies they add up, weighted as their balances are: the
// consolidated company of a scenario the sum of its companies' limits by company weight; a
// company of the combined scenario the average of its limits over the scenarios by scenario
// weight (each scenario once when the weights add up to 0), its actual limit that of scenario 0
// (whose actual figures it takes); the consolidated company of the combined scenario both at
// once. Rounded to the cent. All zero when the year or its bank row is missing.
OverdraftLimits LimitsOf(const Database::CTabView& view, int scenario, int company, int y);

// Some actual figure is entered in the calendar month: an actual amount of a row of types 0..6,
// a tax item's actual adjustments, the bank's actual adjustments or interest, a loan's or an
// investment's actual advances, interest, payments or adjustments (computed figures such as tax
// payments do not count).
bool ActualEntered(const Database::CYear& year, int calendarMonth);

// Overdraft breaches: a month whose closing bank balance lies below minus its overdraft limit
// (below zero where the limit is 0 or less). Touching the limit exactly is not a breach. Expected
// balances are held against the expected limit, actual balances against the actual limit. The
// balances are those the last calculation left in the year's "Bank A/C" caption row: a month
// that does not count carries its opening balance, and that carried balance is what is compared.

// The kinds of balance, as indexes of the arrays below.
enum BreachKind : int { kBreachExpected = 0, kBreachActual = 1 };

// How far a closing balance lies beyond a limit: 0 when it does not breach it, else
// -(balance + limit) > 0 (saturated at the largest amount). A negative limit counts as 0.
Money AmountBeyondLimit(Money closing, Money limit);

// The breaches of one year, by calendar month (0 = January); the slots outside a short year
// hold nothing.
struct YearBreaches {
    bool hasBank = false;                          // the year has a bank row
    std::array<Item::Months<bool>, 2> inYear{};    // [kind][slot]: the slot is in the year
    std::array<Item::Months<Money>, 2> closing{};  // closing balance
    std::array<Item::Months<Money>, 2> limit{};    // overdraft limit (0 for a negative one)
    std::array<Item::Months<Money>, 2> beyond{};   // amount beyond the limit; 0: no breach

    bool Breached(int kind, int month) const { return beyond[kind][month] > 0; }
};

// Reads the year's bank row and "Bank A/C" caption row; a year without a bank row, or without
// caption rows, has no breaches. The limits are the bank row's own unless given (an aggregate's:
// LimitsOf).
YearBreaches BreachesOfYear(const Database::CYear& year, const OverdraftLimits* limits = nullptr);

// The breaches of the year a position names (view, scenario, company, year): an aggregate's
// against the limits it adds up (LimitsOf), a user company's against its bank's own. Nothing
// when the position does not resolve.
YearBreaches BreachesAt(const Database::CPERT& root, const Database::EntityAddress& position);

// A window of months: absolute months (calendar year * 12 + month) first .. first + count - 1.
struct MonthWindow {
    int first = 0;
    int count = 0;
};

// One kind of balance of a company across its years (or the months of a window).
struct BalanceSummary {
    bool any = false;     // some month with a bank lies in the range
    Money lowest = 0;     // the lowest closing balance
    int lowestYear = -1;  // where it falls first: year index and fiscal position
    int lowestPosition = -1;
    Database::MonthDate lowestDate{};  // its calendar year and month
    int breachCount = 0;               // months beyond the limit
    int firstYear = -1;                // the first of them (-1: none)
    int firstPosition = -1;
    Database::MonthDate firstDate{};
    Money firstBeyond = 0;  // by how much the first is beyond
};

struct CompanyBreaches {
    std::array<BalanceSummary, 2> kinds{};  // [kBreachExpected], [kBreachActual]
    const BalanceSummary& Expected() const { return kinds[kBreachExpected]; }
    const BalanceSummary& Actual() const { return kinds[kBreachActual]; }
};

// Every year of the company in order (only the months inside the window, when one is given),
// measured against the bank rows' own limits, or, given the view and the company's place in it,
// against LimitsOf (which are the same for a user company and weighted for an aggregate).
CompanyBreaches BreachesOfCompany(const Database::CCompany& company,
                                  const MonthWindow* window = nullptr,
                                  const Database::CTabView* view = nullptr, int scenario = 0,
                                  int companyIndex = 0);

}  // namespace Calc
