// Fertility and height layers: layout, the chunk walk, and hostile files.
#include "inselstuff/terrain_layers.h"
#include "island_test_support.h"
#include "texglobals/file_buffers.h"
#include "texglobals/island_tallies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

namespace {

using IslandTest::Load;
using Tools::Bytes;
using Layer8 = TexGlobals::IslandGrid::Layer<uint8_t>;
// The tests below read row 400 and column 400 as cells of the layer, so N is at least 401. It is
// 64 bit because it enters products such as N * w and sums with claimed lengths near 0x7FFFFFF0,
// which must not overflow in the reference.
constexpr int64_t N = TexGlobals::IslandGridSize;

// The readers as literally described, bytes past the buffer reading as 0, with only
// the bounds of the layer added. Used as the yardstick for the real readers.
void ReferenceFertility(const TexGlobals::State& s, Layer8& layer) {
    int32_t p = 0;
    TexGlobals::FindChunk(s, 3, -1, "FRUCHTBAR", p);
    const int64_t length = TexGlobals::ReadValue(s, 3, 4, int64_t{p} + 12);
    const int64_t w = InselStuff::GetIslandWidth(s);
    // Without this the division by w below would divide by zero. The layer is left as it was, not
    // cleared.
    if (w == 0) {
        return;
    }
    // The second bound ends the walk after N rows of w bytes, however large the length field
    // claims to be. A zero or negative length gives no step at all.
    for (int64_t i = 0; i < std::min(length, N * w); ++i) {
        const int64_t r = i / w;
        const int64_t c = i % w;
        if (c >= N) {
            // Sets i to the last byte of this row so that the loop's ++i starts the next one. With
            // w = 500, reaching column N in row 0 sets i to 499, and the next step handles byte
            // 500 as cell [1][0].
            i = (r + 1) * w - 1; // rest of the row lies outside the layer
            continue;
        }
        layer[r][c] = std::min<uint8_t>(s.IslandBuffer.At(int64_t{p} + 16 + i), 10);
    }
}

// Walks HEIGHT chunks from INSEL on and paints each one that starts ahead of the first GFXID.
// Blocks are painted in file order, so where two overlap the later one wins.
void ReferenceHeights(const TexGlobals::State& s, Layer8& layer) {
    int32_t g = 0;
    TexGlobals::FindChunk(s, 3, -1, "GFXID", g);
    int32_t p = 0;
    TexGlobals::FindChunk(s, 3, -1, "INSEL", p);
    do {
        TexGlobals::FindChunk(s, 3, -1, "HEIGHT", p);
        if (p < g) {
            const int64_t length = TexGlobals::ReadValue(s, 3, 4, int64_t{p} + 12);
            const int64_t x = TexGlobals::ReadValue(s, 3, 2, int64_t{p} + 16);
            const int64_t y = TexGlobals::ReadValue(s, 3, 2, int64_t{p} + 18);
            const int64_t wb = TexGlobals::ReadValue(s, 3, 1, int64_t{p} + 20);
            // The length counts six bytes ahead of the heights: x, y, row width and one unused
            // byte. The last height index is therefore length - 7, inclusive: length 12 gives i =
            // 0 to 5, six heights. Testing wb > 0 first keeps a zero width away from the divisions
            // in the body.
            for (int64_t i = 0; wb > 0 && i <= std::min(length - 7, N * wb); ++i) {
                const int64_t r = y + i / wb;
                const int64_t c = x + i % wb;
                // The corner can be as far out as 65535, so each cell is checked by itself. This
                // also drops the one step at i = N * wb, which falls in row y + N.
                if (r < N && c < N) {
                    layer[r][c] = s.IslandBuffer.At(int64_t{p} + 22 + i);
                }
            }
        }
        // The next search starts 25 bytes after this chunk's start, not at its end. A chunk that
        // starts sooner than that is missed, and tags inside this chunk's data can be found as
        // chunks of their own.
        p += 25;
    } while (p <= g);
}

// Runs both readers over a copy of the layers and checks them against the reference
// and that no other layer changed.
void ExpectReadersMatchReference(TexGlobals::State& s) {
    // The fill makes untouched cells visible: both sides start from the same pattern, so a cell
    // that only one of them writes, even with 0, shows up as a difference. It overwrites whatever
    // the layers held before.
    IslandTest::FillLayers(*s.IslandGrid);
    const auto before = std::make_unique<TexGlobals::IslandGrid>(*s.IslandGrid);
    auto expected = std::make_unique<TexGlobals::IslandGrid>(*s.IslandGrid);
    // Each reference writes one layer of the expected grid, while the real readers get the whole
    // state. The comparisons with the earlier copy then catch a write into texture, rotation or
    // image.
    ReferenceFertility(s, expected->TileFertility);
    ReferenceHeights(s, expected->TileHeight);

    InselStuff::ReadFertility(s);
    InselStuff::ReadHeights(s);
    EXPECT_TRUE(s.IslandGrid->TileFertility == expected->TileFertility);
    EXPECT_TRUE(s.IslandGrid->TileHeight == expected->TileHeight);
    EXPECT_TRUE(s.IslandGrid->TileTexture == before->TileTexture);
    EXPECT_TRUE(s.IslandGrid->TileRotation == before->TileRotation);
    EXPECT_TRUE(s.IslandGrid->TileImage == before->TileImage);
}

// Builds the content of a HEIGHT chunk, without its 16 byte header. The six bytes put first place
// the heights at offset 22 of the finished chunk, where ReferenceHeights reads them.
Bytes HeightData(uint16_t x, uint16_t y, uint8_t rowWidth, const Bytes& heights) {
    Bytes data;
    Tools::PutWord(data, x);
    Tools::PutWord(data, y);
    data.push_back(rowWidth);
    data.push_back(0);
    data.insert(data.end(), heights.begin(), heights.end());
    return data;
}

// Tells how much a reader wrote only if the layer was zero beforehand. A 0 written by the reader
// is not counted.
int NonZero(const Layer8& layer) {
    return IslandTest::CountCells(layer, [](int, int, uint8_t v) { return v != 0; });
}

TEST(Fertility, LaysBytesOutInRowsOfTheWidthAndCapsAtTen) {
    Tools::IslandPlan plan;
    plan.width = 3;
    // Seven bytes at width 3 fill two rows and one cell of a third: byte 6 goes to row 6 / 3 = 2,
    // column 6 % 3 = 0. The values 10 and 11 sit on either side of the cap.
    plan.fertility = Bytes{0, 5, 10, 11, 200, 255, 7};
    TexGlobals::State s;
    Load(s, Tools::BuildIsland(plan));
    InselStuff::ReadFertility(s);
    const auto& f = s.IslandGrid->TileFertility;
    EXPECT_EQ(f[0][0], 0);
    EXPECT_EQ(f[0][1], 5);
    EXPECT_EQ(f[0][2], 10);
    EXPECT_EQ(f[1][0], 10); // 11
    EXPECT_EQ(f[1][1], 10); // 200
    EXPECT_EQ(f[1][2], 10); // 255
    EXPECT_EQ(f[2][0], 7);
    // Six and not seven, since the first byte is itself 0.
    EXPECT_EQ(NonZero(f), 6);
}

TEST(Fertility, WideIslandSkipsColumnsPast400) {
    Tools::IslandPlan plan;
    plan.width = 500;
    Bytes data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Values run from 1 to 9, so none is changed by the cap and none can be taken for an empty
        // cell. Byte 400 is 1 + 4 = 5, byte 500 is 6 and byte 900 is 1.
        data[i] = static_cast<uint8_t>(1 + i % 9);
    }
    plan.fertility = data;
    TexGlobals::State s;
    Load(s, Tools::BuildIsland(plan));
    ExpectReadersMatchReference(s);
    const auto& f = s.IslandGrid->TileFertility;
    EXPECT_EQ(f[0][400], 1 + 400 % 9);
    EXPECT_EQ(f[1][0], 1 + 500 % 9);
    EXPECT_EQ(f[1][400], 1 + 900 % 9);
}

