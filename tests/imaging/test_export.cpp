// Raw bitmap, tiles, file names and the per-row export that the window and the CLI share.
#include "imaging_test_support.h"

#include "imaging/bmp_writer.h"
#include "imaging/image_turns.h"
#include "imaging/export_file_names.h"
#include "imaging/texture_export.h"
#include "imaging/tile_cuts.h"
#include "platform/io_error.h"
#include "texglobals/state.h"
#include "texglobals/texture_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using namespace ImagingTest;
namespace fs = std::filesystem;

// The stream iterators of a file that could not be opened are at their end from the start, so a
// missing file comes back as an empty vector and shows as a wrong size in the caller's check.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian value of the four bytes from at on, which must all exist, as no range is checked.
// Each byte is widened to uint32_t before its shift, so a top byte of 0x80 or more does not run
// into the sign bit of an int. Bytes 0, 0, 1, 0 give 65536.
uint32_t DWordAt(const std::vector<uint8_t>& bytes, std::size_t at) {
    return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
           (uint32_t{bytes[at + 3]} << 24);
}

// Lists one level of folder, subfolders and hidden files included, so a folder standing where a
// tile file should go is in the set too. A folder that does not exist makes directory_iterator
// throw.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The labels come from TileCuts() itself, so comparing with this set checks which files are
// written, while the labels' own values are checked by the TileCuts tests.
std::set<std::string> ExpectedNames(const std::string& idText) {
    std::set<std::string> names{idText + "raw.bmp"};
    for (const Imaging::TileCut& cut : Imaging::TileCuts()) {
        names.insert(idText + cut.label + ".bmp");
    }
    return names;
}

// A texture whose pixel at (row, column) is row, another where it is column: drawn in
// grey, a tile's red channel then names the block row or column each pixel came from.
Imaging::PixelBlock RowBlock() {
    Imaging::PixelBlock block{};
    for (std::size_t k = 0; k < block.size(); ++k) {
        // The block holds 65536 pixels row after row, so the quotient stays within 0..255 and fits
        // the byte: k = 513 is row 2, column 1.
        block[k] = static_cast<uint8_t>(k / 256);
    }
    return block;
}

Imaging::PixelBlock ColumnBlock() {
    Imaging::PixelBlock block{};
    for (std::size_t k = 0; k < block.size(); ++k) {
        block[k] = static_cast<uint8_t>(k % 256);
    }
    return block;
}

// Checks the file twice: field by field against the BMP layout, then through the project's picture
// reader, so a mistake in the header and one in the meaning of the pixels both show.
TEST(WriteRawBitmap, WritesTheEightBitFileByteForByte) {
    TemporaryFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("raw.bmp");
    TexGlobals::State s;
    // Stale bytes from a larger earlier file must not reach the new one.
    s.OutputBuffer.assign(100000, 0xEE);
    s.OutputPosition = 100000;
    const Imaging::PixelBlock block = RandomBlock(11);
    const Imaging::ColourTable raw = DistinctRawColours();

    Imaging::WriteRawBitmap(s, path, block, raw);

    const std::vector<uint8_t> bytes = ReadFile(path);
    // 14 bytes of file header, 40 of info header, 256 colours of 4 bytes and 65536 pixels: 54 +
    // 1024 + 65536 = 66614. A buffer still holding its earlier 100000 bytes would give a longer
    // file.
    ASSERT_EQ(bytes.size(), 66614u);
    EXPECT_EQ(s.OutputPosition, 66614);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    struct Field {
        std::size_t offset;
        uint32_t value;
    };
    // Offset 10 is where the pixels start, 54 + 1024 = 1078. Offset 26 covers two 16-bit fields at
    // once, one plane in the low half and 8 bits per pixel in the high half. The height at 22 is
    // positive, which in a BMP means that the bottom row is stored first.
    for (const Field f : {Field{2, 66614}, Field{6, 0}, Field{10, 1078}, Field{14, 40}, Field{18, 256},
                          Field{22, 256}, Field{26, 1 | (8u << 16)}, Field{30, 0}, Field{34, 65536},
                          Field{38, 2835}, Field{42, 2835}, Field{46, 256}, Field{50, 0}}) {
        EXPECT_EQ(DWordAt(bytes, f.offset), f.value) << "offset " << f.offset;
    }
    // The image size once more as single bytes, 65536 being 0x00010000, so the byte order is
    // checked without relying on DWordAt.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 34, bytes.begin() + 38)),
              (std::vector<uint8_t>{0, 0, 1, 0}));
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(DWordAt(bytes, 54 + 4 * i), raw[i]) << "colour " << i; // fourth byte included
    }
    // The block goes into the file unturned and unflipped. As BMP rows run from the bottom up,
    // block row 0 is the lowest row of the picture.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + 1078));

    // A BMP reader shows the same picture as the rendering.
    const Imaging::RgbPicture read = ReadPictureFile(path);
    ASSERT_EQ(read.Width(), 256);
    ASSERT_EQ(read.Height(), 256);
    // The file was written from the raw colours and the rendering uses the display colours. They
    // are equal only if the blue-first table of the file and the red-first table of the renderer
    // name the same colours.
    EXPECT_EQ(read,
              Imaging::RenderTexturePictures(block, DistinctDisplayColours()).full);
}

