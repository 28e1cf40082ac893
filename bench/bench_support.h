#pragma once
// What the benchmarks that compare a job with reading its file share: the workload file
// in the temporary folder, the read floor, and a reporter that keeps each benchmark's
// time per iteration so main can print the ratios.
#include "tools/game_file_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace BenchSupport {

// Writes bytes to "quarnite_bench_<pid>_<name>" in the temporary folder; returns its path.
inline std::string TempFile(const std::string& name, const Tools::Bytes& bytes) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("quarnite_bench_" + std::to_string(::getpid()) + "_" + name))
                                 .string();
    Tools::WriteBytes(file, bytes);
    return file;
}

// The floor: reading the whole file into a buffer that every iteration reuses.
inline void ReadFileBytes(benchmark::State& state, const std::string& path) {
    std::vector<char> bytes(std::filesystem::file_size(path));
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Remembers each benchmark's time per iteration, by function name and by full name.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double time = run.real_accumulated_time / static_cast<double>(run.iterations);
                times_[run.run_name.function_name] = time;
                // Benchmarks with arguments also by their full name ("BM_Load/8000").
                times_[run.benchmark_name()] = time;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time of `work` over the time of `floor`, when both ran.
    std::optional<double> Ratio(const std::string& work, const std::string& floor) const {
        const auto w = times_.find(work);
        const auto f = times_.find(floor);
        if (w == times_.end() || f == times_.end() || f->second <= 0) {
            return std::nullopt;
        }
        return w->second / f->second;
    }

    // The time per iteration in seconds, when the benchmark ran.
    std::optional<double> Seconds(const std::string& work) const {
        const auto w = times_.find(work);
        return w != times_.end() ? std::optional<double>(w->second) : std::nullopt;
    }

  private:
    std::map<std::string, double> times_;
};

} // namespace BenchSupport
