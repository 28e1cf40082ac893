/*
 * Checks what reading an archive gives: the rows handed back, and the palettes, textures, counters
 * and owners left in the state. A test describes an archive as a plan, Tools::BuildArchive turns
 * it into bytes along with the offsets of its chunks, and Load writes the bytes to the scratch
 * folder and reads them into the fixture's one State. Expected values come from the plan and those
 * offsets. Tests that load twice rely on the shared state, since leftovers of the first archive
 * would show after the second. Two tests also run the reading steps by hand, resetting the
 * registry before textures are read.
 */
#include "archive_fixture.h"

#include "platform/io_error.h"
#include "texglobals/compare_width.h"
#include "texglobals/file_buffers.h"
#include "texglobals/texture_registry.h"

#include <algorithm>
#include <utility>

using Tools::ArchivePlan;
using Tools::Bytes;

// 300 is 1 x 256 + 2 x 16 + 12, so it reads 12C. Below 16 a zero is put in front, as in 0A for 10,
// and larger IDs grow to three or four digits.
TEST(TextureIdText, HexUpperCaseWithAtLeastTwoDigits) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00"},    {5, "05"},    {10, "0A"},     {255, "FF"},
        {256, "100"}, {300, "12C"}, {4096, "1000"}, {65535, "FFFF"},
    };
    for (const auto& [id, text] : cases) {
        EXPECT_EQ(TexArchive::TextureIdText(id), text) << id;
    }
}

TEST_F(ArchiveTest, PalettesKeepRawOrderAndSwapForDisplayWithFourthByte) {
    ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(3), Tools::GradientPalette(9, 40)};
    // Four different bytes make a wrong swap visible: red 0x11 and blue 0x33 change places between
    // the raw and the display word, while green and the fourth byte stay where they are.
    plan.palettes[0].rawColours[17] = Tools::RawColour(0x11, 0x22, 0x33, 0x44);
    plan.textures = {Texture(1, 3)};
    Load(Tools::BuildArchive(plan).bytes);

    ASSERT_EQ(S().PaletteCount, 2);
    ASSERT_EQ(S().PaletteList.size(), 2u);
    const auto& first = *S().PaletteList[0];
    EXPECT_EQ(first.ID, 3);
    EXPECT_EQ(first.RawColours[17], 0x44112233u);     // blue, green, red, fourth from the low byte
    EXPECT_EQ(first.DisplayColours[17], 0x44332211u); // red, green, blue, fourth
    const auto& second = *S().PaletteList[1];
    EXPECT_EQ(second.ID, 9);
    for (uint32_t i = 0; i < 256; ++i) {
        // The gradient's colour i is (red, green, blue) = (v, 255 - v, 7 v) with v = i + 40.
        const uint32_t v = (i + 40) & 0xFF;
        // For i = 0, v is 40, which gives red 40, green 215 and blue 280 cut to its low byte, 24.
        // At i = 216, v wraps to 0. The fourth byte is expected to be zero.
        const uint32_t red = v, green = 255 - v, blue = (v * 7) & 0xFF;
        ASSERT_EQ(second.RawColours[i], blue | green << 8 | red << 16) << i;
        ASSERT_EQ(second.DisplayColours[i], red | green << 8 | blue << 16) << i;
    }
}

TEST_F(ArchiveTest, PalettesAfterTheFirstTextureAreNotRead) {
    ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    plan.textures = {Texture(1, 1)};
    // This puts the palette behind the texture. The search for palettes ends at the first texture,
    // so the palette is passed over while the texture is still read.
    plan.palettesAfterTextures = true;
    Load(Tools::BuildArchive(plan).bytes);
    EXPECT_EQ(S().PaletteCount, 0);
    EXPECT_TRUE(S().PaletteList.empty());
    EXPECT_EQ(S().TextureCount, 1);
}

