// Large pages for large blocks: the advice the kernel's transparent huge pages follow.
#include "platform/system.h"

#include <sys/mman.h>

namespace Platform::System {

void AdviseLargePages(void* block, std::size_t size) noexcept {
#if defined(MADV_HUGEPAGE)
    // Advice only: a kernel without huge pages refuses it, and the block stays as it is.
    ::madvise(block, size, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

} // namespace Platform::System