// Works out from each label alone which block rows and columns the tile should hold, then reads
// them back from the drawn pixels, and at the end checks that all tiles together cover the block
// except for the gap lines.
TEST(TileCuts, LabelsNameTheBlockRowsAndColumnsEachTileHolds) {
    const Imaging::ColourTable grey = Imaging::GreyDisplayColours();
    const Imaging::PixelBlock rows = RowBlock();
    const Imaging::PixelBlock columns = ColumnBlock();
    std::set<int> coveredRows;
    std::set<int> coveredColumns;
    std::set<std::string> labels;
    for (const Imaging::TileCut& cut : Imaging::TileCuts()) {
        SCOPED_TRACE(cut.label);
        labels.insert(cut.label);
        // Label = 32 x tile column + 4 x tile row, columns from the left, rows from the bottom.
        const int value = std::stoi(cut.label, nullptr, 16);
        const int tileColumn = value / 32;
        const int tileRow = (value % 32) / 4;
        // Integer division drops a remainder, so this catches labels that are no multiple of 4:
        // "22" is 34, which would give column 1, row 0 and only 32 back.
        ASSERT_EQ(value, 32 * tileColumn + 4 * tileRow);
        // Each half of 128 lines holds three tiles of 42 with one unused line between them, so
        // tiles start at 0, 43 and 86, and 86 + 42 = 128 ends the half exactly. Label "B4" is 180
        // = 32 x 5 + 4 x 5, so its tile row is 5 and its first block row 43 x 2 + 128 = 214.
        const int firstRow = 43 * (tileRow % 3) + 128 * (tileRow / 3);
        const int firstColumn = 43 * (tileColumn % 3) + 128 * (tileColumn / 3);

        const Imaging::RgbPicture rowTile = Imaging::RenderTile(rows, grey, cut);
        const Imaging::RgbPicture columnTile = Imaging::RenderTile(columns, grey, cut);
        ASSERT_EQ(rowTile.Width(), 42);
        ASSERT_EQ(rowTile.Height(), 42);
        for (int y = 0; y < 42; ++y) {
            for (int x = 0; x < 42; ++x) {
                // A tile is drawn turned: going right in the picture moves up through the block's
                // rows, and going down moves through its columns. That is why x is added to the
                // row and y to the column.
                ASSERT_EQ(Imaging::RedOf(rowTile.Pixel(x, y)), firstRow + x) << x << ", " << y;
                ASSERT_EQ(Imaging::RedOf(columnTile.Pixel(x, y)), firstColumn + y) << x << ", " << y;
                coveredRows.insert(firstRow + x);
                coveredColumns.insert(firstColumn + y);
            }
        }
    }
    EXPECT_EQ(labels.size(), 36u);
    // The lines between tiles, 42 and 85 in the first half and the same plus 128 in the second. No
    // tile may hold them.
    for (const int gap : {42, 85, 170, 213}) {
        EXPECT_FALSE(coveredRows.count(gap)) << gap;
        EXPECT_FALSE(coveredColumns.count(gap)) << gap;
    }
    // Six tiles of 42 lines in each direction, which together with the four gap lines makes 256.
    EXPECT_EQ(coveredRows.size(), 252u);
    EXPECT_EQ(coveredColumns.size(), 252u);
}

