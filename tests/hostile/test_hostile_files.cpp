// Every reader of outside bytes over one table of hostile files built with the fixture
// writer: empty, one byte, every chunk cut at every header field and at its first data
// fields, length fields of 0, 1, 0x7FFFFFFF and 0x80000000, tags in the last bytes, and
// files of very many chunks. Each reader must finish with a result that stays within
// the file's bytes. The big files are large enough that a reader doing work quadratic
// in the file's size runs into the test's time limit.
#include "tests/common/scratch_folder.h"
#include "inselstuff/island_file.h"
#include "inselstuff/island_header.h"
#include "inselstuff/terrain_layers.h"
#include "islandviews/island_open.h"
#include "islandviews/palette_use.h"
#include "islandviews/texture_scan.h"
#include "islandviews/texture_use.h"
#include "texarchive/archive_reader.h"
#include "texarchive/archive_upgrade.h"
#include "texarchive/bitmap_import.h"
#include "texglobals/island_tallies.h"
#include "texglobals/state.h"
#include "texglobals/text_encoding.h"
#include "tools/bitmap_file_writer.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Tools::Bytes;

constexpr std::string_view Tags[] = {
    "GFXID",      "INSEL",      "INSEL4",    "INSEL5", "INFO",  "HEIGHT", "FRUCHTBAR", "SPIELER",
    "STADT2",     "KONTORID",   "TEXTURE",   "HEAD",   "BODY",  "NAME",   "COLOR",     "TEXVERSION",
    "USRPALETTS", "USRTEXTURS", "BERGWERK2", "ENTRY2", "ENTRY", "OCCUR",  "GELAENDE",  "ANBAU",
    "DISCOVER",   "PROD2",      "HIRSCH",    "STATIS", "WARE",  "VK",     "EK"};

struct HostileFile {
    std::string name;
    Bytes bytes;
};

// The well-formed files the hostile ones are made from.
Bytes Archive() {
    Tools::ArchivePlan plan;
    plan.palettes.push_back(Tools::GradientPalette(1));
    plan.textures.push_back({0x21, 1, Tools::PatternPixels(), "Sand", {}});
    plan.textures.push_back({0x22, 1, Tools::PatternPixels(3), "Gras", {}});
    plan.version = 3;
    plan.userPalettes.push_back({1, "Owner"});
    plan.userTextures.push_back({0x22, "Owner"});
    return Tools::BuildArchive(plan).bytes;
}

Bytes Island() {
    Tools::IslandPlan plan;
    plan.width = 40;
    plan.kontorFlag = 1;
    plan.heights.push_back({0, 0, 4, Bytes(8, 5)});
    plan.tiles.push_back(
        {0, 0, 4, {Tools::TileId(0x21, 0, 0), Tools::TileId(0x33, 3, 4, 2), 0x9FFF, 0xA000}});
    plan.tiles.push_back({396, 398, 8, {Tools::TileId(0x22, 2, 3, 1), Tools::TileId(0x21, 5, 5)}});
    plan.fertility = Bytes(40, 12);
    plan.extraChunks.push_back({"SPIELER", Bytes(8, 1)});
    plan.extraChunks.push_back({"STADT2", Bytes(32, 'a')});
    return Tools::BuildIsland(plan);
}

// Where the writer put a chunk: its tag, zero-padded to 12 bytes.
std::vector<std::size_t> ChunkStarts(const Bytes& bytes) {
    std::vector<std::size_t> starts;
    for (std::size_t p = 0; p + 16 <= bytes.size(); ++p) {
        for (std::string_view tag : Tags) {
            if (std::memcmp(bytes.data() + p, tag.data(), tag.size()) == 0 && bytes[p + tag.size()] == 0) {
                starts.push_back(p);
                break;
            }
        }
    }
    return starts;
}

void AddCutsAndLengths(std::vector<HostileFile>& files, const std::string& base, const Bytes& bytes) {
    // Cut inside the tag, at the length field, and at every data field a reader takes
    // (offsets up to 32 cover INSEL, INFO, HEIGHT, GFXID, HEAD and the owner entries).
    static constexpr std::size_t Cuts[] = {1,  5,  11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                           21, 22, 23, 24, 25, 26, 28, 30, 32, 40, 48};
    for (const std::size_t start : ChunkStarts(bytes)) {
        const std::string at = base + " chunk at " + std::to_string(start);
        for (const std::size_t cut : Cuts) {
            if (start + cut < bytes.size()) {
                files.push_back(
                    {at + " cut at +" + std::to_string(cut),
                     Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start + cut))});
            }
        }
        for (const uint32_t length : {0u, 1u, 0x7FFFFFFFu, 0x80000000u}) {
            Bytes changed = bytes;
            for (int k = 0; k < 4; ++k) {
                changed[start + 12 + static_cast<std::size_t>(k)] = static_cast<uint8_t>(length >> (8 * k));
            }
            files.push_back({at + " length " + std::to_string(length), std::move(changed)});
        }
    }
}

