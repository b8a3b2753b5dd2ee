#include <benchmark/benchmark.h>

#include <string>

#include "FlatBaseline.h"
#include "ForecastGenerator.h"
#include "calc/Calculation.h"
#include "model/Items.h"

namespace {

const bench::ForecastSize kSmall{1, 1, 1, 1, 5, 2, 2, 1};
// About 2 views x 5 scenarios x 10 companies x 5 years x 200 rows.
const bench::ForecastSize kLarge{2, 5, 10, 5, 27, 5, 5, 1};

double RowMonths(const bench::ForecastSize& size) {
    return 12.0 * size.views * size.scenarios * size.companies * size.years *
           bench::RowsPerYear(size);
}

void Report(benchmark::State& state, const bench::ForecastSize& size) {
    state.counters["rows"] = RowMonths(size) / 12.0;
    // Seconds per row-month of the user companies (printed in the time unit of the column).
    state.counters["per_row_month"] =
        benchmark::Counter(RowMonths(size), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

// The whole pass on a number of threads (0: one per core; the views are shared out).
void Calculate(benchmark::State& state, const bench::ForecastSize& size, int threads) {
    auto root = bench::GenerateForecast(size);
    for (auto _ : state) {
        Calc::CalculateAll(*root, threads);
        benchmark::ClobberMemory();
    }
    Report(state, size);
}

// The same arithmetic over the same data in flat arrays (see FlatForecast), checked first against
// the calculation's results.
void Baseline(benchmark::State& state, const bench::ForecastSize& size) {
    auto root = bench::GenerateForecast(size);
    bench::FlatForecast flat(*root);
    flat.Pass();
    root->Calculate();
    for (int y = 0; y < size.years; ++y) {
        for (int row : {Item::TotalIncome, Item::TotalTax, Item::NetCashMovement, Item::BankBalance,
                        Item::TotalLoans}) {
            for (int m = 0; m < 12; ++m) {
                for (int kind = 0; kind < 2; ++kind) {
                    const auto& caption = [&](int s, int k) -> const Item::CItem& {
                        return root->GetCompany(0, s, k).GetYear(y).GetItemAs<Item::CItem>(
                            Item::Total, row);
                    };
                    const auto model = [&](int s, int k) {
                        return kind == 0 ? caption(s, k).expected[m] : caption(s, k).actual[m];
                    };
                    if (flat.CaptionValue(0, 1, 2, y, row, kind, m) != model(1, 2) ||
                        flat.CaptionValue(0, -1, 0, y, row, kind, m) != model(-1, -1)) {
                        state.SkipWithError(("the baseline computes other values: year " +
                                             std::to_string(y) + " row " + std::to_string(row))
                                                .c_str());
                        return;
                    }
                }
            }
        }
    }
    for (auto _ : state) {
        flat.Pass();
        benchmark::DoNotOptimize(flat.Checksum());
    }
    Report(state, size);
}

// One company's figures changed in one year (the middle one) of one scenario, recalculated from
// the change: the company's years from there on in every view, and the aggregates it adds into.
void CalculateChange(benchmark::State& state, const bench::ForecastSize& size, int scenario) {
    auto root = bench::GenerateForecast(size);
    root->Calculate();
    const Calc::FigureChange change{size.companies / 2, size.years / 2, scenario};
    Database::Money value = 0;
    for (auto _ : state) {
        for (const auto& view : root->views) {
            auto& company = scenario < 0 ? view->GetScenario(0).GetCompany(change.company)
                                         : view->GetScenario(scenario).GetCompany(change.company);
            company.GetYear(change.firstYear).GetItemAs<Item::CItem>(Item::Expense, 0).expected[4] =
                1000 + value++ % 500;
        }
        if (!Calc::CalculateChanges(*root, {change})) state.SkipWithError("not incremental");
        benchmark::ClobberMemory();
    }
}

// The same with the aggregates' sums kept (as the document keeps them): the company's old
// contributions are taken out before the figures change and the new ones put in.
void CalculateChangeKeptSums(benchmark::State& state, const bench::ForecastSize& size,
                             int scenario) {
    auto root = bench::GenerateForecast(size);
    Calc::AggregateSums sums;
    Calc::CalculateAll(*root, 1, &sums);
    if (!sums.Valid()) state.SkipWithError("no sums kept");
    const Calc::FigureChange change{size.companies / 2, size.years / 2, scenario};
    Database::Money value = 0;
    for (auto _ : state) {
        sums.Withdraw(*root, change);
        for (const auto& view : root->views) {
            auto& company =
                view->GetScenario(scenario < 0 ? 0 : scenario).GetCompany(change.company);
            company.GetYear(change.firstYear).GetItemAs<Item::CItem>(Item::Expense, 0).expected[4] =
                1000 + value++ % 500;
        }
        if (!sums.Recalculate(*root)) state.SkipWithError("not incremental");
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(Calculate, small, kSmall, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Calculate, large_1_thread, kLarge, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Calculate, large_2_threads, kLarge, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Baseline, large, kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalculateChange, large_one_scenario, kLarge, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalculateChange, large_every_scenario, kLarge, -1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(CalculateChangeKeptSums, large_one_scenario, kLarge, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CalculateChangeKeptSums, large_every_scenario, kLarge, -1)
    ->Unit(benchmark::kMillisecond);

// The generated forecast at 1x to 8x (1x: 2 views x 5 scenarios x 10 companies x 5 years of 201
// rows, as in the load, save and export benchmarks), the whole pass on one thread beside the flat
// pass over the same data, to show the ratio at every size.
bench::ForecastSize SizeOf(int times) {
    return {2 * times, 5, 10, 5, 27, 5, 5, 1};
}
void CalculateTimes(benchmark::State& state) {
    Calculate(state, SizeOf(static_cast<int>(state.range(0))), 1);
}
void BaselineTimes(benchmark::State& state) {
    Baseline(state, SizeOf(static_cast<int>(state.range(0))));
}
// The whole pass as the document runs it, keeping the aggregates' sums for later changes.
void CalculateKeepingSums(benchmark::State& state) {
    auto root = bench::GenerateForecast(SizeOf(static_cast<int>(state.range(0))));
    Calc::AggregateSums sums;
    for (auto _ : state) {
        Calc::CalculateAll(*root, 1, &sums);
        benchmark::ClobberMemory();
    }
    if (!sums.Valid()) state.SkipWithError("no sums kept");
}
BENCHMARK(CalculateKeepingSums)->ArgName("x")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CalculateTimes)
    ->ArgName("x")
    ->RangeMultiplier(2)
    ->Range(1, 8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineTimes)
    ->ArgName("x")
    ->RangeMultiplier(2)
    ->Range(1, 8)
    ->Unit(benchmark::kMillisecond);

// Cost against rows per type, to show it grows linearly.
void CalculateRows(benchmark::State& state) {
    bench::ForecastSize size{1, 2, 3, 2, static_cast<int>(state.range(0)), 2, 2, 1};
    Calculate(state, size, 1);
    state.SetComplexityN(bench::RowsPerYear(size));
}
BENCHMARK(CalculateRows)->RangeMultiplier(2)->Range(8, 128)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
