// Large pages on Windows need a privilege that a user's program does not hold, so a
// block stays in ordinary pages.
#include "platform/system.h"

namespace Platform::System {

void AdviseLargePages(void*, std::size_t) noexcept {}

} // namespace Platform::System