TEST(TileCuts, FirstAndLastTilesHoldTheCorners) {
    const auto& cuts = Imaging::TileCuts();
    EXPECT_STREQ(cuts.front().label, "00");
    EXPECT_EQ(Imaging::OriginOf(cuts.front()).firstRow, 0);
    EXPECT_EQ(Imaging::OriginOf(cuts.front()).firstColumn, 0);
    EXPECT_STREQ(cuts.back().label, "B4");
    EXPECT_EQ(Imaging::OriginOf(cuts.back()).firstRow, 214);
    EXPECT_EQ(Imaging::OriginOf(cuts.back()).firstColumn, 214);
    // Written quarter by quarter: bottom-left, bottom-right, top-left, top-right.
    const Imaging::Quarter order[] = {Imaging::Quarter::BottomLeft, Imaging::Quarter::BottomRight,
                                      Imaging::Quarter::TopLeft, Imaging::Quarter::TopRight};
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        // Nine tiles per quarter, so i / 9 is the quarter's place in the order: cuts 0 to 8 are
        // bottom-left, 9 to 17 bottom-right.
        EXPECT_EQ(cuts[i].quarter, order[i / 9]) << cuts[i].label;
    }
}

// Compares two routes to the same tile: RenderTile straight from the block, and a rectangle cut
// from the drawn quarter and turned. The random block makes a shifted or mirrored pixel show.
TEST(TileCuts, DirectTilesEqualQuarterRectanglesTurnedClockwise) {
    const Imaging::PixelBlock block = RandomBlock(23);
    const Imaging::ColourTable colours = DistinctDisplayColours();
    const Imaging::TexturePictures pictures = Imaging::RenderTexturePictures(block, colours);
    for (const Imaging::TileCut& cut : Imaging::TileCuts()) {
        Imaging::RgbPicture cutOut = CopyOf(Imaging::QuarterPicture(pictures, cut.quarter), cut.left, cut.top,
                                            cut.right - cut.left, cut.bottom - cut.top);
        // The quarter is drawn with block row 0 at the bottom. A clockwise turn brings the bottom
        // edge to the left and the left edge to the top, which gives the tile's layout of rows
        // along x and columns along y.
        Imaging::RotateClockwise(cutOut);
        EXPECT_EQ(Imaging::RenderTile(block, colours, cut), cutOut) << cut.label;
    }
}

TEST(EncodeBmp24, ReadsBackAsTheSamePicture) {
    struct Size {
        int width, height;
    };
    // The widths need different row padding: 42 pixels are 126 bytes padded to 128, 5 are 15
    // padded to 16, and 1 is 3 padded to 4. The 5 x 3 picture also shows width and height being
    // swapped.
    for (const Size size : {Size{42, 42}, Size{5, 3}, Size{1, 1}}) {
        Imaging::RgbPicture picture(size.width, size.height);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                // The index reaches 328 in the largest picture. The channel functions keep the low
                // eight bits, so it wraps round and stays a valid colour.
                picture.SetPixel(x, y, EntryColour(x * 5 + y * 3));
            }
        }
        const std::vector<uint8_t> bytes = Imaging::EncodeBmp24(picture);
        const std::size_t rowBytes = (static_cast<std::size_t>(size.width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(bytes.size(), 54 + rowBytes * static_cast<std::size_t>(size.height));
        EXPECT_EQ(DWordAt(bytes, 2), bytes.size());
        // The bit depth is a 16-bit field, and the upper half of this read already belongs to the
        // compression field at 30, hence the mask.
        EXPECT_EQ(DWordAt(bytes, 28) & 0xFFFF, 24u);
        EXPECT_EQ(DWordAt(bytes, 30), 0u); // uncompressed
        const Imaging::RgbPicture read = Imaging::DecodePicture(bytes, Imaging::PictureFileFormat::Bmp, 4096);
        EXPECT_EQ(read, picture) << size.width << "x" << size.height;
    }
}

// A state holding textures and palettes as the archive reader leaves them.
struct Registry {
    TexGlobals::State s;

    // The palette number is stored without a check, so a test can name a palette that is not in
    // the list. The record is moved into the list, which owns it from then on.
    void AddTexture(int32_t id, uint16_t palette, const Imaging::PixelBlock& pixels) {
        auto record = TexGlobals::NewTextureRecord();
        record->ID = id;
        record->Width = record->Height = 256;
        record->PaletteNumber = palette;
        record->Pixels = pixels;
        s.TextureList.push_back(std::move(record));
    }