std::vector<HostileFile> HostileTable() {
    std::vector<HostileFile> files{{"empty", {}}, {"one zero byte", {0}}, {"one letter", {'G'}}};
    const Bytes archive = Archive();
    const Bytes island = Island();
    const Bytes bitmap = Tools::BuildBitmap(Tools::PaletteBitmap(256));
    AddCutsAndLengths(files, "archive", archive);
    AddCutsAndLengths(files, "island", island);
    const Bytes settled = Tools::BuildIsland(Tools::SmallSettledIsland());
    AddCutsAndLengths(files, "settled island", settled);
    for (const std::size_t cut : {2u, 14u, 18u, 30u, 53u, 54u, 1077u, 1078u, 1079u}) {
        files.push_back({"bitmap cut at " + std::to_string(cut),
                         Bytes(bitmap.begin(), bitmap.begin() + static_cast<std::ptrdiff_t>(cut))});
    }
    for (std::string_view tag : Tags) {
        Bytes alone(tag.begin(), tag.end());
        files.push_back({"only the tag " + std::string(tag), alone});
        Bytes ending = island;
        ending.insert(ending.end(), tag.begin(), tag.end());
        files.push_back({"island ending in " + std::string(tag), std::move(ending)});
    }
    // A name whose length field runs far past the end of the file.
    {
        Bytes named = archive;
        const Bytes tail = Tools::MakeChunkWithLength("NAME", 0x7FFFFFF0, {'L', 'o', 'n', 'g'});
        named.insert(named.end(), tail.begin(), tail.end());
        files.push_back({"archive ending in a name that runs to the end", std::move(named)});
    }
    {
        Tools::IslandPlan plan;
        for (int k = 0; k < 40; ++k) {
            plan.extraChunks.push_back({"SPIELER", Bytes(8, static_cast<uint8_t>(k))});
        }
        files.push_back({"40 SPIELER chunks", Tools::BuildIsland(plan)});
    }
    // Chunks that each claim everything behind them: every tag lies inside the chunk before.
    {
        Bytes nested;
        for (int k = 0; k < 100000; ++k) {
            const Bytes chunk =
                Tools::MakeChunkWithLength("GFXID", 0x7FFFFFFF, {0, 0, 0, 0, 4, 0, 0x21, 0x21});
            nested.insert(nested.end(), chunk.begin(), chunk.end());
        }
        files.push_back({"100000 nested GFXID chunks", std::move(nested)});
    }
    // One player with 100,000 cities, and cities each claiming the rest of the file.
    for (const uint32_t length : {40u, 0x7FFFFFFFu}) {
        Tools::IslandPlan plan;
        plan.extraChunks.push_back({"SPIELER", Bytes(8, 1)});
        Bytes many = Tools::BuildIsland(plan);
        const Bytes city = Tools::MakeChunkWithLength("STADT2", length, Bytes(40, 'c'));
        for (int k = 0; k < 100000; ++k) {
            many.insert(many.end(), city.begin(), city.end());
        }
        files.push_back({"100000 STADT2 chunks of length " + std::to_string(length), std::move(many)});
    }
    // The last player's range ends 10 bytes before the end of the file: a STADT2 tag
    // right at that end, 10 bytes before it, and one byte on either side.
    for (const std::size_t fromEnd : {9u, 10u, 11u, 19u, 20u, 21u}) {
        Tools::IslandPlan plan;
        plan.extraChunks.push_back({"SPIELER", Bytes(8, 1)});
        plan.trailingBytes = 0;
        Bytes edge = Tools::BuildIsland(plan);
        const std::string tag = "STADT2";
        edge.insert(edge.end(), tag.begin(), tag.end());
        edge.resize(edge.size() - tag.size() + fromEnd, 0);
        files.push_back({"STADT2 " + std::to_string(fromEnd) + " bytes before the end", std::move(edge)});
    }
    return files;
}

