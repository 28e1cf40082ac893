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
//
// Blocks start on a page boundary: the system copies a file into a page-aligned block
// three to four times faster than into one 16 bytes past a page, where the C library
// puts large blocks. A buffer that is not shared keeps its block for the next load or
// resize that fits (RefillBlock), and zeroes only the bytes behind the new content that
// earlier content may have left, not the whole padding.
#include "platform/memory_blocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace TexGlobals {

class ChunkBuffer {
  public:
    static constexpr std::size_t PaddingBytes = 65536;
    // The page size of the systems the program runs on (4 KiB); a block aligned to it
    // is also aligned to any cache line.
    static constexpr std::size_t BlockAlignment = 4096;

    // Changes with every call that may change the content (any non-const member), so an
    // index of the bytes can tell whether it still describes them.
    uint64_t Generation() const { return generation_; }

    // Capacity - 1, or -1 while the buffer is empty.
    int64_t HighestIndex() const { return static_cast<int64_t>(size_) - 1; }
    std::size_t Capacity() const { return size_; }

    // Bytes a growth adds are zero; a shrink drops the tail.
    void SetCapacity(std::size_t capacity) {
        ++generation_;
        if (capacity == size_ && !IsShared()) {
            return;
        }
        if (capacity == 0) {
            Release();
            return;
        }
        if (!IsShared() && HasRoomFor(capacity)) {
            ClearFrom(std::min(size_, capacity), capacity);
            size_ = capacity;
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
        zeroFrom_ = kept;
    }

    uint8_t At(int64_t index) const {
        return (index >= 0 && index < static_cast<int64_t>(size_)) ? block_[static_cast<std::size_t>(index)]
                                                                   : uint8_t{0};
    }

    const uint8_t* Data() const { return block_.get(); }
    // For writing: a shared block is copied first, so views into it never change.
    uint8_t* Data() {
        ++generation_;
        if (IsShared()) {
            SetCapacity(size_);
        }
        zeroFrom_ = std::max(zeroFrom_, size_);
        return block_.get();
    }

    // Replaces the content by a new block of `capacity` bytes for a load to fill: the
    // bytes from `length` on are zero, those before it are left for the caller to
    // overwrite. The old block stays alive as long as views into it do, and is kept as
    // the spare: once its views are gone, a later load reuses it instead of taking fresh
    // memory (which the system must first fault in and zero page by page).
    uint8_t* TakeFreshBlock(std::size_t capacity, std::size_t length) {
        ++generation_;
        if (capacity == 0) {
            Release();
            return nullptr;
        }
        std::shared_ptr<uint8_t[]> old = std::move(block_);
        const std::size_t oldSize = blockSize_;
        const std::size_t oldZeroFrom = zeroFrom_;
        // A much larger spare is not worth holding on to for a small file.
        if (spare_ && spare_.use_count() == 1 && spareSize_ >= capacity && spareSize_ / 2 <= capacity) {
            block_ = std::move(spare_);
            blockSize_ = spareSize_;
            zeroFrom_ = spareZeroFrom_;
        } else {
            block_ = Allocate(capacity);
            blockSize_ = capacity;
            zeroFrom_ = capacity + PaddingBytes; // nothing in a new block is zero yet
        }
        spare_ = std::move(old);
        spareSize_ = oldSize;
        spareZeroFrom_ = oldZeroFrom;
        sizeBeforeFreshBlock_ = size_;
        size_ = capacity;
        ClearFrom(std::min(length, capacity), capacity);
        return block_.get();
    }

    // As TakeFreshBlock, but a block that no view shares and that has room is refilled in
    // place: its old content is gone (UndoFreshBlock cannot bring it back). For loads
    // that go one after another into the same buffer, such as a statistics worker's.
    uint8_t* RefillBlock(std::size_t capacity, std::size_t length) {
        ++generation_;
        if (capacity == 0 || IsShared() || !HasRoomFor(capacity)) {
            return TakeFreshBlock(capacity, length);
        }
        sizeBeforeFreshBlock_ = size_;
        size_ = capacity;
        ClearFrom(std::min(length, capacity), capacity);
        return block_.get();
    }

    // Goes back to the content held before the last TakeFreshBlock, after a load into
    // the fresh block failed.
    void UndoFreshBlock() {
        ++generation_;
        std::swap(block_, spare_);
        std::swap(blockSize_, spareSize_);
        std::swap(zeroFrom_, spareZeroFrom_);
        size_ = block_ ? sizeBeforeFreshBlock_ : 0;
    }

    // The block, for views that must outlive later loads: Capacity() bytes, then
    // PaddingBytes zeros. Null while empty.
    std::shared_ptr<const uint8_t[]> Share() const { return block_; }
    // True while some view keeps the block.
    bool IsShared() const { return block_.use_count() > 1; }

    void Release() {
        ++generation_;
        block_.reset();
        spare_.reset();
        size_ = blockSize_ = spareSize_ = 0;
        zeroFrom_ = spareZeroFrom_ = 0;
    }

  private:
    // A block kept for a smaller content: up to this size always, beyond it only while
    // the content fills at least half of it.
    static constexpr std::size_t AlwaysKeptBytes = std::size_t{8} << 20;

    // Uninitialised on purpose: every caller fills or zeroes what it hands out. A block of
    // a quarter of a large page or more (an island's, an archive's) is made whole large
    // pages, starts on one and asks for large pages, so a new block faults in a few large
    // pages rather than hundreds or thousands of small ones.
    static std::shared_ptr<uint8_t[]> Allocate(std::size_t capacity) {
        const std::size_t bytes = capacity + PaddingBytes;
        if (bytes >= Platform::LargePageBytes / 4) {
            return std::shared_ptr<uint8_t[]>(static_cast<uint8_t*>(Platform::AllocateLargePageBlock(bytes)),
                                              [](uint8_t* p) { Platform::FreeLargePageBlock(p); });
        }
        return std::shared_ptr<uint8_t[]>(
            static_cast<uint8_t*>(::operator new[](bytes, std::align_val_t{BlockAlignment})),
            [](uint8_t* p) { ::operator delete[](p, std::align_val_t{BlockAlignment}); });
    }

    bool HasRoomFor(std::size_t capacity) const {
        return block_ && blockSize_ >= capacity &&
               (blockSize_ <= AlwaysKeptBytes || blockSize_ / 2 <= capacity);
    }

    // Makes bytes from..capacity + PaddingBytes of the block zero, writing only those
    // that earlier content may have left non-zero.
    void ClearFrom(std::size_t from, std::size_t capacity) {
        const std::size_t end = capacity + PaddingBytes;
        const std::size_t to = std::min(zeroFrom_, end);
        if (to > from) {
            std::memset(block_.get() + from, 0, to - from);
        }
        // Bytes past this content's padding that an earlier, longer content left stay
        // as they are, and still count as written.
        if (zeroFrom_ <= end) {
            zeroFrom_ = from;
        }
    }

    std::shared_ptr<uint8_t[]> block_;
    std::size_t size_ = 0;
    std::size_t blockSize_ = 0; // bytes of block_ before its padding, at least size_
    // Every byte of block_ from here to blockSize_ + PaddingBytes is zero.
    std::size_t zeroFrom_ = 0;
    std::shared_ptr<uint8_t[]> spare_;
    std::size_t spareSize_ = 0;
    std::size_t spareZeroFrom_ = 0;
    std::size_t sizeBeforeFreshBlock_ = 0;
    uint64_t generation_ = 0;
};

} // namespace TexGlobals
