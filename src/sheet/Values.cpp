/*
 * Works out what every row of a sheet shows in one walk down the plan. A row's months come from
 * its own terms or from what other rows passed into its accumulator; then its totals and
 * percentages are worked out and its actual and expected months go on to the row it targets. The
 * walk reads an accumulator on reaching its row, so a row must stand before the total it feeds.
 * Amounts lie in calendar month slots, and loops over the year reach them through CalendarMonth().
 */
#include "sheet/Values.h"

#include "model/Settings.h"
#include "model/Year.h"

namespace Sheet {

// Only the actual and expected kinds have switches, so the variance counts in any month. The month
// is a calendar slot, not a position in the year.
bool Counts(const Database::CDisplaySettings& display, int kind, int month) {
    if (display.includeHiddenColumns) return true;
    const auto m = static_cast<size_t>(month);
    return kind == kActual     ? display.actualShown[m]
           : kind == kExpected ? display.expectedShown[m]
                               : true;
}

namespace {

// Adds on top of what the months hold, so the caller clears them first. Both arrays of the term
// are dereferenced without a test and must be set. A term of 500 with sign 1 and one of 200 with
// sign -1 leave 300.
void AddTerm(RowValues& values, const Term& term) {
    for (size_t m = 0; m < 12; ++m) {
        values.months[kActual][m] += term.sign * (*term.actual)[m];
        values.months[kExpected][m] += term.sign * (*term.expected)[m];
    }
}

// Has to follow the last AddTerm(), since it reads the finished sums.
void Variance(RowValues& values) {
    for (size_t m = 0; m < 12; ++m)
        values.months[kVariance][m] = values.months[kActual][m] - values.months[kExpected][m];
}

}  // namespace

void TermValues(RowValues& values, const std::vector<Term>& terms) {
    values.months = {};
    for (const auto& term : terms)
        AddTerm(values, term);
    Variance(values);
}

void TermValues(RowValues& values, const Term& term) {
    values.months = {};
    AddTerm(values, term);
    Variance(values);
}

// The feeding functions write no variance, so it is worked out here from the two gathered kinds,
// for the months of the year only.
void SummedValues(RowValues& values, const Accumulator& gathered, const Database::CYear& year) {
    values.months = gathered;
    for (int k = 0; k < year.months; ++k) {
        const auto m = static_cast<size_t>(year.CalendarMonth(k));
        values.months[kVariance][m] = values.months[kActual][m] - values.months[kExpected][m];
    }
}

void FinishValues(RowValues& v, const Database::CYear& year, int totalRule, bool percent) {
    const auto& d = year.display;
    v.totals = {0, 0, 0};
    v.hasTotal = {totalRule != kNoTotal, totalRule != kNoTotal, totalRule != kNoTotal};
    for (int k = 0; k < year.months; ++k) {
        const int m = year.CalendarMonth(k);
        // Stops before the variance, whose total is derived further down.
        for (int kind = kActual; kind <= kExpected; ++kind) {
            if (Counts(d, kind, m)) v.totals[kind] += v.months[kind][static_cast<size_t>(m)];
        }
    }
    // These rules replace the sum by one month's value, whether or not that month counts. With 12
    // months the last one is CalendarMonth(11).
    if (totalRule == kFirstMonth || totalRule == kLastMonth) {
        const auto m =
            static_cast<size_t>(year.CalendarMonth(totalRule == kFirstMonth ? 0 : year.months - 1));
        v.totals[kActual] = v.months[kActual][m];
        v.totals[kExpected] = v.months[kExpected][m];
    }
    // The difference of the totals, not the sum of the monthly variances. If a single month holds
    // actual 100 and expected 80 and only the actual counts, the month's variance is 20 but the
    // total's is 100.
    v.totals[kVariance] = v.totals[kActual] - v.totals[kExpected];
    v.percents = {0, 0, 0};
    v.hasPercent = {false, false, false};
    if (!percent || totalRule == kNoTotal) return;
    const auto pa = Database::Percentage(v.totals[kActual], year.actualIncomeBase);
    const auto pe = Database::Percentage(v.totals[kExpected], year.expectedIncomeBase);
    if (pa) v.percents[kActual] = *pa;
    if (pe) v.percents[kExpected] = *pe;
    v.hasPercent[kActual] = pa.has_value();
    v.hasPercent[kExpected] = pe.has_value();
    v.hasPercent[kVariance] = pa.has_value() || pe.has_value();
    // A side without a percentage stands as zero: actual 40 with no expected one gives a variance
    // of 40, shown because one side exists.
    v.percents[kVariance] = (pa ? *pa : 0) - (pe ? *pe : 0);
}

// With an opening balance of 1,000 (add, carry) and payments of 300 (subtract, no carry), a
// counted month gathers 700 and a month that does not count keeps 1,000.
void Feed(Accumulator& target, const RowValues& values, const Database::CYear& year, bool add,
          bool carry) {
    for (int k = 0; k < year.months; ++k) {
        const int m = year.CalendarMonth(k);
        const auto slot = static_cast<size_t>(m);
        for (int kind = kActual; kind <= kExpected; ++kind) {
            const Money value = values.months[kind][slot];
            if (Counts(year.display, kind, m)) {
                target[kind][slot] += add ? value : -value;
            } else if (carry) {
                target[kind][slot] += value;
            }
        }
    }
}

namespace {

// A balance total: a closing balance, the investments' or the loans' total.
bool IsBalance(const Row& row) {
    return row.role == Role::BankClosing || row.role == Role::BlockTotal ||
           row.role == Role::BalanceTotal;
}

// The Standard and Basic sheets have no column switches: a flow counts into its total in every
// month of the year, as in the calculation's caption rows; a balance still takes only the months
// that count and carries itself unchanged through the others, as the calculation carries it.
void FeedPlain(Accumulator& target, const RowValues& values, const Database::CYear& year,
               const Row& source, const Row& to) {
    if (IsBalance(to)) {
        // What carries depends on the source: a balance feeding a balance goes through uncounted
        // months, while a flow feeding the same total is left out there.
        const bool balance =
            source.sub == kBankOpening || source.sub == kBlockOpening || IsBalance(source);
        Feed(target, values, year, source.add, balance);
        return;
    }
    for (int k = 0; k < year.months; ++k) {
        const auto slot = static_cast<size_t>(year.CalendarMonth(k));
        for (int kind = kActual; kind <= kExpected; ++kind) {
            const Money value = values.months[kind][slot];
            target[kind][slot] += source.add ? value : -value;
        }
    }
}

}  // namespace

std::vector<RowValues> Evaluate(const Plan& plan) {
    const auto& year = *plan.year;
    const bool plain = !plan.Advanced() && plan.options.form == Form::Sheet;
    // Parallel to the plan's rows. Those skipped below keep their zeros and show no total.
    std::vector<RowValues> values(plan.rows.size());
    std::vector<Accumulator> gathered(plan.rows.size());
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const Row& row = plan.rows[i];
        if (row.kind == RowKind::Heading || row.kind == RowKind::Note) continue;
        RowValues& v = values[i];
        // Only the other branch tests for a hidden row, so a hidden sum still reaches the totals
        // further down.
        if (row.summed) {
            SummedValues(v, gathered[i], year);
        } else {
            if (row.hidden) continue;  // a hidden line shows and feeds nothing
            TermValues(v, row.terms);
            // A slot outside a short year is no month of the year: what an item holds there
            // (a tax payment booked after the year's end) is neither shown nor counted.
            for (size_t m = 0; m < 12; ++m) {
                if (year.ContainsMonth(static_cast<int>(m))) continue;
                for (auto& kind : v.months)
                    kind[m] = 0;
            }
        }
        FinishValues(v, year, row.total, row.percentages);
        // A negative target marks a row that feeds nothing.
        if (row.target >= 0) {
            const auto target = static_cast<size_t>(row.target);
            if (plain) {
                FeedPlain(gathered[target], v, year, row, plan.rows[target]);
                continue;
            }
            // Opening balances and totals carry the months that do not count.
            const bool carry = row.IsTotal() || row.sub == kBankOpening || row.sub == kBlockOpening;
            Feed(gathered[target], v, year, row.add, carry);
        }
    }
    return values;
}

}  // namespace Sheet
