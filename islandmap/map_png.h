#pragma once
// Writes a picture as a PNG file (8-bit RGB) strip by strip, so a map of 16,800 pixels
// a side never has to exist as one picture in memory.
#include "islandmap/island_map_renderer.h"

#include <filesystem>
#include <functional>
#include <string>

namespace IslandViews {

// drawStrip(strip, top) fills strip (width wide) with the picture's rows
// from top on. The file is written under a temporary name and renamed into place when it
// is complete: on any failure nothing new is left under fileName, an existing file keeps
// its content, and Platform::IoError names fileName. width and height must be positive.
// stripRows 0 picks strips of about 2 MB of PNG rows. Strips are compressed on worker
// threads while the next one is drawn; drawStrip and progress run on the calling thread.
// progress, when given, is told the rows finished so far after each strip; when it
// returns false the write stops, nothing new is left under fileName, and the call
// returns false. It returns true when the file is in place.
using PngProgress = std::function<bool(int rowsDone, int rowsTotal)>;
bool WritePngInStrips(const std::filesystem::path& fileName, int width, int height,
                      const std::function<void(Imaging::MapPicture& strip, int top)>& drawStrip, int stripRows = 0,
                      const PngProgress& progress = {});

// The whole map of the given geometry and style as a PNG file (see WritePngInStrips).
bool WriteMapPng(const std::filesystem::path& fileName, IslandMapRenderer& renderer, const TexGlobals::State& s,
                 const ImageDataList& pictures, const MapGeometry& geometry, const MapStyle& style,
                 const PngProgress& progress = {});

} // namespace IslandViews
