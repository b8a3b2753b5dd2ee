#include <benchmark/benchmark.h>

#include "ForecastGenerator.h"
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

void Calculate(benchmark::State& state, const bench::ForecastSize& size) {
    auto root = bench::GenerateForecast(size);
    for (auto _ : state) {
        root->Calculate();
        benchmark::ClobberMemory();
    }
    Report(state, size);
}

// Reads and writes every monthly array of every row of every company once, the floor under any
// pass over the same data.
void Baseline(benchmark::State& state, const bench::ForecastSize& size) {
    auto root = bench::GenerateForecast(size);
    for (auto _ : state) {
        for (auto* company : root->CollectCompanies()) {
            for (const auto& year : company->years) {
                auto& total = year->GetItemAs<Item::CItem>(Item::Total, Item::TotalIncome);
                for (int type = 0; type <= Item::Total; ++type) {
                    for (const auto& row : year->Items(type)) {
                        if (auto* item = dynamic_cast<Item::CItem*>(row.get())) {
                            for (int m = 0; m < 12; ++m) {
                                total.expected[m] += item->expected[m];
                                total.actual[m] += item->actual[m];
                            }
                        } else if (auto* loan = dynamic_cast<Item::CLoan*>(row.get())) {
                            for (int m = 0; m < 12; ++m) {
                                loan->expectedBalance[m] = loan->expectedPayments[m];
                                loan->actualBalance[m] = loan->actualPayments[m];
                            }
                        }
                    }
                }
            }
        }
        benchmark::ClobberMemory();
    }
    Report(state, size);
}

BENCHMARK_CAPTURE(Calculate, small, kSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Calculate, large, kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Baseline, large, kLarge)->Unit(benchmark::kMillisecond);

// Cost against rows per type, to show it grows linearly.
void CalculateRows(benchmark::State& state) {
    bench::ForecastSize size{1, 2, 3, 2, static_cast<int>(state.range(0)), 2, 2, 1};
    Calculate(state, size);
    state.SetComplexityN(bench::RowsPerYear(size));
}
BENCHMARK(CalculateRows)->RangeMultiplier(2)->Range(8, 128)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
