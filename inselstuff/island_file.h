#pragma once
// Loading an island file into IslandBuffer, and the island's size from its INSEL chunk.
#include "texglobals/state.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace InselStuff {

// Reads the whole file into IslandBuffer (capacity length + 1) and sets IslandFileLength.
// Returns false and changes nothing when no such file exists; any other failure
// throws Platform::IoError and may leave part of the file in the buffer.
bool LoadIslandFile(TexGlobals::State& s, const std::filesystem::path& fileName);

// Puts island bytes held in memory into IslandBuffer by the same rule as a file load.
void LoadIslandBytes(TexGlobals::State& s, const uint8_t* data, std::size_t size);

// W from the first INSEL chunk: at offset 16 when the word at offset 5 is 52 ("4" and a
// zero byte), else at offset 20. 0 when the file has no INSEL chunk.
uint16_t GetIslandWidth(const TexGlobals::State& s);

// Number of 32 x 32 tile blocks covering a W x W island: ceil(W / 32) squared, mod 65536.
uint16_t BlockCountForWidth(uint16_t width);
uint16_t GetBlockCount(const TexGlobals::State& s);

} // namespace InselStuff
