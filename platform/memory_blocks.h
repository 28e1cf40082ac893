#pragma once
// Large blocks of memory for whole files and the island layers. A new block of many
// megabytes comes from the system page by page as it is first written; with 4 KiB pages
// a 16 MB archive costs some 4,000 page faults, several times its reading. Where the
// system can back a block with large pages, a few faults do.
#include <cstddef>

namespace Platform {

// The size of a large page where the system has them (2 MiB on x86-64); a block that
// starts on a multiple of it and spans whole ones can be backed by them.
inline constexpr std::size_t LargePageBytes = std::size_t{2} << 20;

// A block of at least size bytes, uninitialised, that starts on a large page, spans
// whole large pages, and asks the system to back it with them. Throws std::bad_alloc as
// operator new does; give it back with FreeLargePageBlock.
void* AllocateLargePageBlock(std::size_t size);
void FreeLargePageBlock(void* block) noexcept;

} // namespace Platform
