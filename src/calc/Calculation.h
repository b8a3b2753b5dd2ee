#pragma once

#include <vector>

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
// ends the view's pass silently, leaving the values computed so far; false when the pass ended
// early (or the view has no combined scenario).
bool CalculateView(Database::CTabView& view);

// The pass over every view (the root's Calculate). Views do not affect one another, so they are
// calculated on up to `threads` threads (0: one per core). True when every view's pass completed.
bool CalculateAll(Database::CPERT& root, int threads = 0);

// A change of figures (inputs of rows of types 0..10) of one user company, from one year on, in
// one user scenario or in all of them, in every view. Nothing else may have changed: not the
// structure, weights, tax setups, tax modes, display settings or hidden flags.
struct FigureChange {
    int company = 0;
    int firstYear = 0;
    int scenario = -1;  // -1: every user scenario
};

// Recalculates only what the changes reach: the changed company's years from the first changed
// one on, in the scenarios changed, then those years of the consolidated companies of those
// scenarios, of the company in the combined scenario and of the combined consolidated company.
// The other values must be those of a completed calculation of the same inputs. The result equals
// that of a whole pass to the cent. False when it could not finish (a model error, a view the
// whole pass would end early in): the values are then partly recalculated and a whole pass is
// needed.
bool CalculateChanges(Database::CPERT& root, const std::vector<FigureChange>& changes);

}  // namespace Calc