TEST(Fertility, WidthZeroOrNoInselSkipsTheData) {
    for (const bool hasInsel : {true, false}) {
        Tools::IslandPlan plan;
        plan.hasInsel = hasInsel;
        plan.width = 0;
        // Fifty non-zero bytes, so placing even one of them would show in the count.
        plan.fertility = Bytes(50, 4);
        TexGlobals::State s;
        Load(s, Tools::BuildIsland(plan));
        InselStuff::ReadFertility(s);
        EXPECT_EQ(NonZero(s.IslandGrid->TileFertility), 0);
    }
}

// A length field far beyond the file: the cells the described reader would fill with
// the zeros past the data get 0, columns past the width keep what they held.
TEST(Fertility, HugeLengthFieldActsAsZerosPastTheData) {
    Bytes insel;
    Tools::PutWord(insel, 10);
    insel.resize(8, 0);
    Bytes file = Tools::MakeChunk("INSEL4", insel);
    // Only 15 bytes follow the header although the length claims about two billion. At width 10
    // they fill row 0 and columns 0 to 4 of row 1; from [1][5] on the zeros past the file are
    // used.
    const Bytes fert = Tools::MakeChunkWithLength("FRUCHTBAR", 0x7FFFFFF0, Bytes(15, 6));
    file.insert(file.end(), fert.begin(), fert.end());
    TexGlobals::State s;
    Load(s, file);
    ExpectReadersMatchReference(s);
    const auto& f = s.IslandGrid->TileFertility;
    EXPECT_EQ(f[1][4], 6);
    EXPECT_EQ(f[1][5], 0);
    EXPECT_EQ(f[400][9], 0);
    EXPECT_NE(f[400][10], 0); // outside the width: untouched fill pattern
}

