#include "island_run.h"

#include "platform/cores.h"
#include "platform/io_error.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace IslandViews {

namespace {

constexpr unsigned MaxWorkers = 8;
// How far the workers may read ahead of the islands taken: enough to keep every core
// busy, little enough that a cancelled run throws away only a few islands' work.
constexpr std::size_t LookAheadPerWorker = 3;

// What reading an island threw, as the failure that ends the run. Anything other than a
// file that cannot be read (or held) is a fault of the program and goes on up.
RunFailure AsFailure(const std::exception_ptr& error, const std::filesystem::path& path) {
    try {
        std::rethrow_exception(error);
    } catch (const Platform::IoError& e) {
        return RunFailure{e.file(), e.reason()};
    } catch (const std::bad_alloc&) {
        return RunFailure{path, "not enough memory to read the file"};
    }
}

RunOutcome RunInOrder(const std::vector<std::filesystem::path>& paths,
                      const std::function<void(unsigned worker, std::size_t index)>& work,
                      const std::function<void(std::size_t index)>& take, const RunProgress& progress) {
    RunOutcome outcome;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (progress && !progress(i, paths[i])) {
            outcome.cancelled = true;
            break;
        }
        try {
            work(0, i);
        } catch (...) {
            outcome.failure = AsFailure(std::current_exception(), paths[i]);
            break;
        }
        take(i);
        ++outcome.islandsTaken;
    }
    return outcome;
}

// The workers' side of a run: which island is next, which are done, and how many the
// calling thread has taken (the workers stay within a look-ahead of it).
class SharedRun {
  public:
    SharedRun(std::size_t islands, std::size_t lookAhead)
        : done_(islands, 0), errors_(islands), islands_(islands), lookAhead_(lookAhead) {}

    // The next island for a worker, or nothing when the run is over for the workers.
    std::optional<std::size_t> Next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_ || next_ >= islands_ || next_ < taken_ + lookAhead_; });
        if (stop_ || next_ >= islands_) {
            return std::nullopt;
        }
        return next_++;
    }
    void Finished(std::size_t index, std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            done_[index] = 1;
            errors_[index] = std::move(error);
        }
        changed_.notify_all();
    }
    // Waits until island index is done; returns what its work threw, if anything.
    std::exception_ptr WaitFor(std::size_t index) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done_[index] != 0; });
        return errors_[index];
    }
    void Taken(std::size_t count) {
        {
            std::lock_guard lock(mutex_);
            taken_ = count;
        }
        changed_.notify_all();
    }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<char> done_;
    std::vector<std::exception_ptr> errors_;
    std::size_t islands_;
    std::size_t lookAhead_;
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
    bool stop_ = false;
};

// Stops and joins the workers however the calling thread leaves the run.
class Workers {
  public:
    explicit Workers(SharedRun& run) : run_(run) {}
    ~Workers() { StopAndJoin(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    template <typename F> void Start(F&& body) { threads_.emplace_back(std::forward<F>(body)); }
    void StopAndJoin() {
        run_.Stop();
        for (std::thread& t : threads_) {
            if (t.joinable()) {
                t.join();
            }
        }
    }

  private:
    SharedRun& run_;
    std::vector<std::thread> threads_;
};

} // namespace

unsigned WorkersPerCore() {
    // The cores this process may use, not the machine's: more workers than cores only
    // wait on each other.
    return std::clamp(Platform::UsableCores(), 1u, MaxWorkers);
}

unsigned WorkerCount(unsigned workers, std::size_t islands) {
    workers = workers == 0 ? WorkersPerCore() : std::min(workers, MaxWorkers);
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(workers, islands)));
}

RunOutcome RunOverIslands(const std::vector<std::filesystem::path>& paths, unsigned workers,
                          const std::function<void(unsigned worker, std::size_t index)>& work,
                          const std::function<void(std::size_t index)>& take, const RunProgress& progress) {
    const unsigned count = WorkerCount(workers, paths.size());
    if (count == 1) {
        return RunInOrder(paths, work, take, progress);
    }

    SharedRun shared(paths.size(), LookAheadPerWorker * count);
    Workers threads(shared);
    for (unsigned w = 0; w < count; ++w) {
        threads.Start([&shared, &work, w] {
            while (const std::optional<std::size_t> index = shared.Next()) {
                std::exception_ptr error;
                try {
                    work(w, *index);
                } catch (...) {
                    error = std::current_exception();
                }
                shared.Finished(*index, std::move(error));
            }
        });
    }

    RunOutcome outcome;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (progress && !progress(i, paths[i])) {
            outcome.cancelled = true;
            break;
        }
        if (const std::exception_ptr error = shared.WaitFor(i)) {
            threads.StopAndJoin();
            outcome.failure = AsFailure(error, paths[i]);
            break;
        }
        take(i);
        ++outcome.islandsTaken;
        shared.Taken(outcome.islandsTaken);
    }
    return outcome;
}

} // namespace IslandViews
