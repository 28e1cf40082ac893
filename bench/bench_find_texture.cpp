// find-texture problems against texture-use over the 400-island benchmark set, both as a
// user runs them: quarnite-cli (beside this program) on the folder, one worker per core,
// the result written to a file: find-texture's lines as standard output into a file, and
// with --csv FILE (which syncs the file to the disk before it renames it into place);
// texture-use with --csv FILE. The commands take turns in order between iterations;
// each figure is the best of the iterations, and the ratio is find-texture over texture-use
// (goal: at most 1.5).
#include "bench_islands.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Timing {
    double wall = 1e9; // seconds
    double cpu = 1e9;  // processor seconds of the command, every thread, user and system
};

Timing Best(const Timing& a, const Timing& b) {
    return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)};
}

// Runs the command with stdout into stdoutFile (or /dev/null); a failure ends the benchmark.
Timing RunSeconds(const std::vector<std::string>& arguments, const std::string& stdoutFile = "/dev/null") {
    const BenchSupport::ProcessRun run = BenchSupport::SpawnAndWait(arguments, stdoutFile);
    if (!run.ok) {
        throw std::runtime_error(arguments[1] + " failed");
    }
    return {run.seconds, run.cpuSeconds};
}

Timing findBest;    // plain lines, standard output into a file
Timing findCsvBest; // --csv FILE, written through a synced temporary file
Timing useBest;
uintmax_t cellsFileBytes = 0;
double writeLinesBest = 1e9; // seconds to write find-texture's lines, made beforehand, into a new file

// What writing find-texture's output costs by itself: the same bytes, already in memory,
// written into a new file with one write call and closed (best of five).
double WriteSecondsOf(const std::string& source, const std::string& target) {
    std::vector<char> bytes(static_cast<std::size_t>(fs::file_size(source)));
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (in == nullptr || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) {
        throw std::runtime_error("cannot read " + source);
    }
    std::fclose(in);
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        fs::remove(target);
        const auto start = std::chrono::steady_clock::now();
        std::FILE* out = std::fopen(target.c_str(), "wb");
        if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
            throw std::runtime_error("cannot write " + target);
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    fs::remove(target);
    return best;
}

void BM_FindTextureProblems(benchmark::State& st) {
    BenchIslandSet::BenchIslands& islands = BenchIslandSet::Islands();
    const std::string cli = (fs::read_symlink("/proc/self/exe").parent_path() / "quarnite-cli").string();
    const std::string cells = (islands.folder / "cells.csv").string();
    const std::string use = (islands.folder / "use.csv").string();
    const std::string folder = islands.folder.string();
    const std::string lines = (islands.folder / "cells.txt").string();
    const std::vector<std::string> find = {cli, "find-texture", "problems", folder};
    const std::vector<std::string> findCsv = {cli, "find-texture", "problems", folder, "--csv", cells};
    const std::vector<std::string> count = {cli, "texture-use", folder, "--csv", use};
    RunSeconds(count); // the files in the page cache for both
    int iteration = 0;
    for (auto _ : st) {
        Timing findTime;
        for (int phase = 0; phase < 3; ++phase) {
            switch ((phase + iteration) % 3) {
            case 0:
                findTime = RunSeconds(find, lines);
                break;
            case 1:
                findCsvBest = Best(findCsvBest, RunSeconds(findCsv));
                break;
            default:
                useBest = Best(useBest, RunSeconds(count));
                break;
            }
        }
        findBest = Best(findBest, findTime);
        st.SetIterationTime(findTime.wall);
        ++iteration;
    }
    cellsFileBytes = fs::file_size(cells);
    writeLinesBest = WriteSecondsOf(lines, (islands.folder / "written.txt").string());
    st.counters["find_texture_ms"] = 1000 * findBest.wall;
    st.counters["find_texture_csv_ms"] = 1000 * findCsvBest.wall;
    st.counters["texture_use_ms"] = 1000 * useBest.wall;
    st.counters["cells_file_MB"] = static_cast<double>(cellsFileBytes) / 1e6;
}
BENCHMARK(BM_FindTextureProblems)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (findBest.wall < 1e9 && useBest.wall < 1e9) {
        std::printf("figure find-texture problems seconds, 400 islands, all cores, %.1f MB to a file: %.3f\n",
                    static_cast<double>(cellsFileBytes) / 1e6, findBest.wall);
        std::printf(
            "figure find-texture problems --csv FILE seconds (synced), 400 islands, all cores: %.3f\n",
            findCsvBest.wall);
        std::printf("figure texture-use seconds, 400 islands, all cores: %.3f\n", useBest.wall);
        std::printf("ratio find-texture problems / texture-use, time: %.2f (goal at most 1.5)\n",
                    findBest.wall / useBest.wall);
        std::printf("ratio find-texture problems floor (texture-use, then writing its lines into a file) / "
                    "texture-use, time: %.2f\n",
                    (useBest.wall + writeLinesBest) / useBest.wall);
        std::printf("ratio find-texture problems --csv FILE / texture-use, 400 islands, all cores: %.2f\n",
                    findCsvBest.wall / useBest.wall);
        // Processor time: what the work costs whatever else the machine runs.
        std::printf("ratio find-texture problems / texture-use, processor time: %.2f (goal at most 1.5)\n",
                    findBest.cpu / useBest.cpu);
    }
    benchmark::Shutdown();
    return 0;
}
