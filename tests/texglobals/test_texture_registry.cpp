// Registry lookups, the texture-to-palette table, and the archive's version and owners.
#include "texglobals/file_buffers.h"
#include "texglobals/texture_registry.h"
#include "texglobals_test_support.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

namespace {

using TexGlobalsTest::Bytes;
using TexGlobalsTest::Fill;

// Builds small registries by hand, runs the lookups and the archive readers on them and checks
// what they leave in the State. Lookups are judged by CurrentTexture and CurColorPtr, which hold
// the record found or null. The owner tests first put archive bytes into the texture buffer, then
// read the version, then apply the names, since version 0 and later versions give owners by
// different rules. Records go in at the back of their lists, so the one added first is nearest the
// head.
TexGlobals::TextureRecord* AddTexture(TexGlobals::State& s, int32_t id) {
    auto record = TexGlobals::NewTextureRecord();
    record->ID = id;
    s.TextureList.push_back(std::move(record));
    return s.TextureList.back().get();
}

// The list owns the record, and the plain pointer returned stays good while the list grows,
// because only the owning pointers move. It must not be used after the palettes are released.
TexGlobals::PaletteRecord* AddPalette(TexGlobals::State& s, uint16_t id) {
    auto record = TexGlobals::NewPaletteRecord();
    record->ID = id;
    s.PaletteList.push_back(std::move(record));
    return s.PaletteList.back().get();
}

TEST(Registry, DuplicateIdFindsTheRecordNearerTheHead) {
    TexGlobals::State s;
    AddTexture(s, 3);
    TexGlobals::TextureRecord* first = AddTexture(s, 5);
    AddTexture(s, 5);
    TexGlobals::FindTexture(s, 5);
    EXPECT_EQ(s.CurrentTexture, first);
    // The miss comes after a hit on purpose: the pointer must go back to null and not stay on the
    // record found before.
    TexGlobals::FindTexture(s, 6);
    EXPECT_EQ(s.CurrentTexture, nullptr);
}

TEST(Registry, PaletteIdIsComparedInFull) {
    TexGlobals::State s;
    TexGlobals::PaletteRecord* p = AddPalette(s, 4464);
    TexGlobals::FindPalette(s, 70000); // 70000 mod 65536 = 4464
    EXPECT_EQ(s.CurColorPtr, nullptr);
    TexGlobals::FindPalette(s, 4464);
    EXPECT_EQ(s.CurColorPtr, p);
    // Again run after a hit, so the null below is the work of this call.
    TexGlobals::FindPalette(s, -1);
    EXPECT_EQ(s.CurColorPtr, nullptr);
}

TEST(Registry, MarkTextureUsed) {
    TexGlobals::State s;
    TexGlobals::TextureRecord* t = AddTexture(s, 7);
    // No record has ID 8, so the call must neither set a current texture nor mark the one record
    // that is there.
    TexGlobals::MarkTextureUsed(s, 8);
    EXPECT_EQ(s.CurrentTexture, nullptr);
    EXPECT_FALSE(t->Used);
    TexGlobals::MarkTextureUsed(s, 7);
    EXPECT_EQ(s.CurrentTexture, t);
    EXPECT_TRUE(t->Used);
}

TEST(Registry, ReleaseEmptiesListsAndCurrentPointers) {
    TexGlobals::State s;
    AddTexture(s, 1);
    AddPalette(s, 1);
    // Both current pointers are set first. Without these two lookups they would be null from the
    // start, and the last two checks would prove nothing about the release.
    TexGlobals::FindTexture(s, 1);
    TexGlobals::FindPalette(s, 1);
    TexGlobals::ReleaseTextures(s);
    TexGlobals::ReleasePalettes(s);
    EXPECT_TRUE(s.TextureList.empty());
    EXPECT_TRUE(s.PaletteList.empty());
    EXPECT_EQ(s.CurrentTexture, nullptr);
    EXPECT_EQ(s.CurColorPtr, nullptr);
}

TEST(Registry, TexturePaletteTableRecordsIdsUpTo1000) {
    TexGlobals::State s;
    TexGlobals::SetTexturePalette(s, 1000, 42);
    TexGlobals::SetTexturePalette(s, 1001, 43);
    TexGlobals::SetTexturePalette(s, 0, 44);
    EXPECT_EQ(s.TexturePaletteTable[1000], 42);
    EXPECT_EQ(s.TexturePaletteTable[0], 44);
    // Counting the whole table shows that the call with ID 1001 was dropped and did not land in
    // another entry: only 1000 and 0 may be filled.
    int nonZero = 0;
    for (uint16_t v : s.TexturePaletteTable) {
        nonZero += v != 0 ? 1 : 0;
    }
    EXPECT_EQ(nonZero, 2);
    TexGlobals::ClearTexturePaletteTable(s);
    EXPECT_EQ(s.TexturePaletteTable[1000], 0);
}

// Loads archive bytes into the texture buffer and reads version and owners for a
// registry holding palettes 1..3 and textures 10..12.
struct OwnerRun {
    TexGlobals::State s;
    explicit OwnerRun(const Tools::ArchivePlan& plan) {
        Fill(s, 1, Tools::BuildArchive(plan).bytes);
        // Index and ID differ by a fixed amount: PaletteOwner(k) speaks of palette k + 1 and
        // TextureOwner(k) of texture k + 10.
        for (uint16_t id = 1; id <= 3; ++id) {
            AddPalette(s, id);
        }
        for (int32_t id = 10; id <= 12; ++id) {
            AddTexture(s, id);
        }
        // The version has to be read before the names are applied; the State is all that carries
        // it from one call to the other.
        TexGlobals::ReadArchiveVersion(s);
        TexGlobals::ApplyOwnerNames(s);
    }
    std::string PaletteOwner(std::size_t k) const { return s.PaletteList[k]->Owner; }
    std::string TextureOwner(std::size_t k) const { return s.TextureList[k]->Owner; }
};

TEST(ArchiveVersion, TagInTheLast30BytesReadsAsZero) {
    // The version chunk is 16 bytes; its tag starts 16 + trailing bytes before the end.
    const struct {
        // With 14 trailing bytes the tag starts 30 bytes before the end and is missed; with 15 it
        // starts 31 bytes before the end and is found.
        std::size_t trailing;
        uint16_t expected;
    } cases[] = {{14, 0}, {15, 3}, {100, 3}};
    for (const auto& c : cases) {
        Tools::ArchivePlan plan;
        plan.version = 3;
        plan.trailingBytes = c.trailing;
        TexGlobals::State s;
        Fill(s, 1, Tools::BuildArchive(plan).bytes);
        // A value no case expects, so an expected 0 cannot be left over from a fresh State.
        s.ArchiveVersion = 99;
        TexGlobals::ReadArchiveVersion(s);
        EXPECT_EQ(s.ArchiveVersion, c.expected) << "trailing " << c.trailing;
    }
}

TEST(ArchiveVersion, AbsentOrEmptyReadsZeroAndKeepsTheLow16Bits) {
    Tools::ArchivePlan plan;
    TexGlobals::State s;
    Fill(s, 1, Tools::BuildArchive(plan).bytes);
    s.ArchiveVersion = 5;
    TexGlobals::ReadArchiveVersion(s);
    EXPECT_EQ(s.ArchiveVersion, 0);

    // The low 16 bits of 0x00070002 are 2; the 7 in the upper half is dropped.
    plan.version = 0x00070002;
    Fill(s, 1, Tools::BuildArchive(plan).bytes);
    TexGlobals::ReadArchiveVersion(s);
    EXPECT_EQ(s.ArchiveVersion, 2);

    // Fill still provides one zero byte here, but the file length is 0. The version was 2 before,
    // so the call must reset it.
    Fill(s, 1, Bytes{});
    TexGlobals::ReadArchiveVersion(s);
    EXPECT_EQ(s.ArchiveVersion, 0);
}

TEST(OwnerNames, VersionZeroGivesEveryRecordTheSystemOwner) {
    Tools::ArchivePlan plan;
    plan.version = 0;
    // The entries match records of the registry, so the checks show that version 0 overrides names
    // that could have been applied.
    plan.userPalettes = {{1, "Anna"}};
    plan.userTextures = {{10, "Ben"}};
    OwnerRun run(plan);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(run.PaletteOwner(k), "DezEravuz");
        EXPECT_EQ(run.TextureOwner(k), "DezEravuz");
    }
}

