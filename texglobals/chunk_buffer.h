#pragma once
// ChunkBuffer: one whole game file in memory. Its "capacity" is the size of the
// byte vector; every read goes through At() so a byte outside reads as 0.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace TexGlobals {

class ChunkBuffer {
  public:
    // Capacity - 1, or -1 while the buffer is empty.
    int64_t HighestIndex() const { return static_cast<int64_t>(bytes_.size()) - 1; }
    std::size_t Capacity() const { return bytes_.size(); }

    // Bytes a growth adds are zero; a shrink drops the tail.
    void SetCapacity(std::size_t capacity) { bytes_.resize(capacity, 0); }

    uint8_t At(int64_t index) const {
        return (index >= 0 && index < static_cast<int64_t>(bytes_.size()))
                   ? bytes_[static_cast<std::size_t>(index)]
                   : uint8_t{0};
    }

    const uint8_t* Data() const { return bytes_.data(); }
    uint8_t* Data() { return bytes_.data(); }
    void Release() { std::vector<uint8_t>().swap(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

} // namespace TexGlobals