TEST(Heights, BlockFillsRowsFromItsCorner) {
    Tools::IslandPlan plan;
    plan.heights.push_back({10, 20, 3, Bytes{1, 2, 3, 4, 5, 6}}); // L = 12
    // The tile supplies the GFXID chunk that ends the height walk; the block has to start ahead of
    // it to be read.
    plan.tiles.push_back({0, 0, 1, {0x0100}});
    TexGlobals::State s;
    Load(s, Tools::BuildIsland(plan));
    InselStuff::ReadHeights(s);
    const auto& h = s.IslandGrid->TileHeight;
    EXPECT_EQ(h[20][10], 1);
    EXPECT_EQ(h[20][11], 2);
    EXPECT_EQ(h[20][12], 3);
    // Height 3 starts the second row: 3 / 3 = 1 is added to y = 20, and 3 % 3 = 0 to x = 10. The
    // row is the first index of the layer.
    EXPECT_EQ(h[21][10], 4);
    EXPECT_EQ(h[21][11], 5);
    EXPECT_EQ(h[21][12], 6);
    EXPECT_EQ(NonZero(h), 6);
}

TEST(Heights, OnlyChunksBetweenInselAndTheFirstGfxidAreRead) {
    const Bytes stray = Tools::MakeChunk("HEIGHT", HeightData(0, 0, 2, Bytes{9, 9, 9, 9}));
    Tools::IslandPlan plan;
    plan.tiles.push_back({0, 0, 1, {0x0100}});
    plan.extraChunks.push_back({"HEIGHT", HeightData(5, 5, 2, Bytes{8, 8})}); // behind GFXID
    // Both HEIGHT chunks hold only non-zero heights, so the zero count at the end shows that
    // neither was read. The one in front is missed because the walk starts at INSEL, the one
    // behind because it fails the p < g test.
    Bytes file = stray;                                                       // ahead of INSEL
    const Bytes island = Tools::BuildIsland(plan);
    file.insert(file.end(), island.begin(), island.end());
    TexGlobals::State s;
    Load(s, file);
    InselStuff::ReadHeights(s);
    EXPECT_EQ(NonZero(s.IslandGrid->TileHeight), 0);
}

