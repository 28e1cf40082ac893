#pragma once
// Runs one piece of work per island file over a list, on several threads when there
// are several cores, and hands the results back on the calling thread in list order.
// The islands are independent, so sharing them out changes nothing but the time: a
// run that stops (cancelled, or at a file that cannot be read) has taken exactly the
// islands before that point, whichever thread read them.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace IslandViews {

// Called on the calling thread before island `index` is taken, in list order, so a
// window can name the island being read and keep itself painted. Returning false
// cancels the run: island `index` and the ones after it are not taken.
using RunProgress = std::function<bool(std::size_t index, const std::filesystem::path& path)>;

struct RunFailure {
    std::filesystem::path file;
    std::string reason;
};

struct RunOutcome {
    std::size_t islandsTaken = 0; // islands 0 .. islandsTaken - 1 are in the result
    bool cancelled = false;
    // The island at islandsTaken could not be read; the run ended there.
    std::optional<RunFailure> failure;
    bool Complete(std::size_t islandCount) const { return islandsTaken == islandCount; }
};

// work(worker, index) reads and scans island `index` with the private data of
// `worker` (0 .. workers - 1) and keeps its result where take(index) finds it; it may
// throw Platform::IoError (or std::bad_alloc) for a file it cannot read, which ends
// the run at that island. take(index) runs on the calling thread in list order.
// workers = 0 chooses one per core (at most WorkerCount(0, paths.size())).
RunOutcome RunOverIslands(const std::vector<std::filesystem::path>& paths, unsigned workers,
                          const std::function<void(unsigned worker, std::size_t index)>& work,
                          const std::function<void(std::size_t index)>& take, const RunProgress& progress);

// One worker per core this process may use (Platform::UsableCores), at least 1 and at
// most 8: what a run over many pieces of work (islands, strips of a map picture) uses.
unsigned WorkersPerCore();

// The number of workers a run over `islands` islands uses for a request of `workers`
// (0 = one per core); never more than there are islands, at least 1.
unsigned WorkerCount(unsigned workers, std::size_t islands);

} // namespace IslandViews
