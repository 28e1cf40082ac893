// quarnite-cli export, run as a user would: files, grey fallback lines, write failures.
#include "cli_run.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Runs the command-line export on small generated archives and checks the files it leaves, its
// exit code and its error output. The fixture writes one archive with two textures, one whose
// palette is present and one whose palette is missing, and its tests export from it into folders
// under the same temporary folder. Bitmaps are read back as raw bytes and compared at fixed
// offsets with the plans the archive was built from. The last test builds a larger archive of its
// own, because it needs many output files at once.
Tools::Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes as a little-endian number, so 01 02 00 00 gives 0x0201. There is no bounds
// check: callers assert the file size first.
uint32_t DWordAt(const Tools::Bytes& bytes, std::size_t at) {
    return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
           (uint32_t{bytes[at + 3]} << 24);
}

// The archive is built anew for each test, and the palette is kept so that a test can compare
// exported colours with it.
class CliExport : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Tools::ArchivePlan plan;
        palette_ = Tools::GradientPalette(1, 9);
        plan.palettes = {palette_};
        Tools::TexturePlan drawn;
        drawn.id = 5;
        drawn.palette = 1;
        drawn.pixels = Tools::PatternPixels(3);
        Tools::TexturePlan orphan; // its palette 9 is not in the archive
        orphan.id = 300;
        orphan.palette = 9;
        orphan.pixels = Tools::PatternPixels(7);
        plan.textures = {drawn, orphan};
        archive_ = dir_.filePath("Felder.tex");
        Tools::WriteBytes(archive_, Tools::BuildArchive(plan).bytes);
    }

    TempFolder dir_;
    std::string archive_;
    Tools::PalettePlan palette_;
};

TEST_F(CliExport, WritesEveryTextureIntoANewFolderAndReportsGreyOnes) {
    const std::string out = dir_.filePath("a/b/GFXImages");
    const CliRun run = RunCli({"export", archive_, out});
    ASSERT_FALSE(run.crashed);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::vector<std::string> files = FilesIn(out);
    // Each texture gives 37 files, so two give 74. Names start with the id in hexadecimal, at
    // least two digits: 5 becomes 05 and 300 becomes 12C.
    EXPECT_EQ(files.size(), 74u);
    for (const char* name : {"05raw.bmp", "0500.bmp", "05B4.bmp", "12Craw.bmp", "12C00.bmp", "12CB4.bmp"}) {
        EXPECT_TRUE(std::find(files.begin(), files.end(), name) != files.end()) << name;
    }
    // stderr is not a terminal here: no progress lines, only the grey one.
    EXPECT_EQ(NonEmptyLines(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(Contains(run.err, "12C")) << run.err;
    EXPECT_TRUE(Contains(run.err, "grey")) << run.err;

    const Tools::Bytes pixels5 = Tools::PatternPixels(3);
    const Tools::Bytes raw5 = ReadFile(out + "/05raw.bmp");
    // 54 bytes of headers, 256 palette entries of 4 bytes and 65,536 pixel bytes make 66,614; the
    // pixels therefore start at 1078.
    ASSERT_EQ(raw5.size(), 66614u);
    for (std::size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(DWordAt(raw5, 54 + 4 * i), palette_.rawColours[i]) << i;
    }
    EXPECT_TRUE(std::equal(pixels5.begin(), pixels5.end(), raw5.begin() + 1078));

    const Tools::Bytes raw300 = ReadFile(out + "/12Craw.bmp");
    ASSERT_EQ(raw300.size(), 66614u);
    for (uint32_t i = 0; i < 256; ++i) {
        // The fallback palette has equal red, green and blue: entry 7 is 0x00070707.
        ASSERT_EQ(DWordAt(raw300, 54 + 4 * i), i | (i << 8) | (i << 16)) << i;
    }
    EXPECT_EQ(ReadFile(out + "/12CB4.bmp").size(), 5430u);
}

TEST_F(CliExport, AFileThatCannotBeWrittenEndsTheRunNamingIt) {
    // A folder where the raw bitmap should go, and a plain file where OUTDIR should be.
    const std::string out = dir_.filePath("out");
    ASSERT_TRUE(std::filesystem::create_directories(out + "/05raw.bmp"));
    // The archive is a plain file, so no folder can be made beneath it.
    const std::string blocked = dir_.filePath("Felder.tex/out");
    struct Case {
        std::string outDir;
        std::string named;
    };
    for (const Case& c : {Case{out, out + "/05raw.bmp"}, Case{blocked, blocked}}) {
        const CliRun run = RunCli({"export", archive_, c.outDir});
        ASSERT_FALSE(run.crashed);
        EXPECT_EQ(run.exitCode, 1) << c.outDir;
        EXPECT_TRUE(run.err.starts_with("quarnite-cli: " + c.named + ": ")) << run.err;
    }
    // FilesIn counts only plain files, so the blocking folder is ignored and any bitmap left by
    // the failed export would show.
    EXPECT_TRUE(FilesIn(out).empty());
}

} // namespace

// Each pending file of an export holds a descriptor until its batch is committed, so the
// batch is sized by the open-file limit: under a limit of 200 an export of 40 textures
// (1,480 files) still writes them all.
TEST(CliExportLimits, ExportsUnderALowOpenFileLimit) {
    SKIP_FOR_WINDOWS_PROGRAM("ulimit -n limits Linux descriptors, not Windows handles");
    TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    Tools::ArchivePlan plan;
    plan.palettes = {Tools::GradientPalette(1, 2)};
    for (uint16_t id = 1; id <= 40; ++id) {
        Tools::TexturePlan texture;
        texture.id = id;
        texture.palette = 1;
        texture.pixels = Tools::PatternPixels(static_cast<uint8_t>(id));
        plan.textures.push_back(std::move(texture));
    }
    const std::string archive = dir.filePath("Felder.tex");
    Tools::WriteBytes(archive, Tools::BuildArchive(plan).bytes);
    const std::string out = dir.filePath("out");

    // The shell takes the arguments after the script as $0, $1 and $2. With exec the program
    // replaces the shell, keeping the lowered limit and making the exit code its own.
    const CliRun run = RunProgram("/bin/sh", {"-c", "ulimit -n 200 && exec \"$0\" export \"$1\" \"$2\"",
                                              CliUnderTest(), archive, out});
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FilesIn(out).size(), 40u * 37u);
}
