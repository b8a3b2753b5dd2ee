#pragma once

#include <memory>
#include <vector>

#include "model/PERT.h"

namespace Calc {

using Database::Money;
using Database::Rate;

// The double closest to 1/120000: monthly interest per hundredth of a percent per year.
inline constexpr double kInterestFactor = 1.0 / 120000.0;

// Monthly interest on a balance at a yearly rate (hundredths of a percent): trunc(B * K * r) with
// K taken as exactly 1/120000 (the product formed in 128 bits), so that no double rounds below a
// whole cent before the truncation. Database::FiguresTooLarge beyond the figure range.
Money MonthlyInterest(Money balance, Rate rate);

// trunc(amount * percent / 10000), exact. Database::FiguresTooLarge beyond the figure range.
Money PercentOf(Money amount, Rate percent);

// One calculation pass over a view: rows, tax, balances and interest of every user company of
// every user scenario, then the consolidated companies and the combined scenario. A model error
// ends the view's pass silently, leaving the values computed so far; false when the pass ended
// early (or the view has no combined scenario). A figure beyond the range figures are kept in
// ends it too and sets the view's figuresTooLarge (cleared by every pass).
bool CalculateView(Database::CTabView& view);

// A change of figures (inputs of rows of types 0..10) of one user company, from one year on, in
// one user scenario or in all of them, in every view. Nothing else may have changed: not the
// structure, weights, tax setups, tax modes, display settings or hidden flags.
struct FigureChange {
    int company = 0;
    int firstYear = 0;
    int scenario = -1;  // -1: every user scenario
};

// The aggregates of every view as the consolidation builds them, before the final scaling (at
// ten times their value, each contribution truncated): kept beside the model by a document so
// that a change of one company takes its old contribution out and puts the new one in, instead of
// adding up every company again. Filled by a whole pass; kept in step by Withdraw (before the
// figures change) and Recalculate (after).
class AggregateSums {
  public:
    AggregateSums();
    ~AggregateSums();
    AggregateSums(const AggregateSums&) = delete;
    AggregateSums& operator=(const AggregateSums&) = delete;

    // The sums match the model: filled by a completed whole pass and kept since.
    bool Valid() const;
    void Invalidate();
    // Before the figures of a change are written: takes the company's present contributions to
    // the aggregates out of the sums (once per company, scenario and year). Needs values of a
    // calculation of the inputs as they stand.
    void Withdraw(const Database::CPERT& root, const FigureChange& change);
    // Recalculates every withdrawn company from its first withdrawn year, adds its contributions
    // back and writes the aggregates it reaches. False when it could not (the sums are then
    // invalid and a whole pass is needed).
    bool Recalculate(Database::CPERT& root);

    struct Data;

  private:
    friend bool CalculateAll(Database::CPERT& root, int threads, AggregateSums* sums);
    std::unique_ptr<Data> data_;
};

// The pass over every view (the root's Calculate). Views do not affect one another, so they are
// calculated on up to `threads` threads (0: one per core). True when every view's pass completed.
// With sums, the aggregates before their final scaling are kept in them.
bool CalculateAll(Database::CPERT& root, int threads = 0, AggregateSums* sums = nullptr);

// Recalculates only what the changes reach: the changed company's years from the first changed
// one on, in the scenarios changed, then those years of the consolidated companies of those
// scenarios, of the company in the combined scenario and of the combined consolidated company.
// The other values must be those of a completed calculation of the same inputs. The result equals
// that of a whole pass to the cent. False when it could not finish (a model error, a view the
// whole pass would end early in): the values are then partly recalculated and a whole pass is
// needed.
bool CalculateChanges(Database::CPERT& root, const std::vector<FigureChange>& changes);

}  // namespace Calc