// 100,000 well-formed one-tile blocks: every tile counted exactly once.
Bytes ManyTileBlocks(std::size_t blocks) {
    Tools::IslandPlan plan;
    plan.width = 400;
    for (std::size_t k = 0; k < blocks; ++k) {
        plan.tiles.push_back({static_cast<uint16_t>(k % 400),
                              static_cast<uint16_t>(k / 400 % 400),
                              1,
                              {Tools::TileId(static_cast<uint8_t>(1 + k % 150), 0, 0)}});
    }
    return Tools::BuildIsland(plan);
}

uint64_t TilesCounted(const TexGlobals::State& s) {
    uint64_t tiles = 0;
    for (const auto& row : s.TextureUseCounts) {
        tiles += row[0];
    }
    return tiles;
}

// Each reader takes the file's bytes (and its path on disk) and checks what it can.
struct Reader {
    const char* name;
    std::function<void(const Bytes&, const std::string&)> read;
};

std::vector<Reader> Readers() {
    auto state = std::make_shared<TexGlobals::State>();
    return {
        {"archive",
         [state](const Bytes&, const std::string& path) {
             TexGlobals::State& s = *state;
             const auto rows = TexArchive::LoadArchive(s, path);
             const auto size = static_cast<std::size_t>(s.TextureFileLength);
             ASSERT_EQ(rows.size(), s.TextureList.size());
             EXPECT_EQ(s.PaletteCount, s.PaletteList.size());
             for (const auto& row : rows) {
                 EXPECT_LT(static_cast<std::size_t>(row.textureOffset), size);
                 EXPECT_LE(row.name.size(), size);
             }
         }},
        {"island terrain",
         [state](const Bytes& bytes, const std::string&) {
             TexGlobals::State& s = *state;
             InselStuff::LoadIslandBytes(s, bytes.data(), bytes.size());
             EXPECT_EQ(InselStuff::GetBlockCount(s),
                       InselStuff::BlockCountForWidth(InselStuff::GetIslandWidth(s)));
             InselStuff::ReadFertility(s);
             InselStuff::ReadHeights(s);
             const InselStuff::IslandHeader header = InselStuff::ReadIslandHeader(s);
             EXPECT_GE(header.infoPosition, 0);
             for (const auto& row : s.IslandGrid->TileFertility) {
                 EXPECT_LE(*std::max_element(row.begin(), row.end()), 10);
             }
         }},
        {"texture scan",
         [state](const Bytes& bytes, const std::string&) {
             TexGlobals::State& s = *state;
             InselStuff::LoadIslandBytes(s, bytes.data(), bytes.size());
             // The counts are the same with and without the layers, and on files small
             // enough for it the same as reading every claimed tile in turn.
             std::vector<decltype(s.TextureUseCounts)> counts;
             for (const bool show : {false, true}) {
                 s.TextureUseCounts = {};
                 const auto result = IslandViews::ProcessBodenTiles(s, show);
                 counts.push_back(s.TextureUseCounts);
                 EXPECT_LE(IslandViews::TextureListRows(s, result.maxGroup).size(), 256u);
             }
             if (bytes.size() < 100000) {
                 s.TextureUseCounts = {};
                 IslandViews::ProcessBodenTiles(s, false, IslandViews::TileClaimMethod::ChunkByChunk);
                 counts.push_back(s.TextureUseCounts);
             }
             for (const auto& other : counts) {
                 EXPECT_TRUE(other == counts.front());
             }
         }},
        {"island open",
         [state](const Bytes& bytes, const std::string& path) {
             TexGlobals::State& s = *state;
             InselStuff::LoadIslandBytes(s, bytes.data(), bytes.size());
             TexGlobals::ResetIslandState(s);
             s.TextureUseCounts = {};
             const IslandViews::IslandReport report = IslandViews::OpenIsland(s, path, true);
             // Mining sites and deposits are bounded by their 16-bit length fields (entries
             // missing from the file are listed as zeros); every city has a STADT2 tag
             // of its own.
             EXPECT_LE(report.miningSites.size(), 0xFFFFu / 12);
             EXPECT_LE(report.deposits.size(), (bytes.size() + 0xFFFF) / 5);
             EXPECT_LE(report.cities.size(), bytes.size() / 6);
             EXPECT_GE(report.buildings, 0);
             EXPECT_GE(report.animals, 0);
             for (const auto& city : report.cities) {
                 EXPECT_GE(city.FilePosition, 0);
                 EXPECT_LT(static_cast<std::size_t>(city.FilePosition), bytes.size());
                 EXPECT_LE(city.Name.size(), 80u);
                 EXPECT_GE(city.Player, 1);
                 EXPECT_LE(city.Player, report.players);
             }
         }},
        {"texture use run",
         [](const Bytes&, const std::string& path) {
             const auto result = IslandViews::CountTextureUse({path}, {}, 1);
             EXPECT_TRUE(result.outcome.Complete(1));
             EXPECT_FALSE(result.outcome.failure.has_value());
         }},
        {"palette scan",
         [](const Bytes& bytes, const std::string& path) {
             // Texture 0x21 has palette 2, all others palette 1; palette 3 is used by
             // none, so that scan reads every chunk to the end.
             IslandViews::TexturePaletteTableType table{};
             table.fill(1);
             table[0x21] = 2;
             IslandViews::IslandScanBuffer buffer;
             IslandViews::CopyIntoScanBuffer(buffer, bytes.data(), bytes.size());
             EXPECT_FALSE(IslandViews::ScanBufferUsesPalette(buffer, 3, table));
             const bool inMemory = IslandViews::ScanBufferUsesPalette(buffer, 2, table);
             const auto result = IslandViews::FindPaletteUse({path}, 2, table, {}, 1);
             EXPECT_TRUE(result.outcome.Complete(1));
             EXPECT_EQ(result.islands.size(), inMemory ? 1u : 0u);
         }},
        {"upgrade check",
         [](const Bytes& bytes, const std::string& path) {
             const auto findings = TexArchive::CheckIslandForUpgrade(path);
             EXPECT_LE(findings.size(), bytes.size());
         }},
        {"bitmap import",
         [state](const Bytes& bytes, const std::string&) {
             const auto check = TexArchive::CheckBitmap(bytes);
             EXPECT_FALSE(check.lines.empty());
             if (check.accepted) {
                 EXPECT_EQ(check.pixels.size(), 65536u);
             }
             const auto taken = TexArchive::TakeBitmap(*state, bytes, 2, 0x22, "hostile.bmp");
             EXPECT_EQ(taken.accepted, check.accepted);
         }},
        {"text lines",
         [](const Bytes& bytes, const std::string&) {
             const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
             std::size_t start = 0;
             while (start < text.size()) {
                 const std::size_t end = std::min(text.find('\n', start), text.size());
                 const std::string line = TexGlobals::GuessLineToUtf8(text.substr(start, end - start));
                 EXPECT_TRUE(TexGlobals::IsValidUtf8(line));
                 start = end + 1;
             }
         }},
    };
}

