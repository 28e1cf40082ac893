// quarnite-cli import and export with PNG and GIF pictures, and render-map over PNG tiles.
#include "../texarchive/picture_fixtures.h"
#include "cli_run.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace PictureFixtures;

// Runs import, export and render-map on a small archive and compares exit codes, messages and
// written files. SetUp writes that archive into a temporary folder. A test then puts a picture
// beside it with Write, passes the path to Import, and reads the output back from the same folder.
// Most checks set one run against another: files made from a BMP are the reference that the PNG
// and GIF runs must match byte for byte.
class CliFormats : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Two palettes and a highest texture of 0x7A fix what an import proposes: the tests expect
        // texture 7B and palette 3.
        Tools::ArchivePlan plan;
        plan.palettes = {Tools::GradientPalette(1), Tools::GradientPalette(2)};
        plan.textures = {{0x05, 1, Tools::PatternPixels(1), "Wiese", {}},
                         {0x7A, 2, Tools::PatternPixels(2), "Sand", {}}};
        archive_ = Path("Felder.tex");
        Tools::WriteBytes(archive_, Tools::BuildArchive(plan).bytes);
    }
    std::string Path(const std::string& name) const { return dir_.filePath(name); }
    // Returns the full path, so a call can stand directly as the picture argument of Import.
    std::string Write(const std::string& name, const Tools::Bytes& bytes) const {
        Tools::WriteBytes(Path(name), bytes);
        return Path(name);
    }
    CliRun Import(const std::string& picture, const std::string& out,
                  const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> arguments{"import", picture, "--archive", archive_,
                                           "--out",  out,     "--owner",   "Me"};
        // The extra options go last, after the fixed ones.
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunCli(arguments);
    }

    TempFolder dir_;
    std::string archive_;
};

TEST_F(CliFormats, ABmpAPngAndAGifOfOnePictureWriteTheSameFiles) {
    const Picture picture = Pattern16();
    const CliRun bmp = Import(Write("Blume.bmp", AsBmp(picture)), Path("bmp"));
    ASSERT_EQ(bmp.exitCode, 0) << bmp.err;
    const std::vector<std::string> files = FilesIn(Path("bmp"));
    // The raw bitmap and 36 more files.
    ASSERT_EQ(files.size(), 37u);
    const struct {
        const char* name;
        Tools::Bytes bytes;
    } cases[] = {{"Blume.png", AsPng(picture, 4, true)}, {"Blume.gif", AsGif(picture)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folderName = c.name;
        // The picture itself is written as Blume.png in the same folder, so the output folder
        // needs another name: Blume_png. With the dot kept, the path given to --out would be that
        // of the picture file.
        std::replace(folderName.begin(), folderName.end(), '.', '_');
        const std::string folder = Path(folderName);
        const CliRun run = Import(Write(c.name, c.bytes), folder);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Without --name the texture is called after the picture file, extension included.
        EXPECT_EQ(run.out,
                  std::string("texture 7B ") + c.name + "\npalette 3\nfolder " + folder + "\nfiles 37\n");
        // The names are compared first, so the loop over the reference's names covers every file
        // of this run.
        EXPECT_EQ(FilesIn(folder), files);
        for (const std::string& file : files) {
            ASSERT_EQ(ReadAll(folder + "/" + file), ReadAll(Path("bmp/" + file))) << file;
        }
    }
    // The format is told by the bytes, not the name.
    const CliRun named = Import(Write("disguised.bmp", AsGif(picture)), Path("disguised"));
    EXPECT_EQ(named.exitCode, 0) << named.err;
}

TEST_F(CliFormats, RefusalsNameTheReasonAndWriteNothing) {
    const struct {
        const char* name;
        Tools::Bytes bytes;
        std::string reason;
    } cases[] = {
        {"rgb.png", PlainPng(2), "a truecolour PNG: save it with an indexed palette of at most 256 colours"},
        {"grey.png", PlainPng(0), "a greyscale PNG: save it with an indexed palette of at most 256 colours"},
        {"small.gif", AsGif(Pattern16(64, 64)),
         "the first frame is 64 x 64 pixels at 0, 0; a texture is 256 x 256 at 0, 0"},
        {"empty.png", {}, "not a BMP, PNG or GIF file"},
    };
    // All cases share the output folder "o", so each check that it is absent also covers the cases
    // before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = Write(c.name, c.bytes);
        const CliRun run = Import(picture, Path("o"));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "quarnite-cli: " + picture + ": " + c.reason + "\n");
        EXPECT_FALSE(Exists(Path("o")));
    }
    // Both frames are full-sized and start at 0, 0, so their number is all there is to remark on.
    // The import still succeeds, with the warning on stderr.
    Picture second = Pattern16();
    const CliRun frames = Import(
        Write("two.gif", AsGif({GifFrame{0, 0, false, second}, GifFrame{0, 0, false, second}})), Path("two"));
    EXPECT_EQ(frames.exitCode, 0);
    EXPECT_EQ(frames.err, "quarnite-cli: " + Path("two.gif") +
                              ": warning: the GIF file holds more than one frame; only the first is taken\n");
}

