#pragma once
// quarnite-cli: one function per command, each in its own command_<name>.cpp. Each is
// parse (the shared opening in cli_parser.h), an options struct, the library call and
// the print; the helpers they share are in cli_support.h, the words for library results
// in messages.h. main.cpp maps command names to these functions.
//
// A command receives its arguments with "quarnite-cli <command>" as the first entry
// (so CliParser::Parse can take them as they are) and returns the exit code:
// 0 done, 1 a file could not be read or written, 2 bad usage.
#include "cli_support.h"

#include <string>
#include <vector>

namespace Cli {

// "quarnite-cli textures ARCHIVE [--json]": the texture table, or everything as JSON.
int RunTextures(const std::vector<std::string>& arguments);
// "quarnite-cli export ARCHIVE OUTDIR [--format bmp|png]": every texture's raw bitmap and 36 tiles, as the
// window writes them.
int RunExport(const std::vector<std::string>& arguments);
// "quarnite-cli palette-use ARCHIVE PALETTE PATH...": the islands that use a palette, then their count.
int RunPaletteUse(const std::vector<std::string>& arguments);
// "quarnite-cli texture-use PATH... [--by-island] [--csv FILE | --json]": tiles per texture and quarter,
// as comma-separated text.
int RunTextureUse(const std::vector<std::string>& arguments);
// "quarnite-cli find-texture GG[,GG...]|problems PATH... [--csv FILE | --json]": every map cell of those
// texture groups in every island.
int RunFindTexture(const std::vector<std::string>& arguments);
// "quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name NAME] [--format bmp|png]
// [--json]": checks and takes a BMP, PNG or GIF picture as the window's import does, writes the new
// texture's files and says what it made.
int RunImport(const std::vector<std::string>& arguments);
// "quarnite-cli upgrade-check PATH... [--json]": what version 2 changes in each island.
int RunUpgradeCheck(const std::vector<std::string>& arguments);
// "quarnite-cli island ISLAND [--archive ARCHIVE]": what opening the island shows, as JSON.
int RunIsland(const std::vector<std::string>& arguments);
// "quarnite-cli render-map ISLAND --tiles DIR [--kind texture|fertility|height] [--tile-size N]
// [--mark-colours RRGGBB,RRGGBB] [--highlight GROUPS] [--highlight-colour RRGGBB] -o OUT.png": the
// island map as the window draws it, as a PNG file.
int RunRenderMap(const std::vector<std::string>& arguments);
// "quarnite-cli palette ARCHIVE N [--format gpl|pal|act] -o FILE": one palette as a file for paint programs.
int RunPalette(const std::vector<std::string>& arguments);
// "quarnite-cli palettes ARCHIVE OUTDIR [--format gpl|pal|act]": every palette as palette-NN files.
int RunPalettes(const std::vector<std::string>& arguments);

} // namespace Cli
