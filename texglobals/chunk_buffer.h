#pragma once
// ChunkBuffer: one whole game file in memory. Its "capacity" is the number of bytes it
// holds; every read goes through At() so a byte outside reads as 0.
//
// The bytes live in one heap block that readers may share (Share()): texture records
// keep views of their pixels and names in the archive's block instead of copies. A
// shared block is never written again. Writing through Data() first gives the buffer
// a block of its own (a copy), and a load takes a fresh block (TakeFreshBlock).
//
// Every block carries PaddingBytes zero bytes behind its capacity, so a view of a
// texture's 65,536 pixels that starts inside the buffer never leaves the block: a body
// cut short by the end of the file reads zeros past it, as At() does, and needs no
// block of its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace TexGlobals {

class ChunkBuffer {
  public:
    static constexpr std::size_t PaddingBytes = 65536;

    // Capacity - 1, or -1 while the buffer is empty.
    int64_t HighestIndex() const { return static_cast<int64_t>(size_) - 1; }
    std::size_t Capacity() const { return size_; }

    // Bytes a growth adds are zero; a shrink drops the tail.
    void SetCapacity(std::size_t capacity) {
        if (capacity == size_ && !IsShared()) {
            return;
        }
        if (capacity == 0) {
            Release();
            return;
        }
        std::shared_ptr<uint8_t[]> block = Allocate(capacity);
        const std::size_t kept = std::min(size_, capacity);
        if (kept > 0) {
            std::memcpy(block.get(), block_.get(), kept);
        }
        std::memset(block.get() + kept, 0, capacity + PaddingBytes - kept);
        block_ = std::move(block);
        size_ = blockSize_ = capacity;
    }

    uint8_t At(int64_t index) const {
        return (index >= 0 && index < static_cast<int64_t>(size_)) ? block_[static_cast<std::size_t>(index)]
                                                                    : uint8_t{0};
    }

    const uint8_t* Data() const { return block_.get(); }
    // For writing: a shared block is copied first, so views into it never change.
    uint8_t* Data() {
        if (IsShared()) {
            SetCapacity(size_);
        }
        return block_.get();
    }

    // Replaces the content by a new block of `capacity` bytes for a load to fill: the
    // bytes from `length` on are zero, those before it are left for the caller to
    // overwrite. The old block stays alive as long as views into it do, and is kept as
    // the spare: once its views are gone, a later load reuses it instead of taking fresh
    // memory (which the system must first fault in and zero page by page).
    uint8_t* TakeFreshBlock(std::size_t capacity, std::size_t length) {
        if (capacity == 0) {
            Release();
            return nullptr;
        }
        std::shared_ptr<uint8_t[]> old = std::move(block_);
        const std::size_t oldSize = blockSize_;
        // A much larger spare is not worth holding on to for a small file.
        if (spare_ && spare_.use_count() == 1 && spareSize_ >= capacity && spareSize_ / 2 <= capacity) {
            block_ = std::move(spare_);
            blockSize_ = spareSize_;
        } else {
            block_ = Allocate(capacity);
            blockSize_ = capacity;
        }
        spare_ = std::move(old);
        spareSize_ = oldSize;
        sizeBeforeFreshBlock_ = size_;
        size_ = capacity;
        const std::size_t from = std::min(length, capacity);
        std::memset(block_.get() + from, 0, capacity + PaddingBytes - from);
        return block_.get();
    }

    // Goes back to the content held before the last TakeFreshBlock, after a load into
    // the fresh block failed.
    void UndoFreshBlock() {
        std::swap(block_, spare_);
        std::swap(blockSize_, spareSize_);
        size_ = block_ ? sizeBeforeFreshBlock_ : 0;
    }

    // The block, for views that must outlive later loads: Capacity() bytes, then
    // PaddingBytes zeros. Null while empty.
    std::shared_ptr<const uint8_t[]> Share() const { return block_; }
    // True while some view keeps the block.
    bool IsShared() const { return block_.use_count() > 1; }

    void Release() {
        block_.reset();
        spare_.reset();
        size_ = blockSize_ = spareSize_ = 0;
    }

  private:
    // Uninitialised on purpose: every caller fills or zeroes what it hands out.
    static std::shared_ptr<uint8_t[]> Allocate(std::size_t capacity) {
        return std::shared_ptr<uint8_t[]>(new uint8_t[capacity + PaddingBytes]);
    }

    std::shared_ptr<uint8_t[]> block_;
    std::size_t size_ = 0;
    std::size_t blockSize_ = 0; // bytes of block_ before its padding, at least size_
    std::shared_ptr<uint8_t[]> spare_;
    std::size_t spareSize_ = 0;
    std::size_t sizeBeforeFreshBlock_ = 0;
};

} // namespace TexGlobals
