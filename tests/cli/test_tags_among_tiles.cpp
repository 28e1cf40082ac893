// island, render-map, texture-use, palette-use and upgrade-check on sound islands that
// the GFXID tag search can trip over: tile IDs that spell the tag among a chunk's tiles,
// and a last chunk whose header holds a second tag. All five commands see every tile.
#include "cli_run.h"
#include "tools/game_file_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

constexpr uint32_t White = 0xFFFFFFFFu;

// One island: its tiles in row 0 from column 0, the texture groups they count for
// (tiles of each, all of kind 1), and what the upgrade check reports.
struct IslandCase {
    std::string name;
    std::vector<uint16_t> row;
    std::map<std::string, int> groups;
    std::vector<std::string> upgradeLines; // the findings in order: "225" tiles moved, "224" value cleared
};

class CliTagsAmongTiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Path(const std::string& name) const { return dir_.filePath(name); }

    // 0504 4700 5846 4449 spell 00 47 46 58 49 44: "GFXID" at an odd offset among the tiles.
    std::string TagAmongTiles(const std::string& name, uint16_t fifthTile) {
        return WriteTileIsland(Path(name),
                               {0x0504, 0x4700, 0x5846, 0x4449, fifthTile, 0x0504, 0x0504, 0, 0, 0});
    }
    // The last chunk lies 24 bytes before the end, its one tile in the last two bytes, and
    // its name field holds a second tag 5 bytes in.
    std::string LastChunk(const std::string& name, uint16_t tile) {
        Tools::IslandPlan plan;
        plan.trailingBytes = 0;
        Tools::Bytes file = Tools::BuildIsland(plan);
        const Tools::Bytes chunk = {'G',
                                    'F',
                                    'X',
                                    'I',
                                    'D',
                                    'G',
                                    'F',
                                    'X',
                                    'I',
                                    'D',
                                    0,
                                    0,
                                    8,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    1,
                                    0,
                                    static_cast<uint8_t>(tile),
                                    static_cast<uint8_t>(tile >> 8)};
        file.insert(file.end(), chunk.begin(), chunk.end());
        Tools::WriteBytes(Path(name), file);
        return Path(name);
    }
    // 30 palettes; texture 0x05 is drawn with palette 5, 0x33 with palette 3, 0x47 with 30.
    std::string Archive() {
        Tools::ArchivePlan plan;
        for (uint16_t i = 1; i <= 30; ++i) {
            plan.palettes.push_back(Tools::GradientPalette(i));
        }
        plan.textures = {{0x05, 5, {}, "Wiese", {}}, {0x33, 3, {}, "Fels", {}}, {0x47, 30, {}, "Sumpf", {}}};
        Tools::WriteBytes(Path("Felder.tex"), Tools::BuildArchive(plan).bytes);
        return Path("Felder.tex");
    }

    TempFolder dir_;
};

TEST_F(CliTagsAmongTiles, EveryCommandSeesEveryTile) {
    const std::vector<IslandCase> islands = {
        {TagAmongTiles("Tag.scp", 0x0504),
         {0x0504, 0x4700, 0x5846, 0x4449, 0x0504, 0x0504, 0x0504, 0, 0, 0},
         {{"00", 3}, {"05", 4}, {"44", 1}, {"47", 1}, {"58", 1}},
         {}},
        {TagAmongTiles("Tag33.scp", 0x3300),
         {0x0504, 0x4700, 0x5846, 0x4449, 0x3300, 0x0504, 0x0504, 0, 0, 0},
         {{"00", 3}, {"05", 3}, {"33", 1}, {"44", 1}, {"47", 1}, {"58", 1}},
         {"225"}},
        {LastChunk("Last.scp", 0x3304), {0x3304}, {{"33", 1}}, {"225"}},
    };
    const std::string archive = Archive();

    // Tile pictures of one colour each, so every drawn cell shows which tile it holds.
    const std::string tiles = Path("GFXImages");
    std::map<uint16_t, uint32_t> colours;
    for (const uint16_t id :
         std::initializer_list<uint16_t>{0x0504, 0x4700, 0x5844, 0x4448, 0x3300, 0x3304}) {
        const uint32_t colour = Rgb(static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id & 0xFF), 0x80);
        colours[id] = colour;
        char name[16];
        std::snprintf(name, sizeof name, "%04X.bmp", unsigned{id});
        Tools::WriteBytes(tiles + '/' + name, SolidBitmap(42, colour));
    }

    for (const IslandCase& island : islands) {
        SCOPED_TRACE(island.name);
        const std::string fileName = std::filesystem::path(island.name).filename().string();

        const CliRun opened = RunCli({"island", island.name, "--archive", archive});
        ASSERT_EQ(opened.exitCode, 0) << opened.err;
        std::map<std::string, int> listed;
        nlohmann::json report = nlohmann::json::parse(opened.out, nullptr, false);
        for (nlohmann::json& t : report["textures"]) {
            listed[t["group"].get<std::string>()] = t["tiles"].get<int>();
            EXPECT_EQ(t["kinds"], nlohmann::json::array({t["tiles"], 0, 0, 0}));
        }
        EXPECT_EQ(listed, island.groups);

        const std::string map = Path(fileName + ".png");
        const CliRun drawn =
            RunCli({"render-map", island.name, "--tiles", tiles, "--tile-size", "4", "-o", map});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        const PngPicture picture = ReadPng(map);
        ASSERT_FALSE(picture.isNull());
        // Row 0 runs down the first column of cells; a tile ID is drawn from the picture of
        // the ID without its rotation, and texture 0 stays white.
        for (std::size_t c = 0; c < island.row.size(); ++c) {
            const uint16_t id = island.row[c] & 0xFFFC;
            const uint32_t expected = id == 0 ? White : colours.at(id);
            EXPECT_EQ(picture.At(1, static_cast<int>(4 * c) + 1), expected) << "cell " << c;
        }

        std::string table = "ID,Total,1,2,3,4\n";
        for (const auto& [group, count] : island.groups) {
            table += group + "," + std::to_string(count) + "," + std::to_string(count) + ",0,0,0\n";
        }
        const CliRun used = RunCli({"texture-use", island.name});
        ASSERT_EQ(used.exitCode, 0) << used.err;
        EXPECT_EQ(used.out, table);
        EXPECT_EQ(used.err, island.groups.count("33") == 1 ? "quarnite-cli: " + island.name +
                                                                 ": uses a texture identical to another one\n"
                                                           : std::string());

        for (const auto& [palette, group] :
             {std::pair{"5", "05"}, std::pair{"3", "33"}, std::pair{"30", "47"}}) {
            const CliRun paletteRun = RunCli({"palette-use", archive, palette, island.name});
            ASSERT_EQ(paletteRun.exitCode, 0) << paletteRun.err;
            EXPECT_EQ(paletteRun.out,
                      island.groups.count(group) == 1 ? island.name + "\n1 islands\n" : "0 islands\n")
                << "palette " << palette;
        }

        const CliRun checked = RunCli({"upgrade-check", island.name});
        ASSERT_EQ(checked.exitCode, 0) << checked.err;
        std::vector<std::string> lines;
        for (const std::string& line : island.upgradeLines) {
            lines.push_back(island.name + ": " +
                            (line == "225" ? "holds tiles of textures that version 2 moves to new IDs"
                                           : "holds the tile value 52685 (CDCD), which version 2 sets to 0"));
        }
        if (lines.empty()) {
            lines.push_back(island.name + ": nothing that version 2 changes");
        }
        EXPECT_EQ(checked.out, Joined(lines, "\n") + '\n');
    }
}

} // namespace
