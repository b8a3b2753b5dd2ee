#pragma once

#include <cstdint>
#include <memory>

#include "model/PERT.h"

namespace bench {

// Size of a generated forecast. Rows per year are spread over every row kind.
struct ForecastSize {
    int views = 1;
    int scenarios = 1;  // user scenarios
    int companies = 1;  // user companies
    int years = 1;
    int rowsPerType = 5;  // rows of each type 0..6
    int loans = 2;        // investments and loans, each
    int notes = 2;
    std::uint32_t seed = 1;
};

// A New Zealand forecast of the given size: GST on most rows, percentage modes, loans,
// investments, a bank with interest, notes, every company and scenario filled with its own
// figures. Deterministic for a seed.
std::unique_ptr<Database::CPERT> GenerateForecast(const ForecastSize& size);

// Rows of types 0..10 in one year of one company.
int RowsPerYear(const ForecastSize& size);

}  // namespace bench
