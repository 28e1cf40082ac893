// quarnite-cli import, run as a user would.
#include "cli_run.h"
#include "tools/bitmap_file_writer.h"
#include "tools/game_file_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the import command on pictures built in memory and checks the printed lines, the JSON, the
// written files and the refusals. Every test starts from the archive that SetUp writes. Bitmap
// stores bytes in the test's folder and returns the path, which goes into the command line
// together with archive_. Concat appends a case's own options to a shared beginning; they must
// come last, because a later --out or --archive replaces an earlier one.
std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// GoogleTest makes a new fixture object for each test, so each has its own folder and archive and
// none sees the files of another.
class CliImport : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // 40 palettes and highest texture 0x7A: the import proposes palette 41 and texture 0x7B.
        Tools::ArchivePlan plan;
        for (uint16_t i = 1; i <= 40; ++i) {
            plan.palettes.push_back(Tools::GradientPalette(i));
        }
        // The pixel lists are empty: the tests here depend on the numbers in the archive, not on
        // the pictures it holds.
        plan.textures = {{0x05, 1, {}, "Wiese", {}}, {0x7A, 2, {}, "Sand", {}}};
        archive_ = Path("Felder.tex");
        Tools::WriteBytes(archive_, Tools::BuildArchive(plan).bytes);
    }
    std::string Path(const std::string& name) const { return dir_.filePath(name); }
    // Takes any bytes, not just those of a bitmap; the refusal tests store PNG, GIF, JPEG and text
    // beginnings with it.
    std::string Bitmap(const std::string& name, const Tools::Bytes& bytes) {
        Tools::WriteBytes(Path(name), bytes);
        return Path(name);
    }

    TempFolder dir_;
    std::string archive_;
};

