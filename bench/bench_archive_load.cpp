// Loading a 250-texture archive against the floor of reading its bytes into a warm,
// page-aligned block, and how the load grows with the number of textures: files of
// back-to-back texture entries (the tags TEXTURE, HEAD, BODY, NAME and COLOR, 33 bytes an
// entry) of 8,000 and 32,000 entries (1 MiB). The load is timed warm (one state for every
// run, as the window keeps one) and fresh (a new state with new blocks from the system
// each time, what a new window or CLI process pays). Prints the ratios after the runs.
#include "bench_support.h"
#include "texarchive/archive_reader.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"
#include "texglobals/tag_index.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

const std::string& ArchivePath() {
    static const std::string path =
        BenchSupport::TempFile("archive.tex", Tools::BuildArchive(BenchSupport::LargeArchive()).bytes);
    return path;
}

// n entries of nothing but tags: every texture's fields read the tags behind it.
const std::string& EntriesPath(int n) {
    static std::map<int, std::string> paths;
    auto [it, added] = paths.try_emplace(n);
    if (added) {
        const std::string entry("TEXTURE\0\0HEAD\0\0BODY\0\0NAME\0\0COLOR\0", 33);
        Tools::Bytes bytes;
        for (int k = 0; k < n; ++k) {
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        }
        it->second = BenchSupport::TempFile("entries" + std::to_string(n) + ".tex", bytes);
    }
    return it->second;
}

void BM_LoadEntries(benchmark::State& state) {
    const std::string& path = EntriesPath(static_cast<int>(state.range(0)));
    auto s = std::make_unique<TexGlobals::State>();
    for (auto _ : state) {
        auto rows = TexArchive::LoadArchive(*s, path);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_LoadEntries)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytes(benchmark::State& state) {
    BenchSupport::ReadFileBytes(state, ArchivePath());
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

// The same bytes read into two warm blocks in turn, as a load must do: the block that the
// textures of the archive read last still view cannot take the new bytes, so each load
// writes into memory that the cache no longer holds.
void BM_ReadFileBytesTwoBuffers(benchmark::State& state) {
    const std::string& path = ArchivePath();
    BenchSupport::PageBlock blocks[2];
    for (auto& block : blocks) {
        BenchSupport::ReadWhole(path, block);
    }
    int turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BenchSupport::ReadWhole(path, blocks[turn]));
        benchmark::ClobberMemory();
        turn = 1 - turn;
    }
}
BENCHMARK(BM_ReadFileBytesTwoBuffers)->Unit(benchmark::kMillisecond);

// What a fresh state's load pays for its bytes alone: the read into a new block each time,
// its pages fresh from the system (faulted in and zeroed as the read reaches them).
void BM_ReadFileBytesFreshBlock(benchmark::State& state) {
    const std::string& path = ArchivePath();
    const BenchSupport::FreshLargeBlocks fresh;
    for (auto _ : state) {
        auto block = std::make_unique<BenchSupport::PageBlock>();
        benchmark::DoNotOptimize(BenchSupport::ReadWholeFresh(path, *block));
        state.PauseTiming();
        block.reset();
        BenchSupport::FreshLargeBlocks::Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadFileBytesFreshBlock)->Unit(benchmark::kMillisecond);

// The least a load does whatever the code: the read into two blocks in turn, with the
// one pass that finds every tag the reader looks up (TEXTURE, TEXVERSION, NAME) over each
// piece of the file while it is in the cache. What a load does beyond this is reading the
// 250 textures' and the palettes' fields and making their records.
void BM_ReadAndIndexTwoBuffers(benchmark::State& state) {
    const std::string& path = ArchivePath();
    TexGlobals::State states[2];
    TexGlobals::TagIndex index({"TEXTURE", "TEXVERSION", "NAME"});
    for (auto& s : states) {
        TexGlobals::LoadWholeFile(s, TexGlobals::TextureSlot, path, index);
    }
    int turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TexGlobals::LoadWholeFile(states[turn], TexGlobals::TextureSlot, path, index));
        benchmark::ClobberMemory();
        turn = 1 - turn;
    }
}
BENCHMARK(BM_ReadAndIndexTwoBuffers)->Unit(benchmark::kMillisecond);

void BM_LoadArchive(benchmark::State& state) {
    const std::string& path = ArchivePath();
    // One state for every run, as the window keeps one.
    auto s = std::make_unique<TexGlobals::State>();
    for (auto _ : state) {
        auto rows = TexArchive::LoadArchive(*s, path);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadArchive)->Unit(benchmark::kMillisecond);

// A new state for every load: its blocks come fresh from the system, whose pages fault in
// as the file is read. The old state goes outside the timing.
void BM_LoadArchiveFresh(benchmark::State& state) {
    const std::string& path = ArchivePath();
    const BenchSupport::FreshLargeBlocks fresh;
    for (auto _ : state) {
        auto s = std::make_unique<TexGlobals::State>();
        auto rows = TexArchive::LoadArchive(*s, path);
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        rows.clear();
        s.reset();
        BenchSupport::FreshLargeBlocks::Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadArchiveFresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto ratio = reporter.Ratio("BM_LoadArchive", "BM_ReadFileBytes")) {
        std::printf("ratio archive load / read bytes, warm: %.2f\n", *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_LoadArchiveFresh", "BM_ReadFileBytes")) {
        std::printf("ratio archive load / read bytes, fresh state: %.2f\n", *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_LoadArchive", "BM_ReadFileBytesTwoBuffers")) {
        std::printf("ratio archive load / read bytes into two blocks in turn, warm: %.2f\n", *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_ReadAndIndexTwoBuffers", "BM_ReadFileBytes")) {
        std::printf("ratio archive load floor (read into two blocks in turn, tag index) / read bytes: %.2f\n", *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_LoadArchive", "BM_ReadAndIndexTwoBuffers")) {
        std::printf("ratio archive load / its floor, warm: %.2f\n", *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_ReadFileBytesFreshBlock", "BM_ReadFileBytes")) {
        std::printf("ratio read bytes into a fresh block / read bytes: %.2f\n", *ratio);
    }
    if (const auto ratio = reporter.Ratio("BM_LoadArchiveFresh", "BM_ReadFileBytesFreshBlock")) {
        std::printf("ratio archive load, fresh state / read bytes into a fresh block: %.2f\n", *ratio);
    }
    if (const auto growth = reporter.Ratio("BM_LoadEntries/32000", "BM_LoadEntries/8000")) {
        std::printf("ratio archive load, 32,000 / 8,000 back-to-back entries: %.2f\n", *growth);
    }
    if (const auto seconds = reporter.Seconds("BM_LoadEntries/32000")) {
        std::printf("figure archive load of 32,000 back-to-back entries (1 MiB), seconds: %.4f\n", *seconds);
    }
    std::filesystem::remove(ArchivePath());
    for (const int n : {8000, 32000}) {
        std::filesystem::remove(EntriesPath(n));
    }
    benchmark::Shutdown();
    return 0;
}