    // Every palette gets the same colours, in both byte orders, so palettes added here differ by
    // their id alone.
    void AddPalette(uint16_t id) {
        auto record = TexGlobals::NewPaletteRecord();
        record->ID = id;
        record->RawColours = DistinctRawColours();
        record->DisplayColours = DistinctDisplayColours();
        s.PaletteList.push_back(std::move(record));
    }
};

TEST(SelectArchiveRow, ReadsTheIdAsHexAndThePaletteAsDecimal) {
    Registry r;
    // Texture 0 and palette 0 must exist, because text that cannot be read as a number selects id
    // 0 and would otherwise find nothing.
    r.AddTexture(0, 0, {});
    r.AddTexture(10, 0, {});
    r.AddTexture(300, 0, {});
    r.AddPalette(0);
    r.AddPalette(10);
    struct Case {
        const char* idText;
        const char* paletteText;
        int32_t textureId;
        uint16_t paletteId;
    };
    // "0A" and "10" both mean 10 here, one in hex and one in decimal. Reading the palette text as
    // hex would look for 16 and find none. Spaces around the id are accepted.
    for (const Case c : {Case{"0A", "10", 10, 10}, Case{" 12C ", "0", 300, 0}, Case{"zz", "ten", 0, 0},
                         Case{"", "", 0, 0}}) {
        Imaging::SelectArchiveRow(r.s, c.idText, c.paletteText);
        ASSERT_NE(r.s.CurrentTexture, nullptr) << c.idText;
        ASSERT_NE(r.s.CurColorPtr, nullptr) << c.paletteText;
        EXPECT_EQ(r.s.CurrentTexture->ID, c.textureId) << c.idText;
        EXPECT_EQ(r.s.CurColorPtr->ID, c.paletteId) << c.paletteText;
    }
    // Both texts are valid numbers, 11 and 11, without a record. The selection left by the last
    // case must be cleared, not kept.
    Imaging::SelectArchiveRow(r.s, "0B", "11");
    EXPECT_EQ(r.s.CurrentTexture, nullptr);
    EXPECT_EQ(r.s.CurColorPtr, nullptr);
}

TEST(ExportCurrentTexture, WritesThirtySevenFilesNamedAfterTheId) {
    TemporaryFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path();
    Registry r;
    const Imaging::PixelBlock block = RandomBlock(5);
    r.AddTexture(5, 3, block);
    r.AddTexture(4096, 3, RandomBlock(6));
    r.AddPalette(3);

    // A folder given with a separator at its end gets no second one.
    for (const auto& [idText, given] : {std::pair{"05", folder}, std::pair{"1000", folder + "/"}}) {
        Imaging::SelectArchiveRow(r.s, idText, "3");
        EXPECT_EQ(Imaging::ExportCurrentTexture(r.s, given, idText), Imaging::ExportOutcome::Written);
    }
    std::set<std::string> expected = ExpectedNames("05");
    expected.merge(ExpectedNames("1000"));
    EXPECT_EQ(FilesIn(folder), expected);
    EXPECT_TRUE(expected.count("1000raw.bmp") && expected.count("100000.bmp") && expected.count("05B4.bmp"));

    // Each tile file reads back as a 42 x 42 picture of the tile.
    for (const Imaging::TileCut& cut : Imaging::TileCuts()) {
        const Imaging::RgbPicture read = ReadPictureFile(folder + "/05" + cut.label + ".bmp");
        ASSERT_EQ(read.Width(), 42) << cut.label;
        EXPECT_EQ(read,
                  Imaging::RenderTile(block, DistinctDisplayColours(), cut))
            << cut.label;
    }
    // 1078 is the offset of the first pixel, so this tells that the raw bitmap holds the selected
    // texture's pixels.
    EXPECT_EQ(ReadFile(folder + "/05raw.bmp")[1078], block[0]);
}

