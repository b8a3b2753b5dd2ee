// Load and save of a large forecast (about 40 MB on disk), in MB/s, beside a plain read of the
// same file into memory. LoadFile = PlainRead + LoadFromMemory; LoadFromMemory is to be read
// against ChunkedFromMemory (the same bytes copied through a reused buffer); SaveFile streams
// through the writer's blocks, SaveToMemory builds one buffer of the whole file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "StreamHelpers.h"
#include "persistence/DataFile.h"

namespace {

constexpr size_t kTargetBytes = 40u << 20;

struct Fixture {
    std::unique_ptr<Database::CPERT> root;
    std::vector<std::uint8_t> bytes;
    std::filesystem::path path;

    Fixture() {
        root = test::LargeForecast(kTargetBytes);
        bytes = Persistence::SaveDocument({}, *root);
        path = std::filesystem::temp_directory_path() / "quorvel_bench_large.cfa";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    ~Fixture() { std::filesystem::remove(path); }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> data(std::filesystem::file_size(path));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return data;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(Shared().bytes.size()));
    state.counters["file_MB"] = static_cast<double>(Shared().bytes.size()) / (1 << 20);
}

void BM_PlainRead(benchmark::State& state) {
    auto& f = Shared();
    for (auto _ : state) {
        auto data = ReadFile(f.path);
        benchmark::DoNotOptimize(data.data());
    }
    SetBytes(state);
}

// The file streamed through one reused 1 MB buffer: the cost of the bytes alone, without the
// fresh memory a whole-file buffer needs.
void BM_PlainReadChunked(benchmark::State& state) {
    auto& f = Shared();
    std::vector<char> block(1u << 20);
    for (auto _ : state) {
        std::ifstream in(f.path, std::ios::binary);
        size_t total = 0;
        while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
            total += static_cast<size_t>(in.gcount());
        benchmark::DoNotOptimize(total);
    }
    SetBytes(state);
}

// The bytes of the file, already in memory, copied in 64 KB chunks through one reused buffer and
// summed: the floor under any reader of the same bytes (LoadFromMemory is measured against it).
void BM_ChunkedFromMemory(benchmark::State& state) {
    auto& f = Shared();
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
    SetBytes(state);
}

void BM_LoadFile(benchmark::State& state) {
    auto& f = Shared();
    for (auto _ : state) {
        const auto data = ReadFile(f.path);
        auto result = Persistence::LoadDocument(data);
        if (!result.Ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.document->root.get());
    }
    SetBytes(state);
}

void BM_LoadFromMemory(benchmark::State& state) {
    auto& f = Shared();
    for (auto _ : state) {
        auto result = Persistence::LoadDocument(f.bytes);
        if (!result.Ok()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.document->root.get());
    }
    SetBytes(state);
}

void BM_SaveToMemory(benchmark::State& state) {
    auto& f = Shared();
    for (auto _ : state) {
        auto bytes = Persistence::SaveDocument({}, *f.root);
        benchmark::DoNotOptimize(bytes.data());
    }
    SetBytes(state);
}

void BM_SaveFile(benchmark::State& state) {
    auto& f = Shared();
    const auto path = f.path.string() + ".out";
    for (auto _ : state) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!Persistence::SaveDocument({}, *f.root, out)) state.SkipWithError("save failed");
    }
    std::filesystem::remove(path);
    SetBytes(state);
}

// The same bytes written and flushed to disk with no encoding: the floor under any write of the
// whole file (SaveFile, the atomic save, a whole recovery copy).
void BM_PlainWriteAndFlush(benchmark::State& state) {
    auto& f = Shared();
    const auto path = f.path.string() + ".plain";
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            state.SkipWithError("cannot write");
            break;
        }
        const bool written = std::fwrite(f.bytes.data(), 1, f.bytes.size(), out) == f.bytes.size();
        const bool flushed = std::fflush(out) == 0 && ::fdatasync(::fileno(out)) == 0;
        std::fclose(out);
        if (!written || !flushed) state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
    SetBytes(state);
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteAndFlush)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadChunked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkedFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
