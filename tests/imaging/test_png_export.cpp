// The texture export as PNG: files pngcheck accepts, the same pixels as the BMP files,
// and a round trip through the import that gives every texture of the demo archive back
// byte for byte.
#include "imaging_test_support.h"

#include "imaging/texture_export.h"
#include "platform/readable_file.h"
#include "tests/common/scratch_folder.h"
#include "texarchive/archive_reader.h"
#include "texarchive/bitmap_import.h"
#include "texglobals/state.h"
#include "tools/demo_workspace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    // The buffer takes the size the reader reports, but one ReadSome call may deliver less, so the
    // loop continues at the offset already reached until the buffer is full.
    const Platform::ReadableFile reader(file);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(reader.Size()));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = reader.ReadSome(bytes.data() + got, bytes.size() - got);
        // Zero bytes means no progress; without this exit a file that ends before its reported
        // size would loop forever. The resize below then drops the unfilled tail.
        if (n == 0) {
            break;
        }
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

class PngExport : public ScratchFolder {};

TEST_F(PngExport, EveryDemoTextureComesBackFromItsPngAndTheTilesMatchTheBmps) {
    Tools::WriteDemoWorkspace(Path("demo"));
    auto s = std::make_unique<TexGlobals::State>();
    const auto rows = TexArchive::LoadArchive(*s, Path("demo/Felder.tex"));
    // With no rows the loop would check nothing and the file count at the end would compare 0 with
    // 0.
    ASSERT_FALSE(rows.empty());
    std::filesystem::create_directories(dir_ / "png");
    std::filesystem::create_directories(dir_ / "bmp");
    for (const TexArchive::TextureRow& row : rows) {
        SCOPED_TRACE(row.idText);
        // The selection sets the current texture and colours in the state. Both exports and the
        // comparisons below read them from there, so it has to come first for each row.
        Imaging::SelectArchiveRow(*s, row.idText, std::to_string(row.palette));
        ASSERT_NE(s->CurColorPtr, nullptr);
        ASSERT_EQ(Imaging::ExportCurrentTexture(*s, Path("png"), row.idText, Imaging::PictureFileFormat::Png),
                  Imaging::ExportOutcome::Written);
        ASSERT_EQ(Imaging::ExportCurrentTexture(*s, Path("bmp"), row.idText),
                  Imaging::ExportOutcome::Written);

        const TexArchive::BitmapCheck back =
            TexArchive::CheckPicture(ReadBytes(dir_ / "png" / (row.idText + "raw.png")));
        ASSERT_TRUE(back.accepted) << static_cast<int>(back.refusal.message);
        const auto pixels = s->CurrentTexture->Pixels.view();
        // Both ranges are given with their ends, so a different length counts as a mismatch too.
        EXPECT_TRUE(std::equal(back.pixels.begin(), back.pixels.end(), pixels.begin(), pixels.end()));
        for (std::size_t i = 0; i < 256; ++i) {
            // The fourth byte is not a colour: a picture file keeps red, green and blue.
            ASSERT_EQ(back.rawColours[i], s->CurColorPtr->RawColours[i] & 0xFFFFFFu) << "entry " << i;
        }
        for (const std::filesystem::path& file :
             Imaging::ExportFileNames(row.idText, Imaging::PictureFileFormat::Png)) {
            const std::string name = file.string();
            // Swaps the four characters ".png" for ".bmp", as both exports use the same names up
            // to the extension.
            const std::string bmpName = name.substr(0, name.size() - 4) + ".bmp";
            const Imaging::RgbPicture png = ImagingTest::ReadPictureFile(Path("png/" + name));
            const Imaging::RgbPicture bmp = ImagingTest::ReadPictureFile(Path("bmp/" + bmpName));
            ASSERT_FALSE(png.IsNull()) << name;
            EXPECT_EQ(png, bmp) << name;
        }
    }
    // Each row must leave 37 files of its own. A name used twice would overwrite a file and make
    // the count too small.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "png"), {}),
              static_cast<std::ptrdiff_t>(37 * rows.size()));
    // pngcheck is part of the build's packages; it reads every chunk and checksum.
    if (std::system("command -v pngcheck >/dev/null 2>&1") == 0) {
        // The quotes protect spaces in the folder path, while the star stays outside them so that
        // the shell still expands it.
        const std::string command = "pngcheck -q '" + Path("png") + "'/*.png >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

} // namespace