class HostileFiles : public ScratchFolder {};

TEST_F(HostileFiles, EveryReaderFinishesWithinTheFile) {
    const std::vector<Reader> readers = Readers();
    const std::string path = Path("hostile.bin");
    for (const HostileFile& file : HostileTable()) {
        SCOPED_TRACE(file.name);
        Tools::WriteBytes(path, file.bytes);
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.name);
            reader.read(file.bytes, path);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST_F(HostileFiles, HundredThousandTileBlocksAreEachCountedOnce) {
    const Bytes bytes = ManyTileBlocks(100000);
    auto s = std::make_unique<TexGlobals::State>();
    InselStuff::LoadIslandBytes(*s, bytes.data(), bytes.size());
    const auto result = IslandViews::ProcessBodenTiles(*s, true);
    EXPECT_EQ(TilesCounted(*s), 100000u);
    EXPECT_EQ(result.maxGroup, 150);
    EXPECT_EQ(s->IslandGrid->TileTexture[249][399], Tools::TileId(100, 0, 0)); // block 99999

    Tools::WriteBytes(Path("many.scp"), bytes);
    const auto use = IslandViews::CountTextureUse({Path("many.scp")}, {}, 1);
    EXPECT_EQ(use.counts[1][0], 667u); // blocks 0, 150, ..., 99900
}

TEST_F(HostileFiles, AMissingFileIsNamedInTheRunsFailure) {
    const std::string missing = Path("gone.scp");
    const auto use = IslandViews::CountTextureUse({missing}, {}, 1);
    ASSERT_TRUE(use.outcome.failure.has_value());
    EXPECT_EQ(use.outcome.failure->file, missing);
    EXPECT_FALSE(use.outcome.failure->reason.empty());
    EXPECT_EQ(use.outcome.islandsTaken, 0u);
}

} // namespace
