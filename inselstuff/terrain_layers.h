#pragma once
// The fertility and height layers of the open island, read from IslandBuffer.
//
// Bytes past the end of the file read as 0, exactly as if the buffer went on with
// zeros, but only cells inside the 401 x 401 layers are visited: a length field of
// any size costs at most one pass over the layer per chunk, and nothing is written
// outside it. The result is the same whether or not the layers were cleared first.
#include "texglobals/state.h"

namespace InselStuff {

// Fills TileFertility from the first FRUCHTBAR chunk, W bytes a row, values above 10
// stored as 10. Skipped when the width is 0 (also the case without an INSEL chunk).
void ReadFertility(TexGlobals::State& s);

// Fills TileHeight from the HEIGHT chunks that lie after the INSEL chunk and before the
// first GFXID chunk. Each search resumes 25 bytes after the previous hit; a later
// block overwrites an earlier one. Blocks whose row width is 0 are skipped.
void ReadHeights(TexGlobals::State& s);

} // namespace InselStuff