// The names a run checks before it writes are the names the export writes, raw bitmap
// first, and no other name passes for one of them.
TEST(ExportFileNames, AreWhatTheExportWritesAndNothingElse) {
    TemporaryFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path();
    Registry r;
    r.AddTexture(5, 3, RandomBlock(7));
    r.AddPalette(3);
    Imaging::SelectArchiveRow(r.s, "05", "3");
    ASSERT_EQ(Imaging::ExportCurrentTexture(r.s, folder, "05"), Imaging::ExportOutcome::Written);

    std::vector<std::string> names;
    for (const std::filesystem::path& name : Imaging::ExportFileNames("05")) {
        names.push_back(name.string());
    }
    ASSERT_EQ(names.size(), 37u);
    EXPECT_EQ(names.front(), "05raw.bmp");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), FilesIn(folder));
    for (const std::string& name : names) {
        EXPECT_TRUE(Imaging::IsExportFileName(name, {"05"})) << name;
        EXPECT_FALSE(Imaging::IsExportFileName(name, {"06"})) << name;
    }
    // Each name misses in one respect: no id, upper-case extension, something after the extension,
    // a label that is no tile, another extension, something before the id.
    for (const char* other : {"raw.bmp", "05raw.BMP", "05raw.bmpx", "05ZZ.bmp", "0500.png", "x05raw.bmp"}) {
        EXPECT_FALSE(Imaging::IsExportFileName(other, {"05"})) << other;
    }
}

TEST(ExportCurrentTexture, MissingPaletteWritesGreyAndMissingTextureWritesNothing) {
    TemporaryFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path();
    Registry r;
    const Imaging::PixelBlock block = RandomBlock(9);
    r.AddTexture(7, 99, block);
    r.AddPalette(1);

    // An id without a record, with a palette that exists: the missing texture alone decides that
    // nothing is written.
    Imaging::SelectArchiveRow(r.s, "08", "1");
    EXPECT_EQ(Imaging::ExportCurrentTexture(r.s, folder, "08"), Imaging::ExportOutcome::NoTexture);
    EXPECT_TRUE(FilesIn(folder).empty());

    Imaging::SelectArchiveRow(r.s, "07", "99");
    EXPECT_EQ(Imaging::ExportCurrentTexture(r.s, folder, "07"), Imaging::ExportOutcome::WrittenGrey);
    EXPECT_EQ(FilesIn(folder), ExpectedNames("07"));
    const std::vector<uint8_t> raw = ReadFile(folder + "/07raw.bmp");
    ASSERT_EQ(raw.size(), 66614u);
    for (uint32_t i = 0; i < 256; ++i) {
        // The grey table repeats the index in the three colour bytes and leaves the fourth at 0,
        // so entry 5 is 0x00050505.
        ASSERT_EQ(DWordAt(raw, 54 + 4 * i), i | (i << 8) | (i << 16)) << i;
    }
    const Imaging::TileCut& first = Imaging::TileCuts().front();
    const Imaging::RgbPicture tile = ReadPictureFile(folder + "/0700.bmp");
    ASSERT_EQ(tile.Width(), 42);
    ASSERT_EQ(tile.Height(), 42);
    for (int y = 0; y < 42; ++y) {
        for (int x = 0; x < 42; ++x) {
            const uint8_t index = BlockAt(block, x, y); // tile "00" holds rows 0..41, columns 0..41
            ASSERT_EQ(tile.Pixel(x, y), Imaging::Rgb32(index, index, index)) << x << ", " << y;
        }
    }
    EXPECT_STREQ(first.label, "00");
}

TEST(ExportCurrentTexture, FailureNamesTheFirstFileThatCannotBeWritten) {
    TemporaryFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string parent = dir.path();
    Registry r;
    r.AddTexture(5, 0, RandomBlock(1));
    r.AddPalette(0);
    Imaging::SelectArchiveRow(r.s, "05", "0");

    // A missing folder: the raw bitmap is the first file, and nothing is left behind.
    const std::string missing = parent + "/GFXImages";
    try {
        Imaging::ExportCurrentTexture(r.s, missing, "05");
        // FAIL leaves the test at once, so an export that returns normally cannot pass by skipping
        // the handler below.
        FAIL() << "no IoError";
    } catch (const Platform::IoError& e) {
        EXPECT_EQ(e.file(), missing + "/05raw.bmp");
    }
    // The export does not create its target folder. That is left to the caller.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_TRUE(FilesIn(parent).empty());

    // A tile whose name is taken by a folder stops the run there; earlier files stay whole.
    const std::string folder = parent + "/out";
    // Makes the target folder and, inside it, a folder with the name of the fifth tile, which no
    // file can then take.
    fs::create_directories(folder + "/0524.bmp");
    try {
        Imaging::ExportCurrentTexture(r.s, folder, "05");
        FAIL() << "no IoError";
    } catch (const Platform::IoError& e) {
        EXPECT_EQ(e.file(), folder + "/0524.bmp");
    }
    // Tiles go up a column before moving to the next, so 00, 04, 08 and 20 come before 24. The
    // "0524.bmp" in this set is the blocking folder itself.
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"05raw.bmp", "0500.bmp", "0504.bmp", "0508.bmp",
                                                      "0520.bmp", "0524.bmp"}));
    // A whole tile file: 54 header bytes and 42 rows of 128 bytes, 5430 in all. A file cut short
    // would be smaller.
    EXPECT_EQ(fs::file_size(folder + "/0520.bmp"), 5430u);
}