TEST(Heights, ChunkWithin25BytesOfThePreviousIsSkipped) {
    // Each chunk is 16 + 8 = 24 bytes, so B starts 24 bytes after A and C 48.
    Tools::IslandPlan plan;
    plan.heights.push_back({0, 0, 1, Bytes{11, 12}}); // A
    plan.heights.push_back({1, 0, 1, Bytes{21, 22}}); // B
    plan.heights.push_back({2, 0, 1, Bytes{31, 32}}); // C
    plan.tiles.push_back({0, 0, 1, {0x0100}});
    TexGlobals::State s;
    Load(s, Tools::BuildIsland(plan));
    InselStuff::ReadHeights(s);
    const auto& h = s.IslandGrid->TileHeight;
    EXPECT_EQ(h[0][0], 11);
    EXPECT_EQ(h[1][0], 12);
    // After A the search goes on at A + 25, one byte past the start of B, and the next tag it
    // meets is that of C at A + 48.
    EXPECT_EQ(h[0][1], 0);
    EXPECT_EQ(h[0][2], 31);
    EXPECT_EQ(h[1][2], 32);
}

TEST(Heights, LaterBlockOverwritesEarlierWhereTheyOverlap) {
    Tools::IslandPlan plan;
    // Eight heights make this chunk 16 + 6 + 8 = 30 bytes long, above the 25 byte step, so the
    // block after it is found. With fewer than three heights the following block would be skipped
    // and the table below would not hold.
    plan.heights.push_back({0, 0, 4, Bytes(8, 1)});
    plan.heights.push_back({2, 1, 4, Bytes(8, 2)});
    plan.heights.push_back({3, 0, 1, Bytes(3, 3)});
    plan.tiles.push_back({0, 0, 1, {0x0100}});
    TexGlobals::State s;
    Load(s, Tools::BuildIsland(plan));
    InselStuff::ReadHeights(s);
    const auto& h = s.IslandGrid->TileHeight;
    const uint8_t row0[6] = {1, 1, 1, 3, 0, 0};
    const uint8_t row1[6] = {1, 1, 2, 3, 2, 2};
    const uint8_t row2[6] = {0, 0, 2, 3, 2, 2};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(h[0][c], row0[c]) << c;
        EXPECT_EQ(h[1][c], row1[c]) << c;
        EXPECT_EQ(h[2][c], row2[c]) << c;
    }
}

struct HostileCase {
    const char* name;
    Bytes file;
};

