// Large pages on Windows need a privilege that a user's program does not hold, so a
// block stays in ordinary pages.
#include "platform/memory_blocks.h"

namespace Platform {

void AdviseLargePages(void*, std::size_t) noexcept {}

} // namespace Platform
