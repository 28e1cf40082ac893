#pragma once
// Large blocks of memory for whole files. A new block of many megabytes comes from the
// system page by page as it is first written; with 4 KiB pages a 16 MB archive costs
// some 4,000 page faults, several times its reading. Where the system can back a block
// with large pages, a few faults do.
#include <cstddef>

namespace Platform {

// The size of a large page where the system has them (2 MiB on x86-64); a block at least
// this large that starts on a multiple of it can be backed by them.
inline constexpr std::size_t LargePageBytes = std::size_t{2} << 20;

// Asks the system to back the block with large pages where it can. The block's content
// is unchanged; a system without such advice ignores it.
void AdviseLargePages(void* block, std::size_t size) noexcept;

} // namespace Platform
