#pragma once

#include <vector>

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

// The months of a calculated year's first bank row; empty when the year has no bank row. Reads
// only what the calculation already holds.
std::vector<BankMonth> BankMonths(const Database::CYear& year);

// Some actual figure is entered in the calendar month: an actual amount of a row of types 0..6,
// a tax item's actual adjustments, the bank's actual adjustments or interest, a loan's or an
// investment's actual advances, interest, payments or adjustments (computed figures such as tax
// payments do not count).
bool ActualEntered(const Database::CYear& year, int calendarMonth);

}  // namespace Calc
