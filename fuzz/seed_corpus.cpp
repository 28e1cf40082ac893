// Writes the seed corpora of the fuzz targets with the fixture writer:
//   quarnite-fuzz-seeds <folder>
// makes <folder>/<target>/ for every target, holding small well-formed files that
// reach the chunks each reader looks for, and <folder>/<target>-whole/ with a whole
// 400 x 400 island for the island and texture-scan targets.
#include "imaging/bmp_writer.h"
#include "imaging/png_writer.h"
#include "tools/bitmap_file_writer.h"
#include "tools/game_file_writer.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

using Tools::Bytes;

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Builds two archives from one plan. The first is finished before the plan is altered, so the
// second repeats its palettes, textures and user entries and differs in just the three settings
// changed in between.
std::vector<Bytes> Archives() {
    Tools::ArchivePlan plan;
    plan.palettes.push_back(Tools::GradientPalette(1));
    plan.palettes.push_back(Tools::GradientPalette(2, 9));
    // Parentheses give count and value: 64 bytes of 3. Braces would make a list of the two bytes
    // 64 and 3.
    plan.textures.push_back({0x21, 1, Bytes(64, 3), "Sand", {}});
    plan.textures.push_back({0x22, 2, Bytes(16, 7), "Gras", {}});
    plan.version = 3;
    plan.userPalettes.push_back({2, "Someone"});
    plan.userTextures.push_back({0x22, "Someone else"});
    std::vector<Bytes> out{Tools::BuildArchive(plan).bytes};
    plan.palettesAfterTextures = true;
    plan.version.reset();
    plan.textures[0].nameLengthField = 300;
    out.push_back(Tools::BuildArchive(plan).bytes);
    return out;
}

// The second island grows out of the first one's plan, so a change to the shared blocks alters
// both; the third has a plan of its own.
std::vector<Bytes> Islands() {
    Tools::IslandPlan plan;
    plan.width = 40;
    plan.secondSize = 40;
    plan.climate = 3;
    plan.heights.push_back({0, 0, 4, Bytes(8, 5)});
    plan.tiles.push_back({0,
                          0,
                          4,
                          {Tools::TileId(0x21, 0, 0), Tools::TileId(0x21, 3, 4, 2),
                           Tools::TileId(0x33, 5, 5, 3), Tools::TileId(0x22, 1, 2, 1), 0x9FFF, 0xA000}});
    plan.tiles.push_back({32, 8, 2, {Tools::TileId(0x22, 2, 3), Tools::TileId(0x74, 0, 1)}});
    plan.fertility = Bytes(40, 12);
    std::vector<Bytes> out{Tools::BuildIsland(plan)};
    plan.shortInsel = false;
    plan.kontorFlag = 1;
    plan.extraChunks.push_back({"SPIELER", Bytes(8, 1)});
    plan.extraChunks.push_back({"STADT2", Bytes(40, 2)});
    out.push_back(Tools::BuildIsland(plan));

    // The settlement data the open reads, every chunk in its place: terrain objects,
    // mines, deposits, crops, buildings, animals and two players' cities in both layouts.
    out.push_back(Tools::BuildIsland(Tools::SmallSettledIsland()));
    return out;
}

// A whole 400 x 400 island: tiles, heights and fertility for every cell, in blocks of
// 200 columns (a block's row width is one byte).
Bytes WholeIsland() {
    Tools::IslandPlan plan;
    plan.width = 400;
    plan.secondSize = 400;
    // The fixed start value makes the number sequence the same on each run. The unsigned
    // multiplication wraps modulo 2^32, and the upper 16 bits are returned because the low bits of
    // such a generator repeat after short cycles.
    uint32_t noise = 12345;
    const auto next = [&noise] {
        noise = noise * 1103515245u + 12345u;
        return noise >> 16;
    };
    // Two blocks starting at columns 0 and 200 cover all 400 columns. Each takes 200 * 400 =
    // 80,000 cells, and one pass fills tiles and heights so that they stay in step.
    for (const uint16_t x0 : {0, 200}) {
        Tools::TileBlock tiles{x0, 0, 200, {}};
        Tools::HeightBlock heights{x0, 0, 200, {}};
        for (int cell = 0; cell < 200 * 400; ++cell) {
            // IDs run from 0x21 to 0x21 + 23 = 0x38, the next two arguments from 0 to 5 and the
            // last from 0 to 3.
            tiles.tileIds.push_back(Tools::TileId(static_cast<uint8_t>(0x21 + next() % 24),
                                                  static_cast<int>(next() % 6), static_cast<int>(next() % 6),
                                                  static_cast<int>(next() % 4)));
            heights.heights.push_back(static_cast<uint8_t>(next() % 8));
        }
        plan.tiles.push_back(std::move(tiles));
        plan.heights.push_back(std::move(heights));
    }
    plan.fertility = Bytes(400 * 400, 5);
    return Tools::BuildIsland(plan);
}

