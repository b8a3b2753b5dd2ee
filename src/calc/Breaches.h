#pragma once

#include <array>

#include "model/Company.h"
#include "model/Items.h"
#include "model/Year.h"

namespace Calc {

using Database::Money;

// Overdraft breaches: a month whose closing bank balance lies below minus its overdraft limit
// (below zero where the limit is 0 or less). Touching the limit exactly is not a breach. Expected
// balances are held against the expected limit, actual balances against the actual limit. The
// balances are those the last calculation left in the year's "Bank A/C" caption row: a month
// that does not count carries its opening balance, and that carried balance is what is compared.

// The kinds of balance, as indexes of the arrays below.
enum BreachKind : int { kBreachExpected = 0, kBreachActual = 1 };

// How far a closing balance lies beyond a limit: 0 when it does not breach it, else
// -(balance + limit) > 0 (saturated at the largest amount). A negative limit counts as 0.
Money BeyondLimit(Money closing, Money limit);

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
// caption rows, has no breaches.
YearBreaches BreachesOfYear(const Database::CYear& year);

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

// Every year of the company in order (only the months inside the window, when one is given).
CompanyBreaches BreachesOfCompany(const Database::CCompany& company,
                                  const MonthWindow* window = nullptr);

}  // namespace Calc