TEST_F(CliFormats, ExportAndImportAsPngWritePngsThatComeBackTheSame) {
    const CliRun run = RunCli({"export", archive_, Path("png"), "--format", "png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Exported 2 textures (74 files) to " + Path("png") + "\n");
    const std::vector<std::string> files = FilesIn(Path("png"));
    // Two textures at 37 files each; the count below shows that no file among them has another
    // extension.
    EXPECT_EQ(files.size(), 74u);
    EXPECT_EQ(
        std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.ends_with(".png"); }),
        74);
    EXPECT_TRUE(Exists(Path("png/05raw.png")) && Exists(Path("png/7AB4.png")));

    // The raw PNG imported again writes the same raw bitmap as the archive's texture.
    ASSERT_EQ(RunCli({"export", archive_, Path("bmp")}).exitCode, 0);
    // The archive's highest texture is 7A, so texture 05 comes back as 7B. The file names differ
    // while the bytes must not.
    const CliRun back = Import(Path("png/05raw.png"), Path("back"));
    ASSERT_EQ(back.exitCode, 0) << back.err;
    // The raw bitmap's header and colours match; the fourth colour bytes are 0 in both.
    EXPECT_EQ(ReadAll(Path("back/7Braw.bmp")), ReadAll(Path("bmp/05raw.bmp")));
    const CliRun again = Import(Path("png/05raw.png"), Path("again"), {"--format", "png"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(again.out.ends_with("files 37\n"));
    EXPECT_EQ(ReadAll(Path("again/7Braw.png")), ReadAll(Path("png/05raw.png")));

    const CliRun bad = RunCli({"export", archive_, Path("x"), "--format", "jpg"});
    // An unknown option value is a usage error and gives 2, where a refused picture gives 1.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.starts_with("quarnite-cli: export: --format takes bmp or png, not 'jpg'"));
}

TEST_F(CliFormats, RenderMapDrawsPngTilesAsItDrawsBmpTiles) {
    ASSERT_EQ(RunCli({"export", archive_, Path("bmp")}).exitCode, 0);
    ASSERT_EQ(RunCli({"export", archive_, Path("png"), "--format", "png"}).exitCode, 0);
    // One tile from each exported texture, the second one rotated, so both pictures and a rotation
    // go into the map.
    const std::string island =
        WriteTileIsland(Path("i.scp"), {Tools::TileId(0x05, 0, 0), Tools::TileId(0x7A, 2, 1, 1)});
    const CliRun fromBmp = RunCli({"render-map", island, "--tiles", Path("bmp"), "-o", Path("bmp.png")});
    const CliRun fromPng = RunCli({"render-map", island, "--tiles", Path("png"), "-o", Path("png.png")});
    ASSERT_EQ(fromBmp.exitCode, 0) << fromBmp.err;
    ASSERT_EQ(fromPng.exitCode, 0) << fromPng.err;
    EXPECT_EQ(fromPng.err, "");
    EXPECT_EQ(ReadAll(Path("png.png")), ReadAll(Path("bmp.png")));

    // A folder with both: the BMP is used, and a warning counts the tiles.
    std::filesystem::copy_file(Path("png/0500.png"), Path("bmp/0500.png"));
    // The island uses tile 0500, the only one that now has both files, hence the count of 1.
    const CliRun both = RunCli({"render-map", island, "--tiles", Path("bmp"), "-o", Path("both.png")});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.err, "quarnite-cli: " + Path("bmp") +
                            ": warning: 1 tiles have both a BMP and a PNG file; the BMP was used\n");
    // A map saved over a PNG tile it reads is refused.
    const CliRun over = RunCli({"render-map", island, "--tiles", Path("png"), "-o", Path("png/0500.png")});
    EXPECT_EQ(over.exitCode, 1);
}

} // namespace
