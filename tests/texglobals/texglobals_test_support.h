#pragma once
// Puts hand-made bytes into an input buffer the way a load would, and gives each test
// its own scratch folder.
#include "texglobals/state.h"

#include "tests/common/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace TexGlobalsTest {

using Bytes = std::vector<uint8_t>;

// The buffer gets length + 1 bytes (one zero byte behind the data), as a load into
// slot 3 does, or exactly capacity bytes when that is given (at least the length).
inline void Fill(TexGlobals::State& s, int slot, const Bytes& bytes, std::size_t capacity = 0) {
    TexGlobals::ChunkBuffer& buffer =
        slot == 1 ? s.TextureBuffer : (slot == 2 ? s.BitmapBuffer : s.IslandBuffer);
    buffer.SetCapacity(capacity == 0 ? bytes.size() + 1 : std::max(capacity, bytes.size()));
    std::fill(buffer.Data(), buffer.Data() + buffer.Capacity(), uint8_t{0});
    if (!bytes.empty()) {
        std::memcpy(buffer.Data(), bytes.data(), bytes.size());
    }
    const auto length = static_cast<int32_t>(bytes.size());
    (slot == 1 ? s.TextureFileLength : (slot == 2 ? s.BitmapFileLength : s.IslandFileLength)) = length;
}

inline Bytes FromText(const std::string& text) {
    return Bytes(text.begin(), text.end());
}


} // namespace TexGlobalsTest