// Takes finished chunks, header included, so that a length field can disagree with the data behind
// it. Heights go between INSEL4 and GFXID, where they are read; fertility goes last, so a huge
// length there runs into the zeros past the file.
Bytes IslandWith(const std::vector<Bytes>& heightChunks, const Bytes& fertilityChunk = {},
                 uint16_t width = 64) {
    Bytes insel;
    Tools::PutWord(insel, width);
    insel.resize(8, 0);
    Bytes file = Tools::MakeChunk("INSEL4", insel);
    for (const Bytes& chunk : heightChunks) {
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    // The content is only filler; ReferenceHeights uses nothing but the position of this chunk.
    const Bytes tiles = Tools::MakeChunk("GFXID", HeightData(0, 0, 1, Bytes{0, 1}));
    file.insert(file.end(), tiles.begin(), tiles.end());
    file.insert(file.end(), fertilityChunk.begin(), fertilityChunk.end());
    return file;
}

std::vector<HostileCase> HostileFiles() {
    std::vector<HostileCase> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"only a tag", Bytes{'H', 'E', 'I', 'G', 'H', 'T'}});
    // With row width 1 the block is a single column going down from row 4. After its 20 nines it
    // takes the bytes of the GFXID chunk behind it as heights, then zeros, until the layer ends.
    cases.push_back(
        {"huge height length",
         IslandWith({Tools::MakeChunkWithLength("HEIGHT", 0x7FFFFFF0, HeightData(3, 4, 1, Bytes(20, 9)))})});
    cases.push_back(
        {"negative height length",
         IslandWith({Tools::MakeChunkWithLength("HEIGHT", 0x80000000, HeightData(3, 4, 1, Bytes(20, 9)))})});
    cases.push_back(
        {"row width 0", IslandWith({Tools::MakeChunk("HEIGHT", HeightData(3, 4, 0, Bytes(20, 9)))})});
    // The first block crosses the right and bottom edges, the second lies wholly outside, and the
    // third claims every row but has only its leftmost columns inside.
    cases.push_back({"block past 400",
                     IslandWith({Tools::MakeChunk("HEIGHT", HeightData(395, 398, 255, Bytes(2000, 7))),
                                 Tools::MakeChunk("HEIGHT", HeightData(65535, 65535, 255, Bytes(100, 7))),
                                 Tools::MakeChunkWithLength("HEIGHT", 0x7FFFFFF0,
                                                            HeightData(390, 0, 255, Bytes(30, 5)))})});
    cases.push_back({"huge fertility length, width 1",
                     IslandWith({}, Tools::MakeChunkWithLength("FRUCHTBAR", 0x7FFFFFF0, Bytes(3, 200)), 1)});
    // At width 65535 the columns inside the layer are a small part of each row, so this case
    // depends on jumping over the rest of the row.
    cases.push_back(
        {"huge fertility length, wide",
         IslandWith({}, Tools::MakeChunkWithLength("FRUCHTBAR", 0x40000000, Bytes(30, 8)), 65535)});
    cases.push_back({"negative fertility length",
                     IslandWith({}, Tools::MakeChunkWithLength("FRUCHTBAR", 0xFFFFFFFF, Bytes(30, 8)), 10)});
    // Many overlapping HEIGHT tags, each claiming the rest of the file.
    Bytes packed;
    // Header 16, block fields 6 and three heights make 25 bytes, exactly the step of the walk, so
    // each of the 400 tags is found. Each block then takes the headers of the chunks behind it as
    // heights.
    for (int k = 0; k < 400; ++k) {
        const Bytes chunk =
            Tools::MakeChunkWithLength("HEIGHT", 0x7FFFFFF0,
                                       HeightData(static_cast<uint16_t>(k % 7), static_cast<uint16_t>(k % 5),
                                                  static_cast<uint8_t>(200 + k % 50), Bytes{}));
        packed.insert(packed.end(), chunk.begin(), chunk.end());
        packed.push_back(static_cast<uint8_t>(k));
        packed.push_back(static_cast<uint8_t>(k * 3));
        packed.push_back(static_cast<uint8_t>(k * 5));
    }
    cases.push_back({"packed height tags", IslandWith({packed})});
    return cases;
}

TEST(TerrainLayers, HostileFilesMatchTheDescribedResultInsideTheLayers) {
    for (const HostileCase& c : HostileFiles()) {
        SCOPED_TRACE(c.name);
        TexGlobals::State s;
        Load(s, c.file);
        ExpectReadersMatchReference(s);
    }
}

// Every cut of a full island, so each chunk is also seen truncated at every byte.
TEST(TerrainLayers, EveryTruncationMatchesTheDescribedResult) {
    Tools::IslandPlan plan;
    plan.width = 5;
    plan.heights.push_back({1, 2, 3, Bytes{1, 2, 3, 4, 5, 6, 7}});
    plan.heights.push_back({2, 2, 2, Bytes{8, 9, 10}});
    plan.tiles.push_back({0, 0, 2, {0x0100, 0x0204}});
    plan.fertility = Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes full = Tools::BuildIsland(plan);
    // Runs up to and including full.size(), so the uncut file is checked too.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        TexGlobals::State s;
        Load(s, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        ExpectReadersMatchReference(s);
        // Stops at the first cut that fails; the trace names its length.
        if (HasFailure()) {
            return;
        }
    }
}

