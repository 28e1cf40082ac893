// Blocks in whole large pages; the advice itself is each system's (posix/, win32/).
#include "platform/memory_blocks.h"

#include "platform/system.h"

#include <new>

namespace Platform {

void* AllocateLargePageBlock(std::size_t size) {
    const std::size_t bytes = (size + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
    void* block = ::operator new(bytes, std::align_val_t{LargePageBytes});
    System::AdviseLargePages(block, bytes);
    return block;
}

void FreeLargePageBlock(void* block) noexcept {
    ::operator delete(block, std::align_val_t{LargePageBytes});
}

} // namespace Platform
