#pragma once

#include <array>
#include <vector>

#include "sheet/Plan.h"

namespace Database {
struct CDisplaySettings;
}

namespace Sheet {

// The amount kinds of the sheet's columns, in their left-to-right order.
enum Kind : int { kActual = 0, kExpected = 1, kVariance = 2 };

// The values of a row by calendar month, with its three totals and percentages.
struct RowValues {
    std::array<Months<Money>, 3> months{};  // actual, expected, variance
    std::array<Money, 3> totals{};
    std::array<bool, 3> hasTotal{};
    std::array<Money, 3> percents{};
    std::array<bool, 3> hasPercent{};
};

// What a total gathers from the rows that feed it, by kind (actual, expected, variance).
using Accumulator = std::array<Months<Money>, 3>;

// A month's amounts of a kind count in totals: its column is shown or hidden columns count.
bool Counts(const Database::CDisplaySettings& display, int kind, int month);

// The months of a row that shows terms: the sum of sign x array of every term, for every
// calendar month, and the variance.
void TermValues(RowValues& values, const std::vector<Term>& terms);
void TermValues(RowValues& values, const Term& term);
// The months of a summed row: what its sources gathered, and the variance.
void SummedValues(RowValues& values, const Accumulator& gathered, const Database::CYear& year);
// The totals (sum of the counted months, or the first or last month's value) and the
// percentages of the income base; a zero base leaves its percentage out.
void FinishValues(RowValues& values, const Database::CYear& year, int totalRule, bool percent);
// Passes a row's months on to the total it feeds: the counted months added or subtracted; with
// carry (balances and totals), the months that do not count added whatever add says, so that
// a hidden month carries a balance unchanged.
void Feed(Accumulator& target, const RowValues& values, const Database::CYear& year, bool add,
          bool carry);

// The values of every row of a plan, by the total chain: what each row of the sheet shows. A
// hidden line feeds nothing; a hidden or collapsed total still passes its sum on. A slot outside
// a short year shows nothing. On the Standard and Basic sheet, which has no column switches, the
// flows count in every month of the year, while a balance still carries itself unchanged through
// a month that does not count, as the calculation does.
std::vector<RowValues> Evaluate(const Plan& plan);

}  // namespace Sheet
