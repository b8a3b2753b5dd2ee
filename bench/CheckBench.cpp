// quorvel-cli check over a folder of 1,000 small generated client forecasts (two scenarios, two
// companies, two years each, every file with its own figures), in the table and in JSON.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ForecastGenerator.h"
#include "cli/Cli.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

namespace {

namespace fs = std::filesystem;

constexpr int kClients = 1000;

// The client files, written once into a private folder that goes at the end.
struct ClientFolder {
    std::string folder;
    std::vector<std::string> paths;
    ~ClientFolder() {
        // The error_code overload reports a failed removal here instead of throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

const std::vector<std::string>& ClientFiles() {
    // Built on the first call and shared by both benchmarks, so the thousand files are written
    // once, outside the timed loops.
    static const ClientFolder files = [] {
        ClientFolder made;
        std::string pattern = (fs::temp_directory_path() / "quorvel-check-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so from here on pattern holds the real folder name.
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        made.folder = pattern;
        std::vector<std::string>& paths = made.paths;
        for (int i = 0; i < kClients; ++i) {
            bench::ForecastSize size;
            size.scenarios = 2;
            size.companies = 2;
            size.years = 2;
            size.rowsPerType = 2;
            size.loans = 1;
            size.notes = 0;
            // Seeds run from 1 to 1000, a different one for each file: client-0.cfa gets 1,
            // client-999.cfa gets 1000.
            size.seed = static_cast<std::uint32_t>(i + 1);
            const auto root = bench::GenerateForecast(size);
            const std::string path = pattern + "/client-" + std::to_string(i) + ".cfa";
            std::string error;
            if (!Persistence::WriteFileAtomically(path, Persistence::SaveDocument({}, *root),
                                                  error))
                std::abort();
            paths.push_back(path);
        }
        return made;
    }();
    return files.paths;
}

void Check(benchmark::State& state, bool json) {
    std::vector<std::string> args{"check"};
    for (const auto& path : ClientFiles())
        args.push_back(path);
    if (json) args.push_back("--json");
    int breaching = 0;
    for (auto _ : state) {
        std::ostringstream out, err;
        const int status = Cli::Run(args, out, err);
        // Status 4 counts as a completed check beside 0; any other status marks the benchmark as
        // failed.
        if (status != 0 && status != 4) state.SkipWithError("check failed");
        // The files reported beyond their limit, to show that every file was read.
        const std::string text = out.str();
        // The table's mark includes the line end, so the phrase counts only where it closes a
        // line.
        const std::string mark = json ? "\"beyond_limit\":true" : ": beyond the overdraft limit\n";
        // Reset in every iteration, so the counter shows one run's files and not a sum over the
        // runs.
        breaching = 0;
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            ++breaching;
    }
    state.counters["breaching"] = breaching;
    state.counters["files"] = kClients;
    // The rate multiplies by the iterations and divides by the elapsed time: 10 iterations in 2 s
    // give 1000 * 10 / 2 = 5000 files/s.
    state.counters["files/s"] =
        benchmark::Counter(kClients, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CheckThousandClients(benchmark::State& state) {
    Check(state, false);
}
void BM_CheckThousandClientsJson(benchmark::State& state) {
    Check(state, true);
}
BENCHMARK(BM_CheckThousandClients)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckThousandClientsJson)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
