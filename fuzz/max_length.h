#pragma once
// The longest input a fuzz target tries unless its command line says otherwise. Without
// it libFuzzer takes the longest seed (at least 4 KB) as the limit.
#include <cstring>
#include <string>
#include <vector>

namespace FuzzSupport {

// For LLVMFuzzerInitialize: adds -max_len=<bytes> to the arguments when none is given.
inline void DefaultMaxLength(int* argc, char*** argv, std::size_t bytes) {
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) {
            return;
        }
    }
    // The new argument list lives as long as the process: libFuzzer keeps pointers into it.
    static std::vector<std::string> texts;
    static std::vector<char*> arguments;
    texts.assign(*argv, *argv + *argc);
    texts.push_back("-max_len=" + std::to_string(bytes));
    for (std::string& text : texts) {
        arguments.push_back(text.data());
    }
    arguments.push_back(nullptr);
    *argc = static_cast<int>(texts.size());
    *argv = arguments.data();
}

// The island targets' own limit: room for a header, a settlement and a few dozen tile
// chunks. Every input pays for the island layers and their checks, which dominate
// below this size; a whole island is tried in a run of its own (the seeds in
// <corpus>/<target>-whole, with -max_len=WholeIslandBytes), since mutating 650 KB
// inputs runs a few dozen inputs a second.
inline constexpr std::size_t SmallIslandBytes = std::size_t{16} << 10;

// A whole 400 x 400 island (tiles, heights and fertility, about 650 KB) and room to grow.
inline constexpr std::size_t WholeIslandBytes = std::size_t{1} << 20;

} // namespace FuzzSupport
