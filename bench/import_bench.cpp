// Reading speed of the ledger import on a large generated Generic CSV file.
#include <benchmark/benchmark.h>

#include <string>

#include "import/parsers/Parsers.h"
#include "import/parsers/XmlParser.h"

namespace {

// Ledger, LedgerCode, Amount rows with quoted names and grouped amounts.
std::string GenericCsv(int rows) {
    std::string text = "Ledger,LedgerCode,Amount\r\n";
    for (int i = 0; i < rows; ++i) {
        text += "\"" + std::to_string(4000 + i % 900) + " Account, " + std::to_string(i) + "\",";
        text += (i % 3 == 0 ? "Cr," : "Dr,");
        text += "\"" + std::to_string(1 + i % 97) + "," + std::to_string(100 + i % 900) + "." +
                std::to_string(10 + i % 90) + "\"\r\n";
    }
    return text;
}

void BM_GenericCsv(benchmark::State& state) {
    const std::string bytes = GenericCsv(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto ledgers = QuorvelImportLib::Import::Parse(bytes, QuorvelImportLib::Generic);
        if (!ledgers) state.SkipWithError("the generated file was refused");
        benchmark::DoNotOptimize(ledgers);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_GenericCsv)->Arg(10'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_XeroXml(benchmark::State& state) {
    std::string text = "<?xml version=\"1.0\"?><Workbook><Worksheet><Table>";
    for (int i = 0; i < 50'000; ++i)
        text += "<Row><Cell><Data ss:Type=\"String\">Account " + std::to_string(i) +
                "</Data></Cell><Cell><Data ss:Type=\"Number\">123.45</Data></Cell></Row>\r\n";
    text += "</Table></Worksheet></Workbook>";
    for (auto _ : state) {
        QuorvelImportLib::XmlParser parser;
        benchmark::DoNotOptimize(parser.Parse(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XeroXml)->Unit(benchmark::kMillisecond);

}  // namespace
