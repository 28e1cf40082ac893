// find-texture problems against texture-use over the 400-island benchmark set, both as a
// user runs them: quarnite-cli (beside this program) on the folder, one worker per core,
// the result written to a file. The two commands alternate in order between iterations;
// each figure is the best of the iterations, and the ratio is find-texture over texture-use
// (goal: at most 1.5).
#include "bench_islands.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the command with stdout and stderr on /dev/null; seconds of wall-clock time.
double RunSeconds(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(arguments[1] + " failed");
    }
    return seconds;
}

double findBest = 1e9;
double useBest = 1e9;
uintmax_t cellsFileBytes = 0;

void BM_FindTextureProblems(benchmark::State& st) {
    BenchIslandSet::BenchIslands& islands = BenchIslandSet::Islands();
    const std::string cli = (fs::read_symlink("/proc/self/exe").parent_path() / "quarnite-cli").string();
    const std::string cells = (islands.folder / "cells.csv").string();
    const std::string use = (islands.folder / "use.csv").string();
    const std::string folder = islands.folder.string();
    const std::vector<std::string> find = {cli, "find-texture", "problems", folder, "--csv", cells};
    const std::vector<std::string> count = {cli, "texture-use", folder, "--csv", use};
    RunSeconds(count); // the files in the page cache for both
    int iteration = 0;
    for (auto _ : st) {
        double findTime = 0;
        for (int phase = 0; phase < 2; ++phase) {
            if ((phase + iteration) % 2 == 0) {
                findTime = RunSeconds(find);
            } else {
                useBest = std::min(useBest, RunSeconds(count));
            }
        }
        findBest = std::min(findBest, findTime);
        st.SetIterationTime(findTime);
        ++iteration;
    }
    cellsFileBytes = fs::file_size(cells);
    st.counters["find_texture_ms"] = 1000 * findBest;
    st.counters["texture_use_ms"] = 1000 * useBest;
    st.counters["cells_file_MB"] = static_cast<double>(cellsFileBytes) / 1e6;
}
BENCHMARK(BM_FindTextureProblems)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (findBest < 1e9 && useBest < 1e9) {
        std::printf("figure find-texture problems seconds, 400 islands, all cores, %.1f MB written: %.3f\n",
                    static_cast<double>(cellsFileBytes) / 1e6, findBest);
        std::printf("figure texture-use seconds, 400 islands, all cores: %.3f\n", useBest);
        std::printf(
            "ratio find-texture problems / texture-use, 400 islands, all cores: %.2f (goal at most 1.5)\n",
            findBest / useBest);
    }
    benchmark::Shutdown();
    return 0;
}