TEST_F(ArchiveTest, TexturesGiveRecordsRowsAndCounters) {
    ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1), Tools::GradientPalette(2)};
    // The highest ID stands in the middle, so taking the last texture's ID, 12, for the highest
    // would fail.
    plan.textures = {Texture(5, 2, "Grass", 1), Texture(300, 1, "Stone", 2), Texture(12, 1, "Sand", 3)};
    const Tools::ArchiveBytes archive = Tools::BuildArchive(plan);
    const auto rows = Load(archive.bytes);

    ASSERT_EQ(rows.size(), 3u);
    ASSERT_EQ(S().TextureList.size(), 3u);
    EXPECT_EQ(S().TextureCount, 3);
    EXPECT_EQ(S().HighestTextureID, 300);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        const auto& record = *S().TextureList[k];
        EXPECT_EQ(record.ID, plan.textures[k].id);
        EXPECT_EQ(record.PaletteNumber, plan.textures[k].palette);
        EXPECT_EQ(record.Width, 256);
        EXPECT_EQ(record.Height, 256);
        EXPECT_EQ(record.Name, plan.textures[k].name);
        EXPECT_TRUE(std::equal(record.Pixels.begin(), record.Pixels.end(), plan.textures[k].pixels.begin()));
        // The table is indexed by texture ID, not by position in the file: slot 300 holds palette
        // 1 after this load.
        EXPECT_EQ(S().TexturePaletteTable[plan.textures[k].id], plan.textures[k].palette);

        EXPECT_EQ(rows[k].textureOffset, archive.textureOffsets[k].texture);
        EXPECT_EQ(rows[k].headOffset, archive.textureOffsets[k].head);
        EXPECT_EQ(rows[k].bodyOffset, archive.textureOffsets[k].body);
    }
    // The ID column is hexadecimal, while the offsets and the palette number are decimal.
    const auto columns = rows[1].Columns();
    EXPECT_EQ(columns[0], "12C");
    EXPECT_EQ(columns[1], "Stone");
    EXPECT_EQ(columns[2], std::to_string(archive.textureOffsets[1].texture));
    EXPECT_EQ(columns[3], std::to_string(archive.textureOffsets[1].head));
    EXPECT_EQ(columns[4], std::to_string(archive.textureOffsets[1].body));
    EXPECT_EQ(columns[5], "1");
    EXPECT_EQ(columns[6], TexGlobals::SystemOwnerName);
    EXPECT_EQ(rows[0].Columns()[0], "05");
}

TEST_F(ArchiveTest, DuplicateIdsShowBothRowsWithTheFirstOwnerAndTheLaterPalette) {
    ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1), Tools::GradientPalette(2)};
    plan.textures = {Texture(7, 1, "first"), Texture(7, 2, "second")};
    plan.version = 1;
    plan.userTextures = {{7, "Alice"}};
    const auto rows = Load(Tools::BuildArchive(plan).bytes);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "first");
    EXPECT_EQ(rows[1].name, "second");
    // Both rows show the owner held by the first record with ID 7, so a row's owner cannot be
    // taken from the record at the same position.
    EXPECT_EQ(rows[0].owner, "Alice");
    EXPECT_EQ(rows[1].owner, "Alice");
    EXPECT_EQ(S().TextureList[1]->Owner, ""); // the entry only reaches the first record
    // The table has one slot per ID, so the second texture's palette 2 overwrites the first one's
    // 1.
    EXPECT_EQ(S().TexturePaletteTable[7], 2);
}

TEST_F(ArchiveTest, NameLengthFieldDecidesTheName) {
    const std::string longName(299, 'n');
    struct Case {
        std::string stored;
        uint16_t lengthField;
        std::size_t recordName;
        std::size_t shownName;
    };
    // The length field counts the ending zero: 2 keeps one letter of "abc", and 1 leaves nothing.
    // 0 must also give an empty name and not wrap below zero. The record's name stops at 255
    // bytes, while the row keeps all 299 when the field says 300.
    const Case cases[] = {
        {"abc", 0, 0, 0},          {"abc", 1, 0, 0},          {"abc", 2, 1, 1},
        {longName, 300, 255, 299}, {longName, 256, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lengthField);
        ArchivePlan plan;
        plan.textures = {Texture(1, 0, c.stored)};
        plan.textures[0].nameLengthField = c.lengthField;
        const auto rows = Load(Tools::BuildArchive(plan).bytes);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(S().TextureList[0]->Name, c.stored.substr(0, c.recordName));
        EXPECT_EQ(rows[0].Columns()[1], c.stored.substr(0, c.shownName));
    }
}

