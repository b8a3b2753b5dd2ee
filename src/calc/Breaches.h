#pragma once

#include <vector>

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

}  // namespace Calc
