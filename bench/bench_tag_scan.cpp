// The archive's tag index at each width of compares this processor has: one pass over a
// 250-texture archive's bytes (16 MB, in memory) for the three tags the archive reader
// looks up, against the three separate 16-byte searches the index made before on
// processors without 64-byte compares, and LoadArchive at each width against reading the
// file's bytes. Prints each as a ratio to the plain copy of the same bytes, and the load
// as a ratio to the read.
#include "bench_support.h"
#include "texarchive/archive_reader.h"
#include "texglobals/compare_width.h"
#include "texglobals/file_buffers.h"
#include "texglobals/state.h"
#include "texglobals/tag_index.h"
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using TexGlobals::CompareWidth;

const Tools::Bytes& ArchiveBytes() {
    static const Tools::Bytes bytes = Tools::BuildArchive(BenchSupport::LargeArchive()).bytes;
    return bytes;
}

const std::string& ArchivePath() {
    static const std::string path = BenchSupport::TempFile("tag_scan.tex", ArchiveBytes());
    return path;
}

const std::vector<std::string> Tags = {"TEXTURE", "TEXVERSION", "NAME"};

void BM_CopyBytes(benchmark::State& state) {
    const Tools::Bytes& bytes = ArchiveBytes();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMicrosecond);

// The former way without 64-byte compares: one 16-byte search per tag over all bytes.
void BM_ThreeSearches16(benchmark::State& state) {
    const Tools::Bytes& bytes = ArchiveBytes();
    const auto end = static_cast<int64_t>(bytes.size());
    TexGlobals::LimitTagCompareWidth(CompareWidth::Bytes16);
    for (auto _ : state) {
        int64_t found = 0;
        for (const std::string& tag : Tags) {
            for (int64_t at = 0; (at = TexGlobals::FindTagInBytes(bytes.data(), end, tag, at, end)) < end;
                 ++at) {
                ++found;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    TexGlobals::LimitTagCompareWidth(CompareWidth::Bytes64);
}
BENCHMARK(BM_ThreeSearches16)->Unit(benchmark::kMicrosecond);

void BM_IndexScan(benchmark::State& state) {
    const auto width = static_cast<CompareWidth>(state.range(0));
    if (width > TexGlobals::WidestCompares()) {
        state.SkipWithError("this processor lacks these compares");
        return;
    }
    const Tools::Bytes& bytes = ArchiveBytes();
    const auto end = static_cast<int64_t>(bytes.size());
    TexGlobals::TagIndex index(Tags);
    TexGlobals::LimitTagCompareWidth(width);
    for (auto _ : state) {
        index.Clear();
        index.Scan(bytes.data(), end, 0, end);
        benchmark::DoNotOptimize(index.Next("NAME", 0, end));
    }
    TexGlobals::LimitTagCompareWidth(CompareWidth::Bytes64);
}
BENCHMARK(BM_IndexScan)->ArgName("width")->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_ReadFileBytes(benchmark::State& state) {
    BenchSupport::ReadFileBytes(state, ArchivePath());
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadArchive(benchmark::State& state) {
    const auto width = static_cast<CompareWidth>(state.range(0));
    if (width > TexGlobals::WidestCompares()) {
        state.SkipWithError("this processor lacks these compares");
        return;
    }
    auto s = std::make_unique<TexGlobals::State>();
    TexGlobals::LimitTagCompareWidth(width);
    for (auto _ : state) {
        auto rows = TexArchive::LoadArchive(*s, ArchivePath());
        benchmark::DoNotOptimize(rows.data());
    }
    TexGlobals::LimitTagCompareWidth(CompareWidth::Bytes64);
}
BENCHMARK(BM_LoadArchive)->ArgName("width")->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto ratio = reporter.Ratio("BM_ThreeSearches16", "BM_CopyBytes")) {
        std::printf("ratio three 16-byte tag searches / copy bytes, archive in memory: %.2f\n", *ratio);
    }
    for (const int width : {16, 32, 64}) {
        const std::string suffix = "/width:" + std::to_string(width);
        if (const auto ratio = reporter.Ratio("BM_IndexScan" + suffix, "BM_CopyBytes")) {
            std::printf("ratio one-pass tag index, %d-byte compares / copy bytes, archive in memory: %.2f\n",
                        width, *ratio);
        }
        if (const auto ratio = reporter.Ratio("BM_LoadArchive" + suffix, "BM_ReadFileBytes")) {
            std::printf("ratio LoadArchive with %d-byte compares / read bytes: %.2f\n", width, *ratio);
        }
    }
    std::filesystem::remove(ArchivePath());
    benchmark::Shutdown();
    return 0;
}
