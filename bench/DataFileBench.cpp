// Load and save of the generated forecast at 1, 2, 4 and 8 times its size (the size is the number
// of views: each view is a whole copy of the scenarios, companies and years), each beside its
// baseline in the same run:
// - LoadFromMemory against ChunkedFromMemory: the same bytes, already in memory, copied through
//   a reused 64 KB buffer and summed (the floor under any reader of them);
// - SaveFile (what the document's save does: the forecast written to a fresh file beside the
//   target, flushed to the disk and renamed over it) against WriteSyncRename: the same bytes,
//   already in memory, written, flushed and renamed the same way.
// Read the ratio of the medians of a pair at one size; the ratio should not grow with the size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ForecastGenerator.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

namespace {

// 2 views x 5 scenarios x 10 companies x 5 years of 201 rows: about 63 MB on disk.
bench::ForecastSize SizeOf(int times) {
    return {2 * times, 5, 10, 5, 27, 5, 5, 1};
}

// One forecast at a time, so that the largest one does not share the memory with the others.
struct Fixture {
    int times = 0;
    std::unique_ptr<Database::CPERT> root;
    std::vector<std::uint8_t> bytes;
    std::string path;
};

Fixture& Shared(int times) {
    static Fixture fixture;
    if (fixture.times != times) {
        fixture.root.reset();
        fixture.bytes = {};
        fixture.root = bench::GenerateForecast(SizeOf(times));
        fixture.bytes = Persistence::SaveDocument({}, *fixture.root);
        fixture.path = (std::filesystem::temp_directory_path() /
                        ("quorvel_bench_" + std::to_string(::getpid()) + ".cfa"))
                           .string();
        fixture.times = times;
    }
    return fixture;
}

void SetBytes(benchmark::State& state, const Fixture& f) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.bytes.size()));
    state.counters["file_MB"] = static_cast<double>(f.bytes.size()) / 1e6;
}

void BM_ChunkedFromMemory(benchmark::State& state) {
    auto& f = Shared(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> chunk(64u << 10);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (size_t at = 0; at < f.bytes.size(); at += chunk.size()) {
            const size_t n = std::min(chunk.size(), f.bytes.size() - at);
            std::memcpy(chunk.data(), f.bytes.data() + at, n);
            benchmark::ClobberMemory();
            for (size_t i = 0; i < n; i += 8)
                sum += chunk[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    SetBytes(state, f);
}

void BM_LoadFromMemory(benchmark::State& state) {
    auto& f = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto result = Persistence::LoadDocument(f.bytes);
        if (!result.Ok()) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(result.document->root.get());
        // The forecast is freed outside the measure, as a document keeps it.
        state.PauseTiming();
        result.document.reset();
        state.ResumeTiming();
    }
    SetBytes(state, f);
}

void BM_WriteSyncRename(benchmark::State& state) {
    auto& f = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::string temporary = f.path + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        size_t written = 0;
        while (fd >= 0 && written < f.bytes.size()) {
            const ssize_t n = ::write(fd, f.bytes.data() + written, f.bytes.size() - written);
            if (n <= 0) break;
            written += static_cast<size_t>(n);
        }
        const bool ok = fd >= 0 && written == f.bytes.size() && ::fsync(fd) == 0 &&
                        ::close(fd) == 0 && std::rename(temporary.c_str(), f.path.c_str()) == 0;
        if (!ok) {
            state.SkipWithError("write failed");
            break;
        }
    }
    std::filesystem::remove(f.path);
    SetBytes(state, f);
}

void BM_SaveFile(benchmark::State& state) {
    auto& f = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        if (Persistence::SaveDocumentFile(f.path, {}, *f.root, error) !=
            Persistence::WriteStatus::Written) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove(f.path);
    SetBytes(state, f);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
}

// The pairs of one size follow each other, the sizes in increasing order.
int Register() {
    for (int times : {1, 2, 4, 8}) {
        Sizes(benchmark::RegisterBenchmark("Load/ChunkedFromMemory", BM_ChunkedFromMemory)
                  ->Arg(times));
        Sizes(benchmark::RegisterBenchmark("Load/LoadFromMemory", BM_LoadFromMemory)->Arg(times));
        Sizes(benchmark::RegisterBenchmark("Save/WriteSyncRename", BM_WriteSyncRename)->Arg(times));
        Sizes(benchmark::RegisterBenchmark("Save/SaveFile", BM_SaveFile)->Arg(times));
    }
    return 0;
}
const int registered = Register();

}  // namespace

BENCHMARK_MAIN();