TEST_F(ArchiveTest, NamesShowAsUtf8WhateverTheirEncoding) {
    ArchivePlan plan;
    // The first name is not valid UTF-8, so its single bytes are converted, FC to C3 BC. The
    // second is UTF-8 already and must pass unchanged; converting it again would garble the same
    // letter.
    plan.textures = {Texture(1, 0, "M\xFChle \xC4pfel"), Texture(2, 0, "M\xC3\xBChle")};
    const auto rows = Load(Tools::BuildArchive(plan).bytes);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(S().TextureList[0]->Name, "M\xFChle \xC4pfel"); // the record keeps the raw bytes
    EXPECT_EQ(rows[0].Columns()[1], "M\xC3\xBChle \xC3\x84pfel");
    EXPECT_EQ(rows[1].Columns()[1], "M\xC3\xBChle");
}

TEST_F(ArchiveTest, VersionZeroGivesEveryoneTheSystemOwner) {
    ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1)};
    plan.textures = {Texture(1, 1), Texture(2, 1)};
    // The plan sets no version, which reads as version 0. Then palettes and rows show the system
    // owner instead of an empty one.
    const auto rows = Load(Tools::BuildArchive(plan).bytes);
    EXPECT_EQ(S().ArchiveVersion, 0);
    EXPECT_EQ(S().PaletteList[0]->Owner, TexGlobals::SystemOwnerName);
    for (const auto& row : rows) {
        EXPECT_EQ(row.owner, TexGlobals::SystemOwnerName);
    }
}

TEST_F(ArchiveTest, VersionTagNearTheEndIsIgnored) {
    // TEXVERSION's tag plus value take 16 bytes; the tag must start more than 30 bytes
    // before the end of the file.
    const std::pair<std::size_t, uint16_t> cases[] = {{14, 0}, {15, 2}, {100, 2}};
    // 14 trailing bytes put the tag 16 + 14 = 30 bytes before the end, which is still too near. 15
    // put it at 31, the nearest place where it is read.
    for (const auto& [trailing, expected] : cases) {
        SCOPED_TRACE(trailing);
        ArchivePlan plan;
        plan.textures = {Texture(1, 0)};
        plan.version = 2;
        plan.trailingBytes = trailing;
        const auto rows = Load(Tools::BuildArchive(plan).bytes);
        EXPECT_EQ(S().ArchiveVersion, expected);
        // An ignored tag means version 0 and the system owner. With version 2 and no user entry
        // for the texture, the owner is empty.
        EXPECT_EQ(rows[0].owner, expected == 0 ? TexGlobals::SystemOwnerName : "");
    }
}

TEST_F(ArchiveTest, OwnersComeFromUserEntries) {
    ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1), Tools::GradientPalette(2), Tools::GradientPalette(3)};
    plan.textures = {Texture(0x20, 1), Texture(0x21, 2), Texture(0x22, 3)};
    plan.version = 1;
    // The entry for 99 matches no palette and has to be passed over without an effect.
    plan.userPalettes = {{2, "Palette maker"}, {99, "nobody"}};
    plan.userTextures = {{0x21, "Texture maker"}, {0x22, std::string(40, 'x')}};
    // No filler after the built archive, so the late entry added below follows its user entries
    // directly.
    plan.trailingBytes = 0;
    Bytes bytes = Tools::BuildArchive(plan).bytes;
    // A palette entry behind the first texture entry is not applied.
    const Bytes late = UserEntryBytes("USRPALETTS", 3, "too late");
    bytes.insert(bytes.end(), late.begin(), late.end());
    // The zeros go behind the late entry, so it is not the last thing in the file.
    bytes.resize(bytes.size() + 32, 0);
    const auto rows = Load(bytes);

    EXPECT_EQ(S().ArchiveVersion, 1);
    EXPECT_EQ(S().PaletteList[0]->Owner, "");
    EXPECT_EQ(S().PaletteList[1]->Owner, "Palette maker");
    // Palette 3 exists and has an entry, but the one added behind the texture entries, so its
    // owner stays empty.
    EXPECT_EQ(S().PaletteList[2]->Owner, "");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].owner, "");
    EXPECT_EQ(rows[1].owner, "Texture maker");
    // Of the 40 letters stored, 32 are kept as the owner.
    EXPECT_EQ(rows[2].owner, std::string(32, 'x'));
    EXPECT_EQ(rows[1].Columns()[6], "Texture maker");
}

TEST_F(ArchiveTest, OwnerInWindows1252ShowsAsUtf8) {
    ArchivePlan plan;
    plan.textures = {Texture(1, 0)};
    plan.version = 1;
    plan.userTextures = {{1, "J\xFCrgen"}};
    const auto rows = Load(Tools::BuildArchive(plan).bytes);
    // The row keeps the owner's stored byte; the conversion to UTF-8 happens when the columns are
    // made.
    EXPECT_EQ(rows[0].owner, "J\xFCrgen");
    EXPECT_EQ(rows[0].Columns()[6], "J\xC3\xBCrgen");
}

