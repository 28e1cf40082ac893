#include "platform/cores.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

namespace {

// The cores of the affinity mask; the machine's count when the mask cannot be read.
unsigned AffinityCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1u;
}

std::optional<int64_t> Number(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Cores a quota of `quota` microseconds per `period` grants, rounded up; nothing when
// there is no quota (-1, "max") or the numbers make no sense.
std::optional<unsigned> QuotaCores(std::optional<int64_t> quota, std::optional<int64_t> period) {
    if (!quota || !period || *quota <= 0 || *period <= 0) {
        return std::nullopt;
    }
    const int64_t cores = (*quota + *period - 1) / *period;
    return static_cast<unsigned>(std::clamp<int64_t>(cores, 1, 1 << 20));
}

// cgroup v2: "max 100000" or "<quota> <period>".
std::optional<unsigned> CpuMaxCores(const std::string& folder) {
    std::istringstream fields(FirstLine(folder + "/cpu.max"));
    std::string quota;
    std::string period;
    if (!(fields >> quota >> period) || quota == "max") {
        return std::nullopt;
    }
    return QuotaCores(Number(quota), Number(period));
}

// cgroup v1: quota -1 means none.
std::optional<unsigned> CfsQuotaCores(const std::string& folder) {
    return QuotaCores(Number(FirstLine(folder + "/cpu.cfs_quota_us")),
                      Number(FirstLine(folder + "/cpu.cfs_period_us")));
}

// Mount points are written with octal escapes for spaces, tabs, newlines and backslashes.
std::string Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            int value = 0;
            const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 4, value, 8);
            if (error == std::errc() && end == text.data() + i + 4) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

struct Hierarchy {
    bool version2 = false;
    std::string mountPoint;
    std::string mountRoot; // the folder of the hierarchy the mount shows
};

// The cgroup file systems that can hold a CPU quota: the v2 one and a v1 one with the
// "cpu" controller.
std::vector<Hierarchy> QuotaHierarchies() {
    std::vector<Hierarchy> found;
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) {
            continue;
        }
        const std::vector<std::string_view> before = Split(std::string_view(line).substr(0, dash), ' ');
        const std::vector<std::string_view> after = Split(std::string_view(line).substr(dash + 3), ' ');
        if (before.size() < 5 || after.size() < 3) {
            continue;
        }
        Hierarchy h{after[0] == "cgroup2", Unescaped(before[4]), Unescaped(before[3])};
        if (after[0] == "cgroup") {
            const std::vector<std::string_view> options = Split(after[2], ',');
            if (std::find(options.begin(), options.end(), "cpu") == options.end()) {
                continue;
            }
        } else if (!h.version2) {
            continue;
        }
        found.push_back(std::move(h));
    }
    return found;
}

// The process's group in the v2 hierarchy ("0::<path>") or in the v1 one that holds
// the cpu controller ("<n>:cpu,cpuacct:<path>").
std::optional<std::string> GroupPath(bool version2) {
    std::ifstream in("/proc/self/cgroup");
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
        const std::vector<std::string_view> names = Split(controllers, ',');
        const bool match =
            version2 ? controllers.empty() : std::find(names.begin(), names.end(), "cpu") != names.end();
        if (match) {
            return line.substr(second + 1);
        }
    }
    return std::nullopt;
}

// The least quota on the way from the process's group up to the top of the mount: a
// parent's quota holds for every group below it.
std::optional<unsigned> HierarchyQuota(const Hierarchy& h) {
    const std::optional<std::string> group = GroupPath(h.version2);
    if (!group) {
        return std::nullopt;
    }
    std::string relative = *group;
    if (h.mountRoot != "/" && relative.compare(0, h.mountRoot.size(), h.mountRoot) == 0) {
        relative.erase(0, h.mountRoot.size());
    }
    std::optional<unsigned> least;
    while (true) {
        const std::string folder = h.mountPoint + relative;
        const std::optional<unsigned> here = h.version2 ? CpuMaxCores(folder) : CfsQuotaCores(folder);
        if (here && (!least || *here < *least)) {
            least = here;
        }
        const std::size_t slash = relative.find_last_of('/');
        if (relative.empty() || relative == "/" || slash == std::string::npos) {
            return least;
        }
        relative.erase(slash);
    }
}

} // namespace

unsigned UsableCores() {
    unsigned cores = AffinityCores();
    for (const Hierarchy& h : QuotaHierarchies()) {
        if (const std::optional<unsigned> quota = HierarchyQuota(h)) {
            cores = std::min(cores, *quota);
        }
    }
    return std::max(cores, 1u);
}

} // namespace Platform
