/*
 * Checks how a pending import becomes a new entry of a loaded archive. The fixture builds and
 * loads a small archive and takes a bitmap as the pending texture and palette; AppendNewTexture
 * then adds copies of both to the lists, and the tests read the shared state afterwards. That
 * order matters, since the append works on what TakeBitmap left behind. The tests cover refused
 * names, independence from the pending import, a duplicate ID and the current selection.
 */
#include "archive_fixture.h"

#include "texarchive/bitmap_import.h"
#include "texarchive/texture_append.h"
#include "texglobals/texture_registry.h"
#include "tools/bitmap_file_writer.h"

using TexGlobals::Message;

class AppendTest : public ArchiveTest {
  protected:
    // An archive with textures 0x05 and 0x7A and one palette, and a bitmap taken as
    // palette 2 and texture 0x7B.
    void LoadAndImport() {
        Tools::ArchivePlan plan;
        plan.palettes = {Tools::GradientPalette(1)};
        plan.textures = {Texture(0x05, 1), Texture(0x7A, 1)};
        Load(Tools::BuildArchive(plan).bytes);
        bitmap_ = Tools::PaletteBitmap(16, 124);
        // The palette count is 1 and the highest texture ID 0x7A, which is how the import comes to
        // propose palette 2 and texture 0x7B.
        ASSERT_TRUE(TexArchive::TakeBitmap(S(), Tools::BuildBitmap(bitmap_), S().PaletteCount,
                                           S().HighestTextureID, "Neu.bmp")
                        .accepted);
    }
    // Kept after the import so that a test can compare a texture's pixels with the source bitmap.
    Tools::BitmapPlan bitmap_;
};

TEST_F(AppendTest, RefusesShortNamesAndOwnersWithoutChangingAnything) {
    LoadAndImport();
    struct Case {
        std::string name, owner;
        Message refusal;
    };
    const Case cases[] = {
        {"N", "Owner", Message::NameTooShort},        // one-character name, long enough owner
        {"N", "O", Message::NameTooShort},            // both short: the name is named
        {"", "", Message::NameTooShort},              //
        {"Name", "O", Message::OwnerTooShort},        //
        {"\xC3\xA4", "Owner", Message::NameTooShort}, // one character of two bytes
        {"\xC3\xA4\xC3\xB6", "Ow", Message::None},
    };
    for (const Case& c : cases) {
        // The name is judged before the owner, and lengths count characters, not bytes: the two
        // bytes C3 A4 are one character and too short, while two such characters pass.
        EXPECT_EQ(TexArchive::AppendRefusal(c.name, c.owner), c.refusal) << c.name << " / " << c.owner;
        if (c.refusal != Message::None) {
            // Only refused rows reach the append, so the lists must still hold 2 textures and 1
            // palette after each of them.
            EXPECT_EQ(TexArchive::AppendNewTexture(S(), c.name, c.owner).refusal, c.refusal);
            EXPECT_EQ(S().TextureList.size(), 2u);
            EXPECT_EQ(S().PaletteList.size(), 1u);
        }
    }
}

TEST_F(AppendTest, LinksCopiesOfThePendingImportAndMakesItsRow) {
    LoadAndImport();
    // 7 characters plus 33 make 40, over the limit of 32; the stored owner keeps "Modder " and 25
    // of the x's.
    const std::string owner40 = "Modder " + std::string(33, 'x');
    const auto appended = TexArchive::AppendNewTexture(S(), "Neue Wiese", owner40);
    ASSERT_EQ(appended.refusal, Message::None);

    ASSERT_EQ(S().PaletteList.size(), 2u);
    const TexGlobals::PaletteRecord& palette = *S().PaletteList.back();
    EXPECT_EQ(palette.ID, 2);
    EXPECT_EQ(palette.RawColours, S().NewPalette->RawColours);
    EXPECT_EQ(palette.DisplayColours, S().NewPalette->DisplayColours);
    ASSERT_EQ(S().TextureList.size(), 3u);
    const TexGlobals::TextureRecord& texture = *S().TextureList.back();
    EXPECT_EQ(texture.ID, 0x7B);
    EXPECT_EQ(texture.PaletteNumber, 2);
    EXPECT_EQ(texture.Name, "Neue Wiese");
    EXPECT_EQ(texture.Owner, owner40.substr(0, 32));
    EXPECT_TRUE(std::equal(bitmap_.pixels.begin(), bitmap_.pixels.end(), texture.Pixels.begin()));

    // The row shows the ID in hexadecimal, the palette number in decimal and the owner already cut
    // to 32 characters.
    EXPECT_EQ(appended.row.Columns(),
              (std::array<std::string, 7>{"7B", "Neue Wiese", "-1", "-1", "-1", "2", owner40.substr(0, 32)}));
    // The counters stay, the pending import keeps its contents.
    EXPECT_EQ(S().TextureCount, 2);
    EXPECT_EQ(S().HighestTextureID, 0x7A);
    EXPECT_EQ(S().PaletteCount, 1);
    EXPECT_EQ(S().NewTexture->ID, 0x7B);
    EXPECT_EQ(S().NewTexture->Name, "Neu.bmp");
    TexGlobals::FindTexture(S(), 0x7B);
    // The lookup finds the new record although HighestTextureID is still 0x7A, so it does not
    // depend on that counter.
    EXPECT_EQ(S().CurrentTexture, &texture);

    // The appended texture keeps its pixels when the next bitmap is taken.
    ASSERT_TRUE(
        TexArchive::TakeBitmap(S(), Tools::BuildBitmap(Tools::PaletteBitmap(3)), 2, 0x7B, "next").accepted);
    EXPECT_TRUE(std::equal(bitmap_.pixels.begin(), bitmap_.pixels.end(), texture.Pixels.begin()));
    // Confirms that the second import really replaced the pending pixels; otherwise the check
    // above would prove nothing.
    EXPECT_FALSE(std::equal(bitmap_.pixels.begin(), bitmap_.pixels.end(), S().NewTexture->Pixels.begin()));
}

TEST_F(AppendTest, AnIdTheArchiveHoldsFindsTheEarlierTexture) {
    LoadAndImport();
    // Forces a clash with a texture of the archive. The append accepts it, and a lookup by ID then
    // stops at the earlier record.
    S().NewTexture->ID = 0x05;
    ASSERT_EQ(TexArchive::AppendNewTexture(S(), "Doppelt", "Modder").refusal, Message::None);
    TexGlobals::FindTexture(S(), 0x05);
    EXPECT_EQ(S().CurrentTexture, S().TextureList.front().get());
}

TEST_F(AppendTest, TheSelectedTextureAndPaletteStaySelected) {
    LoadAndImport();
    TexGlobals::FindTexture(S(), 0x7A);
    TexGlobals::FindPalette(S(), 1);
    // Selections are plain pointers to records. An append may grow the lists, but must neither
    // move the selected records nor select the new ones.
    TexGlobals::TextureRecord* texture = S().CurrentTexture;
    TexGlobals::PaletteRecord* palette = S().CurColorPtr;
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(TexArchive::AppendNewTexture(S(), "Neue Wiese", "Modder").refusal, Message::None);
    EXPECT_EQ(S().CurrentTexture, texture);
    EXPECT_EQ(S().CurColorPtr, palette);
    // Reading the IDs through the pointers shows that they still lead to the same records, beyond
    // the addresses being equal.
    EXPECT_EQ(S().CurrentTexture->ID, 0x7A);
    EXPECT_EQ(S().CurColorPtr->ID, 1);
}