TEST(OwnerNames, UserEntriesNameTheirRecordsOthersStayEmpty) {
    Tools::ArchivePlan plan;
    plan.version = 1;
    plan.userPalettes = {{2, "Anna"}, {99, "Nobody"}};
    // The entries are not in list order, and 500, like palette 99 above, belongs to no record.
    // Such an entry is passed over and the others still apply.
    plan.userTextures = {{12, "Ben"}, {10, "Cleo"}, {500, "Nobody"}};
    OwnerRun run(plan);
    EXPECT_EQ(run.PaletteOwner(0), "");
    EXPECT_EQ(run.PaletteOwner(1), "Anna");
    EXPECT_EQ(run.PaletteOwner(2), "");
    EXPECT_EQ(run.TextureOwner(0), "Cleo");
    EXPECT_EQ(run.TextureOwner(1), "");
    EXPECT_EQ(run.TextureOwner(2), "Ben");
}

TEST(OwnerNames, WithoutUserTexturesEveryPaletteEntryAppliesAndNoTextureOwner) {
    Tools::ArchivePlan plan;
    plan.version = 2;
    plan.userPalettes = {{1, "Anna"}, {3, "Dora"}};
    OwnerRun run(plan);
    EXPECT_EQ(run.PaletteOwner(0), "Anna");
    EXPECT_EQ(run.PaletteOwner(2), "Dora");
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(run.TextureOwner(k), "");
    }
}