TEST_F(ArchiveTest, SecondLoadReplacesTheFirst) {
    ArchivePlan big;
    big.palettes = {Tools::GradientPalette(1), Tools::GradientPalette(2)};
    big.textures = {Texture(1, 1), Texture(2, 2), Texture(900, 1)};
    big.version = 1;
    Load(Tools::BuildArchive(big).bytes, "big.tex");

    ArchivePlan small;
    small.palettes = {Tools::GradientPalette(5)};
    small.textures = {Texture(3, 5)};
    const auto rows = Load(Tools::BuildArchive(small).bytes, "small.tex");

    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(S().TextureList.size(), 1u);
    ASSERT_EQ(S().PaletteList.size(), 1u);
    EXPECT_EQ(S().TextureList[0]->ID, 3);
    EXPECT_EQ(S().PaletteList[0]->ID, 5);
    EXPECT_EQ(S().TextureCount, 1);
    EXPECT_EQ(S().HighestTextureID, 3);
    EXPECT_EQ(S().PaletteCount, 1);
    EXPECT_EQ(S().ArchiveVersion, 0);
    // The first load set slot 900. It lies far above the new highest ID, 3, so clearing the table
    // just up to that ID would leave the old palette behind.
    EXPECT_EQ(S().TexturePaletteTable[900], 0);
    EXPECT_EQ(S().TexturePaletteTable[3], 5);
}

TEST_F(ArchiveTest, BytesOfALongerEarlierArchiveAreNotSeen) {
    ArchivePlan plan;
    plan.textures = {Texture(1, 0), Texture(2, 0)};
    const Tools::ArchiveBytes archive = Tools::BuildArchive(plan);
    Load(archive.bytes, "whole.tex");
    // The same file cut right after the "TEX" of the second tag: the buffer still holds
    // "TURE" behind it from the first load.
    const Bytes cut(archive.bytes.begin(), archive.bytes.begin() + archive.textureOffsets[1].texture + 3);
    // Searches must stop at the length of the file now loaded. One that ran on into the older
    // bytes would complete the tag and report a second texture.
    const auto rows = Load(cut, "cut.tex");
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(S().TextureCount, 1);
}

TEST_F(ArchiveTest, MissingChunksGiveEmptyPartsWithoutError) {
    ArchivePlan noColour;
    // Palette 4 is nowhere in the file. Reading a texture does not depend on finding its palette,
    // so the row is still there.
    noColour.textures = {Texture(1, 4)};
    auto rows = Load(Tools::BuildArchive(noColour).bytes);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(S().PaletteList.empty());

    ArchivePlan noTexture;
    noTexture.palettes = {Tools::GradientPalette(1), Tools::GradientPalette(2)};
    rows = Load(Tools::BuildArchive(noTexture).bytes);
    EXPECT_TRUE(rows.empty());
    // The state still held one texture from the load above, so these zeros also show that the
    // counters start afresh.
    EXPECT_EQ(S().TextureCount, 0);
    EXPECT_EQ(S().HighestTextureID, 0);
    EXPECT_EQ(S().PaletteCount, 2); // every COLOR counts when there is no texture
}

TEST_F(ArchiveTest, TextureCutShortKeepsWhatIsPresentAndZeros) {
    ArchivePlan plan;
    plan.textures = {Texture(1, 0, "whole", 1), Texture(2, 6, "cut", 2)};
    const Tools::ArchiveBytes archive = Tools::BuildArchive(plan);
    const int32_t body = archive.textureOffsets[1].body;
    // The pixels start 16 bytes after the start of the BODY chunk, so this keeps 1000 of them. The
    // chunk before the body survives and gives palette 6, but the NAME behind it is gone, hence
    // the empty name.
    const Bytes cut(archive.bytes.begin(), archive.bytes.begin() + body + 16 + 1000);
    const auto rows = Load(cut);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "whole");
    EXPECT_EQ(rows[1].bodyOffset, body);
    EXPECT_EQ(rows[1].palette, 6);
    EXPECT_EQ(rows[1].name, "");
    const auto& pixels = S().TextureList[1]->Pixels;
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + 1000, plan.textures[1].pixels.begin()));
    EXPECT_TRUE(std::all_of(pixels.begin() + 1000, pixels.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(ArchiveTest, TextureWithoutFollowingChunksStillGetsARecord) {
    ArchivePlan plan;
    plan.textures = {Texture(1, 3)};
    plan.trailingBytes = 0;
    Bytes bytes = Tools::BuildArchive(plan).bytes;
    const auto lone = static_cast<int32_t>(bytes.size());
    // The ID is the 16-bit value at bytes 4 and 5 of the chunk's data, low byte first, so this is
    // texture 0x42.
    const Bytes tag = Tools::MakeChunk("TEXTURE", {0, 0, 0, 0, 0x42, 0, 0, 0});
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    const auto rows = Load(bytes);

    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].id, 0x42);
    EXPECT_EQ(rows[1].textureOffset, lone);
    // The first texture's HEAD and BODY lie before this tag and must not be taken for its own.
    // Missing chunks are reported as offset 0.
    EXPECT_EQ(rows[1].headOffset, 0);
    EXPECT_EQ(rows[1].bodyOffset, 0);
    EXPECT_EQ(rows[1].palette, 0);
    EXPECT_EQ(rows[1].name, "");
    const auto& pixels = S().TextureList[1]->Pixels;
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(S().HighestTextureID, 0x42);
}

TEST_F(ArchiveTest, UnreadableFileThrowsAndKeepsTheLoadedArchive) {
    ArchivePlan plan;
    plan.textures = {Texture(1, 0), Texture(2, 0)};
    Load(Tools::BuildArchive(plan).bytes);

    // One path does not exist and the other is a folder. Both have to fail before the old records
    // are dropped, or the two textures checked below would be lost.
    EXPECT_THROW(TexArchive::LoadArchive(S(), (dir_ / "missing.tex").string()), Platform::IoError);
    EXPECT_THROW(TexArchive::LoadArchive(S(), dir_.string()), Platform::IoError);
    EXPECT_EQ(S().TextureList.size(), 2u);
    EXPECT_EQ(S().TextureCount, 2);
}

TEST_F(ArchiveTest, RecordsViewTheArchiveBytesAndOutliveTheNextLoad) {
    ArchivePlan first;
    first.textures = {Texture(1, 0, "first", 11), Texture(2, 0, "second", 12)};
    const Tools::ArchiveBytes archive = Tools::BuildArchive(first);
    // The second texture's body is cut 1000 pixels in.
    const Bytes cut(archive.bytes.begin(),
                    archive.bytes.begin() + archive.textureOffsets[1].body + 16 + 1000);
    Load(cut);
    const uint8_t* start = std::as_const(S().TextureBuffer).Data();
    for (const auto& record : S().TextureList) {
        // Even the cut texture views the buffer instead of owning a copy, so the zeros expected
        // after its 1000 pixels have to be there behind the file's bytes.
        EXPECT_FALSE(record->Pixels.OwnsBlock());
        EXPECT_TRUE(record->Pixels.data() >= start && record->Pixels.data() < start + cut.size());
    }
    EXPECT_EQ(S().TextureList[0]->Name.data(),
              reinterpret_cast<const char*>(start) + archive.textureOffsets[0].name + 16);

    // A record kept past the next load into the same state keeps its pixels and name.
    const std::unique_ptr<TexGlobals::TextureRecord> kept = std::move(S().TextureList[1]);
    ArchivePlan second = first;
    // Another seed and name at the same place: if the next load wrote over the bytes the kept
    // record views, the comparisons below would fail.
    second.textures[1] = Texture(2, 0, "other", 99);
    Load(Tools::BuildArchive(second).bytes);
    EXPECT_EQ(S().TextureList[1]->Name, "other");
    EXPECT_TRUE(
        std::equal(kept->Pixels.begin(), kept->Pixels.begin() + 1000, first.textures[1].pixels.begin()));
    EXPECT_TRUE(
        std::all_of(kept->Pixels.begin() + 1000, kept->Pixels.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(kept->Name, "");
}

TEST_F(ArchiveTest, BodyCutShortInABufferWithStaleBytesGetsZeros) {
    // A longer archive loaded before leaves bytes behind a buffer filled by hand.
    ArchivePlan plan;
    plan.textures = {Texture(1, 0, "a", 5)};
    const Bytes bytes = Tools::BuildArchive(plan).bytes;
    const auto body = static_cast<std::size_t>(Tools::BuildArchive(plan).textureOffsets[0].body);
    Load(bytes);
    // The records view the buffer's bytes, so they go before the buffer is written to by hand.
    S().TextureList.clear();
    TexGlobals::State& s = S();
    // The rest of the buffer is filled with 0x77 right after the first 100 pixels. A record that
    // viewed a full 65,536 bytes here would show that value where zeros are due.
    std::fill(s.TextureBuffer.Data() + body + 16 + 100, s.TextureBuffer.Data() + s.TextureBuffer.Capacity(),
              uint8_t{0x77});
    s.TextureFileLength = static_cast<int32_t>(body + 16 + 100);
    // ReadTextures is called without LoadArchive, so the counters and tables of the load above
    // have to be reset here.
    TexArchive::ResetRegistry(s);
    const auto rows = TexArchive::ReadTextures(s);
    ASSERT_EQ(rows.size(), 1u);
    const auto& pixels = s.TextureList[0]->Pixels;
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + 100, plan.textures[0].pixels.begin()));
    EXPECT_TRUE(std::all_of(pixels.begin() + 100, pixels.end(), [](uint8_t v) { return v == 0; }));
}

// 32,000 short texture entries (IDs repeating every 5,000) behind palettes with repeated
// IDs, read through the normal load: every lookup by ID finds the first record of that
// ID, also after records with a known and a new ID are appended.
TEST_F(ArchiveTest, ThirtyTwoThousandEntriesLookUpTheFirstOfEachId) {
    const auto words = [](std::initializer_list<uint16_t> values) {
        Bytes out;
        for (const uint16_t v : values) {
            Tools::PutWord(out, v);
        }
        return out;
    };
    Bytes file;
    for (uint16_t k = 0; k < 40; ++k) {
        // COLOR, then its BODY of 256 colours; palette IDs 1..20, each twice.
        const Bytes color = Tools::MakeChunk("COLOR", words({0, 0, static_cast<uint16_t>(k % 20 + 1), 0}));
        const Bytes body = Tools::MakeChunk("BODY", Bytes(1024, static_cast<uint8_t>(k)));
        file.insert(file.end(), color.begin(), color.end());
        file.insert(file.end(), body.begin(), body.end());
    }
    constexpr int Entries = 32000;
    constexpr uint16_t Ids = 5000;
    for (int k = 0; k < Entries; ++k) {
        const auto id = static_cast<uint16_t>(k % Ids);
        // The bodies are empty to keep the file small; full ones would take 65,536 bytes each,
        // about 2 GB for 32,000 textures.
        for (const Bytes& chunk :
             {Tools::MakeChunk("TEXTURE", words({0, 0, id, 0})),
              Tools::MakeChunk("HEAD", words({0, 0, static_cast<uint16_t>(k % 20 + 1), 0, 256, 256})),
              Tools::MakeChunk("BODY", {}), Tools::MakeChunkWithLength("NAME", 4, {'t', 'e', 'x', 0})}) {
            file.insert(file.end(), chunk.begin(), chunk.end());
        }
    }
    const auto rows = Load(file);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(Entries));
    ASSERT_EQ(S().PaletteList.size(), 40u);
    TexGlobals::State& s = S();
    // Entry k has ID k % 5000, so the first record of an ID stands at the index equal to the ID,
    // with repeats 5000 places further on each time.
    for (uint16_t id = 0; id < Ids; ++id) {
        EXPECT_EQ(TexGlobals::TextureWithId(s, id), s.TextureList[id].get()) << id;
    }
    EXPECT_EQ(TexGlobals::TextureWithId(s, Ids), nullptr);
    // Palette IDs start at 1, so the first palette of an ID is at index ID - 1 and its repeat 20
    // places later. FindPalette leaves its result in CurColorPtr.
    for (uint16_t id = 1; id <= 20; ++id) {
        TexGlobals::FindPalette(s, id);
        EXPECT_EQ(s.CurColorPtr, s.PaletteList[id - 1u].get()) << id;
    }

    // Appended records: an ID already there keeps finding the first, a new one finds its record.
    for (const int32_t id : {7, 6000}) {
        // The records are pushed straight into the lists, so a lookup that remembers positions has
        // to notice by itself that the lists have grown.
        auto texture = TexGlobals::NewTextureRecord();
        texture->ID = id;
        s.TextureList.push_back(std::move(texture));
        auto palette = TexGlobals::NewPaletteRecord();
        palette->ID = static_cast<uint16_t>(id);
        s.PaletteList.push_back(std::move(palette));
    }
    EXPECT_EQ(TexGlobals::TextureWithId(s, 7), s.TextureList[7].get());
    EXPECT_EQ(TexGlobals::TextureWithId(s, 6000), s.TextureList.back().get());
    TexGlobals::FindPalette(s, 7);
    EXPECT_EQ(s.CurColorPtr, s.PaletteList[6].get());
    TexGlobals::FindPalette(s, 6000);
    EXPECT_EQ(s.CurColorPtr, s.PaletteList.back().get());

    // A second load replaces the lists, and the lookups follow.
    ArchivePlan plan;
    plan.textures = {Texture(7, 0, "only")};
    Load(Tools::BuildArchive(plan).bytes);
    EXPECT_EQ(TexGlobals::TextureWithId(s, 7), s.TextureList[0].get());
    // 6000 was found before this load. An answer remembered from then would point to a record that
    // is gone.
    EXPECT_EQ(TexGlobals::TextureWithId(s, 6000), nullptr);
}

// LoadArchive looks the long searches' tags up in an index filled while the file is read
// in pieces of 256 KB; reading the same bytes with plain searches must give the same
// records. The files put tags across the pieces' borders, in bodies, cut off by the end
// of the file, overlapping ("TEXTEXTURE", "NANAME") and near the version tag's limit.
TEST_F(ArchiveTest, IndexedLoadReadsAsThePlainSearches) {
    using TexGlobals::CompareWidth;
    const CompareWidth Widths[] = {CompareWidth::Plain, CompareWidth::Bytes16, CompareWidth::Bytes32,
                                   CompareWidth::Bytes64};
    // The width limit is not part of a State and would outlast the test. The destructor lifts it
    // again even when a failed ASSERT leaves the test early.
    struct WidestAgain {
        ~WidestAgain() { TexGlobals::LimitTagCompareWidth(CompareWidth::Bytes64); }
    } widestAgain;
    // Reads in the order the steps depend on: the registry is reset before records are added, the
    // version position found first is handed to ApplyOwnerNames, and the rows get their owners
    // after the records have theirs.
    const auto plain = [](const Bytes& bytes, TexGlobals::State& s) {
        TexGlobals::LoadBytes(s, TexGlobals::TextureSlot, bytes.data(), bytes.size());
        TexArchive::ResetRegistry(s);
        const int32_t versionAt = TexArchive::PrepareArchiveBuffer(s);
        TexArchive::ReadPalettes(s);
        std::vector<TexArchive::TextureRow> rows = TexArchive::ReadTextures(s);
        TexGlobals::ApplyOwnerNames(s, versionAt);
        TexArchive::ShowTextureOwners(s, rows);
        return rows;
    };
    // In "TEXTEXTURE" a match begun at the first letter fails at the fifth, while the real tag
    // starts at the fourth. A search that skipped the letters already compared would miss it. "TE"
    // and "NA" are beginnings that lead nowhere.
    const std::string tags[] = {"TEXTURE", "HEAD", "BODY", "NAME", "COLOR", "TEXVERSION",
                                "USRTEXTURS", "USRPALETTS", "TEXTEXTURE", "NANAME", "TE", "NA"};
    constexpr std::size_t Piece = 256 * 1024;
    // A fixed seed gives the same 24 files on each run, so a failing round can be repeated.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very few steps, so the lowest eight are
        // dropped.
        return seed >> 8;
    };
    for (int round = 0; round < 24; ++round) {
        ArchivePlan plan;
        plan.version = static_cast<uint16_t>(round % 3);
        for (uint16_t k = 0; k < 3; ++k) {
            plan.palettes.push_back(Tools::GradientPalette(static_cast<uint16_t>(k + 1), static_cast<uint8_t>(k)));
        }
        for (uint16_t k = 0; k < 6; ++k) {
            plan.textures.push_back(Texture(static_cast<uint16_t>(k + 1), static_cast<uint16_t>(k % 3 + 1),
                                            "t" + std::to_string(k), static_cast<uint8_t>(round + k)));
        }
        if (plan.version != 0) {
            plan.userTextures.push_back({2, "Maker"});
        }
        Bytes file = Tools::BuildArchive(plan).bytes;
        // Pad past two piece borders, then sprinkle tags: some across the borders, some
        // anywhere (inside bodies too), and one cut off by the end of the file.
        file.resize(2 * Piece + 5000 + next() % 3000, static_cast<uint8_t>(round));
        for (int k = 0; k < 40; ++k) {
            const std::string& tag = tags[next() % std::size(tags)];
            std::size_t at = next() % (file.size() - tag.size());
            // The first eight tags start 1 to tag.size() bytes before a border, at the first
            // border for even k and at the second for odd k.
            if (k < 8) {
                at = (k % 2 + 1) * Piece - 1 - next() % tag.size(); // straddles a border
            }
            // Tags overwrite what is there and may damage real chunks or each other. That is fine
            // here, because the two ways of reading need to agree with each other, not with the
            // plan.
            std::copy(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        }
        const std::string& last = tags[next() % std::size(tags)];
        // "TEXTURE" leaves "TEXT" at the end of the file and "HEAD" leaves "HEA"; the two-letter
        // entries go in whole.
        file.insert(file.end(), last.begin(), last.begin() + static_cast<std::ptrdiff_t>(last.size() / 2 + 1));

        // The reference reads with the byte-wise search; the index is filled with each
        // width of compares this processor has.
        TexGlobals::LimitTagCompareWidth(TexGlobals::CompareWidth::Plain);
        auto reference = std::make_unique<TexGlobals::State>();
        const auto rows = plain(file, *reference);
        for (const TexGlobals::CompareWidth width : Widths) {
            // The enumerators are compared by size, so widths beyond what the processor offers are
            // skipped.
            if (width > TexGlobals::WidestCompares()) {
                continue;
            }
            TexGlobals::LimitTagCompareWidth(width);
            // The fixture's state is loaded again for each width and round, so this also covers
            // reading over the previous file, while the reference starts from a new State each
            // round.
            const auto indexed = Load(file);
            const std::string where =
                "round " + std::to_string(round) + ", width " + std::to_string(static_cast<int>(width));
            ASSERT_EQ(indexed.size(), rows.size()) << where;
            for (std::size_t r = 0; r < rows.size(); ++r) {
                EXPECT_EQ(indexed[r].Columns(), rows[r].Columns()) << where << ", row " << r;
                // The columns hold converted text that may be cut, so the stored bytes of the name
                // are compared as well.
                EXPECT_EQ(indexed[r].name.view(), rows[r].name.view()) << where << ", row " << r;
            }
            EXPECT_EQ(S().ArchiveVersion, reference->ArchiveVersion) << where;
            ASSERT_EQ(S().PaletteList.size(), reference->PaletteList.size()) << where;
            for (std::size_t p = 0; p < S().PaletteList.size(); ++p) {
                EXPECT_EQ(S().PaletteList[p]->ID, reference->PaletteList[p]->ID) << where;
                EXPECT_EQ(S().PaletteList[p]->Owner, reference->PaletteList[p]->Owner) << where;
            }
        }
    }
}

TEST(TextureRowColumns, LongNamesAreCutWithoutSplittingACharacter) {
    const struct {
        const char* label;
        std::string name;
        std::size_t maxBytes;
        std::string shown;
    } cases[] = {
        {"short enough", "Wiese", 5, "Wiese"},
        {"plain cut", "abcdefgh", 5, "abcde"},
        // "ü" is two bytes in UTF-8; a cut inside it drops the whole character.
        {"UTF-8 kept whole", "abcd\xC3\xBC" "ef", 5, "abcd"},
        {"UTF-8 ending on the limit", "abc\xC3\xBC" "ef", 5, "abc\xC3\xBC"},
        // Not UTF-8 as a whole: Windows-1252, one byte per character.
        {"Windows-1252", "abcd\xFC" "ef\xFC", 5, "abcd\xC3\xBC"},
    };
    for (const auto& c : cases) {
        TexArchive::TextureRow row;
        row.name = c.name;
        EXPECT_EQ(row.Columns(c.maxBytes)[1], c.shown) << c.label;
        // The limit counts stored bytes, not shown ones: the Windows-1252 name keeps five of its
        // eight bytes and shows as six. A name of exactly the limit, such as "Wiese" with 5, does
        // not count as cut.
        EXPECT_EQ(row.NameIsCut(c.maxBytes), c.name.size() > c.maxBytes) << c.label;
    }
}
