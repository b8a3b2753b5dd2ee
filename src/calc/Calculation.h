#pragma once

#include "model/PERT.h"

namespace Calc {

using Database::Money;
using Database::Rate;

// The double closest to 1/120000: monthly interest per hundredth of a percent per year.
inline constexpr double kInterestFactor = 1.0 / 120000.0;

// Monthly interest on a balance at a yearly rate (hundredths of a percent): trunc(B * K * r),
// the two multiplications in this order.
Money MonthlyInterest(Money balance, Rate rate);

// trunc(amount * percent * 0.0001), the product of cents and hundredths of a percent exact.
Money PercentOf(Money amount, Rate percent);

// One calculation pass over a view: rows, tax, balances and interest of every user company of
// every user scenario, then the consolidated companies and the combined scenario. A model error
// ends the view's pass silently, leaving the values computed so far.
void CalculateView(Database::CTabView& view);

}  // namespace Calc