TEST(OwnerNames, LongOwnerIsCutTo32Bytes) {
    Tools::ArchivePlan plan;
    plan.version = 1;
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    plan.userPalettes = {{1, forty}};
    plan.userTextures = {{11, forty}};
    OwnerRun run(plan);
    // Ten digits and the letters a to v make the 32 bytes that stay; the last eight of the forty
    // are lost.
    EXPECT_EQ(run.PaletteOwner(0), forty.substr(0, 32));
    EXPECT_EQ(run.TextureOwner(1), forty.substr(0, 32));
}

// As with FindTexture, an ID held twice names the record nearer the head; the current
// pointers are left at the last records named.
TEST(OwnerNames, DuplicateIdsNameTheFirstRecordAndStayCurrent) {
    Tools::ArchivePlan plan;
    plan.version = 1;
    plan.userPalettes = {{7, "Anna"}};
    plan.userTextures = {{20, "Ben"}, {30, "Cleo"}};
    TexGlobals::State s;
    Fill(s, 1, Tools::BuildArchive(plan).bytes);
    TexGlobals::PaletteRecord* firstPalette = AddPalette(s, 7);
    AddPalette(s, 7);
    TexGlobals::TextureRecord* firstTexture = AddTexture(s, 20);
    AddTexture(s, 20);
    TexGlobals::TextureRecord* last = AddTexture(s, 30);
    TexGlobals::ReadArchiveVersion(s);
    TexGlobals::ApplyOwnerNames(s);
    EXPECT_EQ(firstPalette->Owner, "Anna");
    EXPECT_EQ(s.PaletteList[1]->Owner, "");
    EXPECT_EQ(firstTexture->Owner, "Ben");
    EXPECT_EQ(s.TextureList[1]->Owner, "");
    // Palette 7 is the only palette named, so its first record stays current. For textures it is
    // 30, named after 20.
    EXPECT_EQ(s.CurColorPtr, firstPalette);
    EXPECT_EQ(s.CurrentTexture, last);
}

// A user-palette entry behind the first user-texture entry is not looked at.
TEST(OwnerNames, PaletteEntriesAfterTheFirstUserTextureAreIgnored) {
    Tools::ArchivePlan plan;
    plan.version = 1;
    plan.userPalettes = {{1, "Anna"}};
    plan.userTextures = {{10, "Ben"}};
    plan.trailingBytes = 0;
    Bytes bytes = Tools::BuildArchive(plan).bytes;
    // The entry is put together by hand because it must lie behind the user textures: a 12-byte
    // tag field filled up with zeros, the ID 2, then the name.
    Bytes late(12, 0);
    const std::string tag = "USRPALETTS";
    std::copy(tag.begin(), tag.end(), late.begin());
    Tools::PutDWord(late, 2);
    for (const char ch : std::string("Eve")) {
        late.push_back(static_cast<uint8_t>(ch));
    }
    late.resize(late.size() + 40, 0);
    bytes.insert(bytes.end(), late.begin(), late.end());

    TexGlobals::State s;
    Fill(s, 1, bytes);
    AddPalette(s, 1);
    // Palette 2 exists so that the late entry would have a record to name; its empty owner then
    // shows that the entry was not applied.
    AddPalette(s, 2);
    AddTexture(s, 10);
    TexGlobals::ReadArchiveVersion(s);
    TexGlobals::ApplyOwnerNames(s);
    EXPECT_EQ(s.PaletteList[0]->Owner, "Anna");
    EXPECT_EQ(s.PaletteList[1]->Owner, "");
    EXPECT_EQ(s.TextureList[0]->Owner, "Ben");
}

} // namespace