std::vector<Bytes> Bitmaps() {
    std::vector<Bytes> out{Tools::BuildBitmap(Tools::PaletteBitmap(256))};
    Tools::BitmapPlan small = Tools::PaletteBitmap(16, 124);
    // A negative height in a BMP header means that the rows are stored top-down.
    small.height = -256;
    out.push_back(Tools::BuildBitmap(small));
    return out;
}

// Tile pictures as the export writes them (a 24-bit BMP and PNG), an 8-bit BMP and an
// 8-bit palette PNG.
std::vector<Bytes> TilePictures() {
    Imaging::RgbPicture picture(6, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            picture.SetPixel(x, y, Imaging::Rgb32(40 * x, 50 * y, 7 * x * y));
        }
    }
    std::vector<Bytes> out{Imaging::EncodeBmp24(picture), Imaging::EncodeRgbPng(picture)};
    Tools::BitmapPlan small = Tools::PaletteBitmap(16);
    small.width = 8;
    small.height = 4;
    small.pixels = Bytes(32, 3);
    out.push_back(Tools::BuildBitmap(small));
    Imaging::PngPlan palette;
    palette.width = 4;
    palette.height = 2;
    palette.rows = {0, 1, 2, 1, 2, 0, 1, 0};
    palette.paletteEntries = 3;
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    out.push_back(Imaging::EncodePng(palette));
    return out;
}

std::vector<Bytes> TextFiles() {
    // The encoding cases come last: UTF-8 with a byte order mark and a lone 0xDF in its second
    // line, little-endian UTF-16 with a surrogate pair, and big-endian UTF-16 that breaks off
    // after a high surrogate. The literals are split before each "e", which would otherwise count
    // as another digit of the hex escape.
    return {Text("unused\r\nMain caption\r\nSecond line\r\n"),
            Text("[Paths]\r\nFelder=/data/Felder.tex\r\nIslands=/data/islands\r\n"),
            Text("[PGM-PATHS]\r\nFelder=/data/Felder.tex\r\nIslands=/data/islands\r\nPalettes=C:\\pal\r\n"
                 "Textures=/data/GFXImages\r\n[Other]\r\nIslands=/x\r\n"),
            Text("\xEF\xBB\xBF"
                 "Stra\xC3\x9F"
                 "e\nStra\xDF"
                 "e\n"),
            Bytes{0xFF, 0xFE, 'A', 0, '\n', 0, 0x3D, 0xD8, 0x00, 0xDE, '\n', 0},
            Bytes{0xFE, 0xFF, 0, 'B', 0, '\r', 0, '\n', 0xD8, 0x3D}};
}

// One small file of each palette format the reader takes, and a short ACT.
std::vector<Bytes> PaletteFiles() {
    std::string gpl = "GIMP Palette\nName: Palette 1\nColumns: 16\n#\n";
    std::string pal = "JASC-PAL\r\n0100\r\n256\r\n";
    Bytes act;
    for (int i = 0; i < 256; ++i) {
        const std::string rgb = std::to_string(i) + " " + std::to_string(255 - i) + " " + std::to_string(i / 2);
        gpl += rgb + "\tIndex " + std::to_string(i) + "\n";
        pal += rgb + "\r\n";
        act.insert(act.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
    }
    Bytes shortAct(act.begin(), act.begin() + 30);
    return {Text(gpl), Text(pal), act, shortAct};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarnite-fuzz-seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const auto write = [&](const std::string& target, const std::vector<Bytes>& files) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            Tools::WriteBytes(folder + "/" + target + "/seed" + std::to_string(i), files[i]);
        }
    };
    try {
        write("fuzz_archive", Archives());
        for (const char* target :
             {"fuzz_island", "fuzz_palette_scan", "fuzz_texture_scan", "fuzz_upgrade_check"}) {
            write(target, Islands());
        }
        // The island and texture-scan targets also start from a whole island, in a corpus
        // of its own: its runs take a -max_len large enough for it.
        for (const char* target : {"fuzz_island", "fuzz_texture_scan"}) {
            Tools::WriteBytes(folder + "/" + target + "-whole/whole-island", WholeIsland());
        }
        write("fuzz_bitmap_import", Bitmaps());
        write("fuzz_tile_picture", TilePictures());
        write("fuzz_palette_file", PaletteFiles());
        write("fuzz_text_lines", TextFiles());
        write("fuzz_settings", TextFiles());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
