// Reading speed of the ledger import: a large generated Generic CSV file, an XML file through the
// XML reader, and one export of every package that its parser accepts (the test files).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "import/parsers/Parsers.h"
#include "import/parsers/XmlParser.h"

namespace {

// Ledger, LedgerCode, Amount rows with quoted names and grouped amounts.
std::string GenericCsv(int rows) {
    // Row 0 comes out as "4000 Account, 0",Cr,"1,100.10" and row 1 as "4001 Account,
    // 1",Dr,"2,101.11". The commas inside the name and the amount make the parser honour the
    // quotes.
    std::string text = "Ledger,LedgerCode,Amount\r\n";
    for (int i = 0; i < rows; ++i) {
        // The account number repeats after 900 rows; the row index at the end keeps every name
        // distinct.
        text += "\"" + std::to_string(4000 + i % 900) + " Account, " + std::to_string(i) + "\",";
        text += (i % 3 == 0 ? "Cr," : "Dr,");
        // Starting at 100 and 10 keeps three digits after the comma and two after the point, so no
        // zero padding is needed.
        text += "\"" + std::to_string(1 + i % 97) + "," + std::to_string(100 + i % 900) + "." +
                std::to_string(10 + i % 90) + "\"\r\n";
    }
    return text;
}

void BM_GenericCsv(benchmark::State& state) {
    // Built before the timed loop, so generating the text does not count towards the parsing time.
    const std::string bytes = GenericCsv(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto ledgers = QuorvelImportLib::Import::Parse(bytes, QuorvelImportLib::Generic);
        if (!ledgers) state.SkipWithError("the generated file was refused");
        benchmark::DoNotOptimize(ledgers);
    }
    // Widened before multiplying, so that the total over all iterations is computed in 64 bits.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
// The two sizes are twenty times apart, which shows whether the time grows in step with the rows.
BENCHMARK(BM_GenericCsv)->Arg(10'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_XeroXml(benchmark::State& state) {
    std::string text = "<?xml version=\"1.0\"?><Workbook><Worksheet><Table>";
    for (int i = 0; i < 50'000; ++i)
        text += "<Row><Cell><Data ss:Type=\"String\">Account " + std::to_string(i) +
                "</Data></Cell><Cell><Data ss:Type=\"Number\">123.45</Data></Cell></Row>\r\n";
    text += "</Table></Worksheet></Workbook>";
    for (auto _ : state) {
        // A new parser for each iteration starts without the previous tree; its construction and
        // destruction are timed too.
        QuorvelImportLib::XmlParser parser;
        benchmark::DoNotOptimize(parser.Parse(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_XeroXml)->Unit(benchmark::kMillisecond);

// One accepted export of each of the eight packages (the Xero one with the sections an import
// needs), parsed whole; refused files stop the benchmark.
struct Sample {
    int package;
    const char* path;
};
// BM_EachPackage picks an entry by its position, so the DenseRange below must cover exactly the
// indexes of this table.
constexpr Sample kSamples[] = {
    {QuorvelImportLib::Accredo, "accredo/movements.txt"},
    {QuorvelImportLib::QuickBooksReckon, "qb/detail-by-account.txt"},
    {QuorvelImportLib::BankLink, "banklink/coding-by-account.csv"},
    {QuorvelImportLib::Generic, "generic/ledger-code-amount.csv"},
    {QuorvelImportLib::Xero, "xero/cash-summary.xml"},
    {QuorvelImportLib::MYOBAccountantsOffice, "myob/general-ledger.rtf"},
    {QuorvelImportLib::ReckonOnlineCashbook, "reckon/profit-and-loss.csv"},
    {QuorvelImportLib::MoneyWorks, "moneyworks/trial-balance.txt"},
};

void BM_EachPackage(benchmark::State& state) {
    const Sample& sample = kSamples[state.range(0)];
    // Binary mode hands the parser the file's own line endings on every platform.
    std::ifstream in(std::string(QUORVEL_IMPORT_DATA) + "/" + sample.path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const std::string bytes = content.str();
    // A file that cannot be opened also ends up here, as nothing is read from it.
    if (bytes.empty()) {
        state.SkipWithError("the sample file is missing");
        return;
    }
    size_t ledgers = 0;
    for (auto _ : state) {
        auto parsed = QuorvelImportLib::Import::Parse(bytes, sample.package);
        if (!parsed) {
            // Leaving the loop here keeps size() below from being called on an empty result; the
            // counter then keeps its last value.
            state.SkipWithError("the parser refused its sample");
            break;
        }
        ledgers = parsed->size();
        benchmark::DoNotOptimize(parsed);
    }
    state.SetLabel(QuorvelImportLib::PackageName(sample.package));
    state.counters["ledgers"] = static_cast<double>(ledgers);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
// Both bounds are included: 0 to 7 gives eight runs, each labelled with its package name.
BENCHMARK(BM_EachPackage)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace
