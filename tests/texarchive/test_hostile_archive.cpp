// Files that are empty, cut short, lying about lengths or plain noise: the reader takes
// what it can and never reads outside the file.
#include "archive_fixture.h"

#include <random>
#include <utility>

using Tools::Bytes;

namespace {

Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

// What every load must leave behind, whatever the file held.
void ExpectConsistent(const TexGlobals::State& s, const std::vector<TexArchive::TextureRow>& rows,
                      std::size_t fileSize) {
    ASSERT_EQ(rows.size(), s.TextureList.size());
    EXPECT_EQ(s.TextureCount, static_cast<uint16_t>(rows.size()));
    EXPECT_EQ(s.PaletteCount, static_cast<uint16_t>(s.PaletteList.size()));
    EXPECT_EQ(s.TextureFileLength, static_cast<int32_t>(fileSize));
    for (const auto& row : rows) {
        EXPECT_LT(static_cast<std::size_t>(row.textureOffset), fileSize);
        EXPECT_LE(row.name.size(), fileSize);
        EXPECT_LE(row.headOffset, static_cast<int32_t>(fileSize));
        EXPECT_LE(row.bodyOffset, static_cast<int32_t>(fileSize));
    }
}

} // namespace

TEST_F(ArchiveTest, SmallOddFilesLoadWithoutHarm) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 0},
        {"TEX", 0},
        {"TEXTURE", 1},
        {"TEXTUREHEADBODYNAME", 1},
        {"COLORBODY", 0},
        {"COLORBODYTEXTURE", 1},
        {"TEXVERSION", 0},
        {"USRTEXTURS", 0},
    };
    for (const auto& [text, textures] : cases) {
        SCOPED_TRACE(text);
        const Bytes bytes = FromText(text);
        const auto rows = Load(bytes);
        ExpectConsistent(S(), rows, bytes.size());
        EXPECT_EQ(rows.size(), textures);
        EXPECT_EQ(S().ArchiveVersion, 0);
    }
}

TEST_F(ArchiveTest, HugeNameLengthIsCutAtTheEndOfTheFile) {
    Tools::ArchivePlan plan;
    plan.textures = {Texture(1, 0, "abc")};
    Tools::ArchiveBytes archive = Tools::BuildArchive(plan);
    const auto field = static_cast<std::size_t>(archive.textureOffsets[0].name) + 12;
    const uint8_t hostile[] = {0xF0, 0xFF, 0xFF, 0x7F}; // 0x7FFFFFF0
    std::copy(std::begin(hostile), std::end(hostile), archive.bytes.begin() + static_cast<std::ptrdiff_t>(field));
    const auto rows = Load(archive.bytes);

    ASSERT_EQ(rows.size(), 1u);
    // Everything from the name to the end of the file: "abc", its zero, the 32 trailing zeros.
    EXPECT_EQ(rows[0].name, std::string("abc") + std::string(33, '\0'));
    EXPECT_EQ(S().TextureList[0]->Name, rows[0].name);
}

TEST_F(ArchiveTest, RandomBytesWithScatteredTagsLoadWithoutHarm) {
    static constexpr std::string_view Tags[] = {"COLOR",      "BODY",       "TEXTURE",   "HEAD", "NAME",
                                                "TEXVERSION", "USRPALETTS", "USRTEXTURS"};
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Bytes bytes(random() % 20000);
        for (uint8_t& b : bytes) {
            b = static_cast<uint8_t>(random());
        }
        // Tags dropped at random places, some cut off by the end of the file.
        const std::size_t tagCount = bytes.empty() ? 0 : random() % 40;
        for (std::size_t k = 0; k < tagCount; ++k) {
            const std::string_view tag = Tags[random() % std::size(Tags)];
            const std::size_t at = random() % bytes.size();
            for (std::size_t j = 0; j < tag.size() && at + j < bytes.size(); ++j) {
                bytes[at + j] = static_cast<uint8_t>(tag[j]);
            }
        }
        const auto rows = Load(bytes);
        ExpectConsistent(S(), rows, bytes.size());
    }
}

TEST_F(ArchiveTest, TagSoupLoadsWithoutHarm) {
    // Tags packed back to back: every search hits, and every field reads a neighbour's tag.
    std::string soup = "TEXVERSION";
    for (int k = 0; k < 300; ++k) {
        soup += "COLORBODYUSRPALETTS";
    }
    for (int k = 0; k < 300; ++k) {
        soup += "TEXTUREHEADBODYNAMEUSRTEXTURS";
    }
    const Bytes bytes = FromText(soup);
    const auto rows = Load(bytes);
    ExpectConsistent(S(), rows, bytes.size());
    EXPECT_EQ(rows.size(), 300u);
    EXPECT_EQ(S().PaletteList.size(), 300u);
}

TEST_F(ArchiveTest, BackToBackRecordsViewTheFileInsteadOfCopyingIt) {
    // 1 MiB of records of 19 bytes: each name's length field reads "EA" of the next
    // record, so every name runs 16,708 bytes into the records after it.
    std::string soup;
    while (soup.size() + 19 <= (1u << 20)) {
        soup += "TEXTUREHEADBODYNAME";
    }
    const Bytes bytes = FromText(soup);
    const auto rows = Load(bytes);
    ExpectConsistent(S(), rows, bytes.size());
    ASSERT_EQ(rows.size(), soup.size() / 19);
    EXPECT_EQ(rows[0].name.size(), 0x4145u - 1);
    const auto* start = reinterpret_cast<const char*>(std::as_const(S().TextureBuffer).Data());
    std::size_t owned = 0;
    std::size_t copiedNames = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        owned += S().TextureList[k]->Pixels.OwnsBlock() ? 1 : 0;
        const char* name = rows[k].name.data();
        copiedNames += (rows[k].name.empty() || (name >= start && name < start + bytes.size())) ? 0 : 1;
    }
    EXPECT_EQ(owned, 0u);
    EXPECT_EQ(copiedNames, 0u);
}

TEST_F(ArchiveTest, CountsBeyond65535AgreeWithTheLists) {
    std::string palettes;
    for (int k = 0; k < 65540; ++k) {
        palettes += "COLORBODY";
    }
    auto rows = Load(FromText(palettes));
    EXPECT_EQ(S().PaletteCount, 65540);
    EXPECT_EQ(S().PaletteList.size(), 65540u);

    std::string textures;
    for (int k = 0; k < 65540; ++k) {
        textures += "TEXTUREHEADBODYNAME";
    }
    rows = Load(FromText(textures));
    EXPECT_EQ(S().TextureCount, 65540);
    EXPECT_EQ(rows.size(), 65540u);
}