// Textures exported into one batch: none of their files is in place until the batch
// commits (every TexturesPerCommit() textures, and at Finish); a file that cannot be written
// puts the whole files before it in place and leaves no other file behind.
TEST(ExportBatch, CommitsEveryFewTexturesAndAtTheEnd) {
    TemporaryFolder dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path();
    Registry r;
    const int Batch = Imaging::ExportBatch::TexturesPerCommit();
    // One texture more than a full batch for the first part, and one further texture for the
    // blocked export in the second.
    for (int id = 1; id <= Batch + 2; ++id) {
        r.AddTexture(id, 0, RandomBlock(static_cast<unsigned>(id)));
    }
    r.AddPalette(0);
    const auto idText = [](int id) {
        char text[16];
        std::snprintf(text, sizeof text, "%02X", id);
        return std::string(text);
    };
    // The files in place; the writer's pending temporary files have hidden names.
    const auto InPlace = [](const std::string& where) {
        std::set<std::string> placed;
        for (const std::string& name : FilesIn(where)) {
            if (name.front() != '.') {
                placed.insert(name);
            }
        }
        return placed;
    };
    const auto names = [&](int from, int to) {
        std::set<std::string> all;
        for (int id = from; id <= to; ++id) {
            all.merge(ExpectedNames(idText(id)));
        }
        return all;
    };
    {
        Imaging::ExportBatch batch;
        for (int id = 1; id <= Batch + 1; ++id) {
            Imaging::SelectArchiveRow(r.s, idText(id), "0");
            EXPECT_EQ(Imaging::ExportCurrentTexture(r.s, folder, idText(id), batch),
                      Imaging::ExportOutcome::Written);
            // Nothing is in place up to texture Batch - 1, the commit comes with texture Batch,
            // and texture Batch + 1 stays pending until Finish below.
            EXPECT_EQ(InPlace(folder), id < Batch ? std::set<std::string>{} : names(1, Batch)) << id;
        }
        batch.Finish();
        EXPECT_EQ(InPlace(folder), names(1, Batch + 1));
    }

    // Texture Batch + 2's tile "24" is blocked by a folder: the files before it in the
    // batch (texture 1 again, then Batch + 2's first five) go in place whole.
    fs::remove_all(folder);
    // Brings back the folder just removed along with the blocking one.
    fs::create_directories(folder + "/" + idText(Batch + 2) + "24.bmp");
    Imaging::ExportBatch batch;
    for (const int id : {1, Batch + 2}) {
        Imaging::SelectArchiveRow(r.s, idText(id), "0");
        if (id == 1) {
            Imaging::ExportCurrentTexture(r.s, folder, idText(id), batch);
            continue;
        }
        // Finish is not called after this, so the files found below were put in place by the
        // failing export itself.
        EXPECT_THROW(Imaging::ExportCurrentTexture(r.s, folder, idText(id), batch), Platform::IoError);
    }
    std::set<std::string> expected = names(1, 1);
    // The raw bitmap and four tiles are the five files written before the failure, and "24" stands
    // for the blocking folder.
    for (const char* tile : {"raw", "00", "04", "08", "20", "24"}) {
        expected.insert(idText(Batch + 2) + tile + ".bmp");
    }
    EXPECT_EQ(InPlace(folder), expected);
    EXPECT_EQ(fs::file_size(folder + "/" + idText(Batch + 2) + "20.bmp"), 5430u);
}

} // namespace
