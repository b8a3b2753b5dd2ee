#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "ForecastGenerator.h"
#include "excel_export/ExcelExport.h"

namespace {

// 3 scenarios x 5 companies x 3 years of about 190 rows: (3+1) x (5+1) x 3 = 72 sheets.
const bench::ForecastSize kLarge{1, 3, 5, 3, 27, 5, 5, 1};

Database::CExcelThreadData Request(const Database::CPERT& root, const std::string& path) {
    Database::CExcelThreadData data;
    data.m_pPERT = &root;
    data.m_bAdvanced = true;
    data.m_path = path;
    return data;
}

// Sheets, and the cells written with a content (number, text or formula), per iteration; cells
// that only carry formatting are not counted.
void Report(benchmark::State& state, const ExcelExport::Workbook& book) {
    double cells = 0;
    for (int i = 0; i < book.SheetCount(); ++i) {
        const auto& sheet = book.Sheet(i);
        for (int row = 1; row <= sheet.LastRow(); ++row) {
            sheet.ForEachCell(row, [&](int column) {
                if (!sheet.Cell(row, column).IsEmpty()) ++cells;
            });
        }
    }
    state.counters["sheets"] = book.SheetCount();
    state.counters["cells"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}

// Laying out every sheet in memory: values, formulas with their computed values, formats.
void BuildInMemory(benchmark::State& state) {
    auto root = bench::GenerateForecast(kLarge);
    root->Calculate();
    auto data = Request(*root, "");
    bool reported = false;
    for (auto _ : state) {
        ExcelExport::Workbook book;
        const auto result = ExcelExport::BuildWorkbook(data, book);
        if (!result.ok) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(book.SheetCount());
        if (!reported) {
            state.PauseTiming();
            Report(state, book);
            reported = true;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BuildInMemory)->Unit(benchmark::kMillisecond);

// The whole export: building and writing the .xlsx file.
void ExportToFile(benchmark::State& state) {
    auto root = bench::GenerateForecast(kLarge);
    root->Calculate();
    const auto path = std::filesystem::temp_directory_path() /
                      ("export-bench-" + std::to_string(::getpid()) + ".xlsx");
    auto data = Request(*root, path.string());
    for (auto _ : state) {
        const auto result = ExcelExport::ExcelExportThread(data);
        if (!result.ok) state.SkipWithError(result.detail.c_str());
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(ExportToFile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
