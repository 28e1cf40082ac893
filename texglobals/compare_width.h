#pragma once
// How many bytes at a time the tag searches (FindTagInBytes, TagIndex) compare: the widest
// the processor has, found once at run time (64 with AVX-512BW, 32 with AVX2, 16 with
// SSE2 on every x86-64, none elsewhere). Every width gives the same answers; a test can
// lower the width to try each path on one machine. Owned by the tag search in
// file_buffers.cpp.
namespace TexGlobals {

enum class CompareWidth { Plain = 0, Bytes16 = 16, Bytes32 = 32, Bytes64 = 64 };

// The widest compares this processor has.
CompareWidth WidestCompares();

// The width the searches use: the widest the processor has, at most the limit set.
CompareWidth TagCompareWidth();

// Caps the width the searches use (Bytes64 lifts the cap); a width the processor lacks
// leaves the widest it has. For tests: set it while no search runs on another thread.
void LimitTagCompareWidth(CompareWidth limit);

} // namespace TexGlobals