// Random overlapping blocks, checked cell by cell against the literal reader. In every
// other round six blocks claim whole stretches of the layer, far more cells than an
// island holds, so the reader paints from the last block to the first into unwritten
// cells; otherwise it paints in file order.
TEST(TerrainLayers, RandomBlocksMatchTheDescribedResult) {
    // The fixed seed gives the same blocks in each run, so a reported round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 30; ++round) {
        std::vector<Bytes> chunks;
        const int count = 1 + static_cast<int>(random() % 40);
        const int large = round % 2 == 1 ? 6 : 0;
        for (int k = 0; k < count + large; ++k) {
            if (k >= count) {
                const auto x = static_cast<uint16_t>(random() % 60);
                const auto y = static_cast<uint16_t>(random() % 30);
                // At least 200 columns wide and, starting above row 30, more than 370 rows high,
                // so six such blocks claim over 440,000 cells, more than twice what the layer has.
                const auto wb = static_cast<uint8_t>(200 + random() % 56);
                Bytes heights(random() % 3000);
                for (auto& v : heights) {
                    // Drawn heights are never 0, which keeps them apart from the zeros read past
                    // the end of the file.
                    v = static_cast<uint8_t>(1 + random() % 255);
                }
                const Bytes chunk = Tools::MakeChunkWithLength("HEIGHT", 0x7FFFFFF0, HeightData(x, y, wb, heights));
                // The large blocks are inserted at random places among the small ones, so each may
                // cover earlier blocks and be covered by later ones.
                chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(random() % (chunks.size() + 1)), chunk);
                continue;
            }
            // Half the blocks crowd one corner so that runs overlap, split and merge.
            const bool crowded = random() % 2 == 0;
            const auto x = static_cast<uint16_t>(crowded ? random() % 40 : random() % 420);
            const auto y = static_cast<uint16_t>(crowded ? random() % 20 : random() % 420);
            // Can be 0, a block that paints nothing. Blocks with fewer than three heights also
            // occur, and they hide the chunk that follows them.
            const auto wb = static_cast<uint8_t>(random() % 40);
            Bytes heights(random() % 400);
            for (auto& v : heights) {
                v = static_cast<uint8_t>(1 + random() % 255);
            }
            // About a quarter of the blocks get a length unrelated to their data: below 7 they
            // paint nothing, a small one cuts the heights short, and a large one reads on into the
            // next chunks.
            chunks.push_back(random() % 4 == 0 ? Tools::MakeChunkWithLength(
                                                     "HEIGHT", static_cast<uint32_t>(random() % 5000),
                                                     HeightData(x, y, wb, heights))
                                               : Tools::MakeChunk("HEIGHT", HeightData(x, y, wb, heights)));
        }
        SCOPED_TRACE(round);
        TexGlobals::State s;
        Load(s, IslandWith(chunks));
        ExpectReadersMatchReference(s);
    }
}

// The reset the island check runs first clears what an earlier island left behind.
TEST(TerrainLayers, ReadAfterResetLeavesOnlyTheNewIsland) {
    TexGlobals::State s;
    // The pattern stands for the earlier island. Anything of it that survived the reset would
    // raise the counts below, which allow two fertility cells and one height.
    IslandTest::FillLayers(*s.IslandGrid);
    TexGlobals::ResetIslandState(s);
    Tools::IslandPlan plan;
    plan.width = 2;
    plan.fertility = Bytes{3, 4};
    plan.heights.push_back({0, 0, 1, Bytes{50}});
    plan.tiles.push_back({0, 0, 1, {0x0100}});
    Load(s, Tools::BuildIsland(plan));
    InselStuff::ReadFertility(s);
    InselStuff::ReadHeights(s);
    EXPECT_EQ(NonZero(s.IslandGrid->TileFertility), 2);
    EXPECT_EQ(NonZero(s.IslandGrid->TileHeight), 1);
    EXPECT_EQ(s.IslandGrid->TileHeight[0][0], 50);
}

} // namespace
