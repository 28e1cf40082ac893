// quarnite-cli palette and palettes, run as a user would.
#include "cli_run.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// Runs the palette and palettes commands on a small archive that is built afresh in a temporary
// folder for each test, then compares exit codes, both output streams and the files written. The
// planned palettes are kept beside the archive, so expected colours come from the plan and not
// from reading the archive back. Rgb gives a planned colour as three bytes, which is already its
// form in an act file, and GplLine prints the same bytes as a gpl text line. Both helpers take a
// position in the plan, while the commands take a palette number: position 1 is the first palette
// 2, position 2 its repeat.
class CliPalette : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Palettes 1, 2 and a second 2 with other colours: "palette 2" is the first of them.
        Tools::ArchivePlan plan;
        plan.palettes = {Tools::GradientPalette(1), Tools::GradientPalette(2), Tools::GradientPalette(2, 99)};
        plan.textures = {{0x05, 1, {}, "Wiese", {}}};
        palettes_ = plan.palettes;
        archive_ = Path("Felder.tex");
        Tools::WriteBytes(archive_, Tools::BuildArchive(plan).bytes);
    }
    std::string Path(const std::string& name) const { return dir_.filePath(name); }
    // Colour i of a planned palette as red, green, blue.
    std::string Rgb(std::size_t palette, std::size_t i) const {
        // Red lies in bits 16 to 23, green in 8 to 15 and blue in the low byte, so 0x0AC81E
        // becomes 0A C8 1E. The masks drop whatever stands above bit 23.
        const uint32_t raw = palettes_[palette].rawColours[i];
        return {static_cast<char>((raw >> 16) & 0xFF), static_cast<char>((raw >> 8) & 0xFF),
                static_cast<char>(raw & 0xFF)};
    }
    std::string GplLine(std::size_t palette, std::size_t i) const {
        const std::string rgb = Rgb(palette, i);
        char line[64];
        // A plain char may be signed, which would make the byte 0xC8 negative; going through
        // uint8_t first prints it as 200.
        std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu", unsigned{static_cast<uint8_t>(rgb[0])},
                      unsigned{static_cast<uint8_t>(rgb[1])}, unsigned{static_cast<uint8_t>(rgb[2])}, i);
        return line;
    }

    TempFolder dir_;
    std::string archive_;
    std::vector<Tools::PalettePlan> palettes_;
};

TEST_F(CliPalette, WritesTheFirstPaletteOfThatNumberInEachFormat) {
    const CliRun gpl = RunCli({"palette", archive_, "2", "-o", Path("p.gpl")});
    ASSERT_EQ(gpl.exitCode, 0) << gpl.err;
    EXPECT_EQ(gpl.out, "Wrote palette 2 to " + Path("p.gpl") + "\n");
    const std::vector<std::string> lines = Lines(ReadAll(Path("p.gpl")));
    // Four header lines, colours 0 to 255 at entries 4 to 259, and one entry after the last
    // colour.
    ASSERT_EQ(lines.size(), 4u + 256u + 1u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"GIMP Palette", "Name: Palette 2", "Columns: 16", "#"}));
    EXPECT_EQ(lines[4], GplLine(1, 0));
    EXPECT_EQ(lines[4 + 255], GplLine(1, 255));

    const CliRun act = RunCli({"palette", archive_, "2", "--format", "act", "-o", Path("p.act")});
    ASSERT_EQ(act.exitCode, 0) << act.err;
    std::string expected;
    for (std::size_t i = 0; i < 256; ++i) {
        // Comparing whole strings also fixes the length: 256 colours of 3 bytes make 768, with no
        // header before them and nothing after.
        expected += Rgb(1, i);
    }
    EXPECT_EQ(ReadAll(Path("p.act")), expected);

    // To standard output, the confirmation goes to stderr.
    const CliRun pal = RunCli({"palette", archive_, "1", "--format", "pal", "-o", "-"});
    ASSERT_EQ(pal.exitCode, 0) << pal.err;
    EXPECT_TRUE(pal.out.starts_with("JASC-PAL\r\n0100\r\n256\r\n"));
    std::size_t lineEnds = 0;
    // Stepping 2 past each match counts a line end once. Three header lines and 256 colours give
    // 259, so the last colour line must be ended as well, and a bare line feed would not count.
    for (std::size_t at = pal.out.find("\r\n"); at != std::string::npos; at = pal.out.find("\r\n", at + 2)) {
        ++lineEnds;
    }
    EXPECT_EQ(lineEnds, 3u + 256u);
    EXPECT_EQ(pal.err, "Wrote palette 1 to -\n");
}

TEST_F(CliPalette, PalettesWritesEveryPaletteInListOrderWithNumberedRepeats) {
    const CliRun run = RunCli({"palettes", archive_, Path("out/pal"), "--format", "act"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Exported 3 palettes to " + Path("out/pal") + "\n");
    // This is the order of the names, not of the palettes: '-' sorts before '.', which puts the
    // repeat ahead of the first palette 2.
    EXPECT_EQ(FilesIn(Path("out/pal")),
              (std::vector<std::string>{"palette-01.act", "palette-02-2.act", "palette-02.act"}));
    // The first three bytes are colour 0, enough to tell which palette 2 went into which file: the
    // later one in the list gets the suffix.
    EXPECT_EQ(ReadAll(Path("out/pal/palette-02-2.act")).substr(0, 3), Rgb(2, 0));
    EXPECT_EQ(ReadAll(Path("out/pal/palette-02.act")).substr(0, 3), Rgb(1, 0));
    // Without this difference the two checks above would also pass with the files swapped.
    EXPECT_NE(Rgb(1, 0), Rgb(2, 0));
}

TEST_F(CliPalette, RefusesBadUsageAMissingPaletteAndGameFiles) {
    // Read before the first run, so the comparison at the end covers the cases that name the
    // archive itself as their output.
    const std::string archiveBytes = ReadAll(archive_);
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string errStart;
    };
    // Exit code 2 stands for arguments that are wrong in themselves, 1 for a well-formed command
    // that fails on the archive's contents or on its output path. Only the start of the message is
    // compared, so an entry may stop before the reason or hint that follows.
    const Case cases[] = {
        {{"palette", archive_, "9", "-o", Path("x.gpl")},
         1,
         "quarnite-cli: " + archive_ + ": holds no palette 9\n"},
        {{"palette", archive_, "x", "-o", Path("x.gpl")},
         2,
         "quarnite-cli: palette: N must be a palette number"},
        {{"palette", archive_, "1", "--format", "png", "-o", Path("x.gpl")},
         2,
         "quarnite-cli: palette: --format takes gpl, pal or act, not 'png'"},
        {{"palette", archive_, "1"}, 2, "quarnite-cli: palette: missing -o;"},
        {{"palette", archive_, "1", "-o", archive_}, 1, "quarnite-cli: " + archive_ + ": "},
        {{"palette", archive_, "1", "-o", Path("other.tex")},
         1,
         "quarnite-cli: " + Path("other.tex") + ": quarnite never writes game files\n"},
        {{"palettes", archive_}, 2, "quarnite-cli: palettes: missing OUTDIR;"},
        {{"palettes", archive_, Path("o"), "--format", "gif"},
         2,
         "quarnite-cli: palettes: --format takes gpl"},
        {{"palettes", archive_, archive_}, 1, "quarnite-cli: " + archive_ + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.arguments, " "));
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.starts_with(c.errStart)) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ReadAll(archive_), archiveBytes);
    EXPECT_FALSE(Exists(Path("x.gpl")));
    EXPECT_FALSE(Exists(Path("other.tex")));
}

} // namespace