TEST_F(CliImport, PrintsTheNewTextureAndWritesItsFiles) {
    // As editors write them: a 124-byte header and a table of only 16 colours.
    const Tools::BitmapPlan plan = Tools::PaletteBitmap(16, 124);
    const std::string bitmap = Bitmap("Blume.bmp", Tools::BuildBitmap(plan));
    // Neither "out" nor "new" exists yet, so the import has to make both folders.
    const std::string folder = Path("out/new");
    const CliRun run = RunCli({"import", bitmap, "--archive", archive_, "--out", folder, "--owner", "Me"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "texture 7B Blume.bmp\npalette 41\nfolder " + folder + "\nfiles 37\n");

    EXPECT_EQ(FilesIn(folder).size(), 37u);
    EXPECT_TRUE(Exists(folder + "/7B00.bmp") && Exists(folder + "/7BB4.bmp"));
    // The raw bitmap holds exactly the bitmap's colours (the rest black) and pixels.
    const std::string raw = ReadAll(folder + "/7Braw.bmp");
    // 54 bytes of headers, 256 colours of 4 bytes (1024) and 256 x 256 pixels of one byte (65536)
    // make 66614.
    ASSERT_EQ(raw.size(), 66614u);
    for (std::size_t i = 0; i < 256; ++i) {
        // The bitmap's table ends after 16 colours, so entry 16, at byte 54 + 4 * 16 = 118, is the
        // first that must be zero.
        const uint32_t colour = i < 16 ? plan.colours[i] : 0;
        // Compares all four bytes of the entry as they lie in memory, the fourth one included.
        ASSERT_EQ(raw.substr(54 + 4 * i, 4), std::string(reinterpret_cast<const char*>(&colour), 4)) << i;
    }
    // The pixels begin after the headers and the colour table, at 54 + 1024 = 1078.
    EXPECT_EQ(raw.substr(1078), std::string(reinterpret_cast<const char*>(plan.pixels.data()), 65536));

    // --json: the same values, and the files by the names they were written under.
    const CliRun json = RunCli({"import", bitmap, "--archive", archive_, "--out", Path("out2"), "--name",
                                "Blumen%1wiese", "--owner", "Me", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Checked on the text because parsing loses the layout: nlohmann::json sorts its keys, so the
    // order and the indentation could no longer be seen.
    EXPECT_TRUE(json.out.starts_with("{\n    \"texture\": \"7B\",\n    \"name\": \"Blumen%1wiese\",\n"))
        << json.out;
    nlohmann::json object = nlohmann::json::parse(json.out, nullptr, false);
    EXPECT_EQ(object["palette"], 41);
    EXPECT_EQ(object["folder"], Path("out2"));
    nlohmann::json& files = object["files"];
    ASSERT_EQ(files.size(), 37u);
    EXPECT_EQ(files[0], "7Braw.bmp");
    std::vector<std::string> listed;
    for (nlohmann::json& file : files) {
        listed.push_back(file.get<std::string>());
    }
    // The JSON names the raw bitmap first, while by name it sorts after 7BB4.bmp, so the list is
    // sorted before it is compared with the folder's.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, FilesIn(Path("out2")));
}

TEST_F(CliImport, ARefusedBitmapReportsItsHeaderOnStderrAndWritesNothing) {
    Tools::BitmapPlan trueColour;
    trueColour.bitsPerPixel = 24;
    // Three bytes for each of the 256 x 256 pixels, so the file is complete and only its colour
    // depth stands in the way.
    trueColour.pixels.assign(3 * 65536, 0x80);
    // Losing 100 bytes at the end leaves the header and colours whole, so the report can still
    // give 8 bits and the right size.
    const Tools::Bytes whole = Tools::BuildBitmap(Tools::PaletteBitmap(256));
    struct Case {
        const char* what;
        Tools::Bytes bytes;
        std::string bits;
        bool saysWhy; // a line of its own before the error
    };
    const Case cases[] = {
        {"24 bits", Tools::BuildBitmap(trueColour), "24", false},
        {"cut short", Tools::Bytes(whole.begin(), whole.end() - 100), "8", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bitmap = Bitmap("refused.bmp", c.bytes);
        const CliRun run =
            RunCli({"import", bitmap, "--archive", archive_, "--out", Path("never"), "--owner", "Me"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.back(), "");
        // The text ends with a line break, which leaves an empty last piece. It is dropped so that
        // the counts below are of real lines.
        lines.pop_back();
        // Six lines on the header and the error make 7. The file that is cut short has its reason
        // in between, at index 6, which makes 8.
        ASSERT_EQ(lines.size(), c.saysWhy ? 8u : 7u) << run.err;
        EXPECT_EQ(lines[0], "Signature: BM");
        EXPECT_EQ(lines[3], "Width, height: 256, 256");
        EXPECT_EQ(lines[4], "Bits per pixel: " + c.bits);
        if (c.saysWhy) {
            EXPECT_TRUE(Contains(lines[6], "too short")) << lines[6];
        }
        EXPECT_TRUE(lines.back().starts_with("quarnite-cli: " + bitmap + ": cannot be imported: "))
            << lines.back();
        EXPECT_FALSE(Exists(Path("never")));
    }
}

TEST_F(CliImport, RefusesBadNamesOtherPicturesAndAFileAsFolderBeforeWriting) {
    const std::string bitmap = Bitmap("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256)));
    Tools::BitmapPlan small = Tools::PaletteBitmap(256);
    small.width = 128;
    // The pixels shrink with the width to 128 * 256 = 32768 bytes, so the file agrees with its
    // header and only the size can be refused.
    small.pixels.resize(128 * 256);
    const std::string smallBitmap = Bitmap("small.bmp", Tools::BuildBitmap(small));
    const std::string png = Bitmap("p.bmp", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    const std::string gif = Bitmap("g.bmp", {'G', 'I', 'F', '8', '9', 'a'});
    const std::string jpeg = Bitmap("j.bmp", {0xFF, 0xD8, 0xFF, 0xE0});
    const std::string text = Bitmap("notes.bmp", {'n', 'o', 't', 'e', 's'});
    // The BM signature is right but no header follows, so the message differs from that for
    // notes.bmp, which has no known signature.
    const std::string junk = Bitmap("junk.bmp", {'B', 'M', 'x'});
    const std::string aFile = Bitmap("plain", {'x'});
    struct Case {
        std::string bitmap;
        std::vector<std::string> extra;
        std::string err;
    };
    const std::string prefix = "quarnite-cli: ";
    // Where both the name and the owner are too short, as in the second case, the name is the one
    // reported.
    const Case cases[] = {
        {bitmap,
         {"--name", "N", "--owner", "Me"},
         prefix + "import: the texture name needs at least 2 characters"},
        {bitmap,
         {"--name", "N", "--owner", "M"},
         prefix + "import: the texture name needs at least 2 characters"},
        {bitmap, {"--owner", "M"}, prefix + "import: the owner needs at least 2 characters"},
        {bitmap, {"--owner", ""}, prefix + "import: the owner needs at least 2 characters"},
        // A PNG or GIF signature alone is taken to its decoder, which finds it cut short.
        {png, {"--owner", "Me"}, prefix + png + ": a damaged PNG file (end of stream)"},
        {gif, {"--owner", "Me"}, prefix + gif + ": a damaged GIF file (No screen descriptor detected)"},
        {jpeg, {"--owner", "Me"}, prefix + jpeg + ": a JPEG picture, not a BMP, PNG or GIF file"},
        {text, {"--owner", "Me"}, prefix + text + ": not a BMP, PNG or GIF file"},
        {junk, {"--owner", "Me"}, prefix + junk + ": cannot be read as a picture"},
        {smallBitmap,
         {"--owner", "Me"},
         prefix + smallBitmap + ": the picture is 128 x 256 pixels; a texture is 256 x 256"},
        {bitmap, {"--owner", "Me", "--out", aFile}, prefix + aFile + ": not a folder"},
        {bitmap,
         {"--owner", "Me", "--out", aFile + "/sub"},
         prefix + aFile + "/sub: cannot be made a folder: " + aFile + " is not a folder"},
        {bitmap,
         {"--owner", "Me", "--archive", Path("none.tex")},
         prefix + Path("none.tex") + ": " + MissingFileReason()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        // The later --out and --archive win over the first.
        const CliRun run =
            RunCli(Concat({"import", c.bitmap, "--archive", archive_, "--out", Path("o")}, c.extra));
        EXPECT_EQ(run.exitCode, 1);
        // The whole of stderr is compared, so a refusal here is a single line without the header
        // report.
        EXPECT_EQ(run.err, c.err + '\n');
        EXPECT_EQ(run.out, "");
        // Where a case gives its own --out, this also shows that the replaced first value was not
        // used.
        EXPECT_FALSE(Exists(Path("o")));
    }
}

TEST_F(CliImport, UsageNamesTheRequiredOptionsThatAreMissing) {
    const std::string bitmap = Bitmap("x.bmp", Tools::BuildBitmap(Tools::PaletteBitmap(256)));
    const std::string usage = "quarnite-cli import BITMAP --archive ARCHIVE --out DIR --owner OWNER [--name "
                              "NAME] [--format bmp|png] "
                              "[--json]";
    struct Case {
        std::vector<std::string> options;
        std::string missing;
    };
    // The missing options are listed in the order of the usage line, whatever was given. None at
    // all names all three.
    const Case cases[] = {
        {{"--archive", archive_, "--out", Path("o")}, "--owner"},
        {{"--archive", archive_, "--out", Path("o"), "--name", "Blume"}, "--owner"},
        {{"--out", Path("o"), "--owner", "Me"}, "--archive"},
        {{}, "--archive, --out, --owner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.options, " "));
        const CliRun run = RunCli(Concat({"import", bitmap}, c.options));
        // A missing option gives 2; the refused names, pictures and folders of the other tests
        // give 1.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "quarnite-cli: import: missing " + c.missing +
                               "; see 'quarnite-cli import --help'\nUsage: " + usage + "\n");
        EXPECT_FALSE(Exists(Path("o")));
    }
    // The help marks the three required options as such.
    const CliRun help = RunCli({"import", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The angle brackets matter for the search: the usage line writes the same options without
    // them and so cannot match.
    for (const char* option : {"--archive <ARCHIVE>", "--out <DIR>", "--owner <OWNER>"}) {
        const std::vector<std::string> lines = Lines(help.out);
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [option](const std::string& l) { return Contains(l, option); });
        // Stops the test when the option is not found, since the next check dereferences the
        // iterator.
        ASSERT_NE(line, lines.end()) << help.out;
        EXPECT_TRUE(line->ends_with("(required).")) << help.out;
    }
}

} // namespace
