// The island file list shared by the window and the command line, and the conversions
// between file names (bytes) and shown text.
#include "islandviews/island_files.h"
#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

#include <QString>

#include <sys/stat.h>

namespace {

using Paths = std::vector<std::filesystem::path>;

class IslandFilesTest : public ScratchFolder {
  protected:
    std::filesystem::path Make(const std::string& name) {
        Tools::WriteBytes(Path(name), {1});
        return Path(name);
    }
    std::filesystem::path Dir(const std::string& name) const { return Path(name); }
};

TEST_F(IslandFilesTest, FoldersAreSearchedDeepAndSortedPathsKeepTheirOrder) {
    Make("isl/north/deep/a.scp");
    Make("isl/North2/B.SCP");
    Make("isl/c.Scp");
    Make("isl/north/readme.txt");
    Make("isl/north/x.scp.bak");
    Make("isl/.hidden.scp");
    const auto single = Make("other/z.scp");
    const auto otherFolder = Make("more/m.scp");

    // Sorted by the bytes of the full path within a folder (upper case before lower case).
    const Paths inFolder = {Dir("isl/.hidden.scp"), Dir("isl/North2/B.SCP"), Dir("isl/c.Scp"),
                            Dir("isl/north/deep/a.scp")};
    const auto scan = IslandViews::FindIslandFiles({Dir("isl")});
    EXPECT_EQ(scan.files, inFolder);
    EXPECT_TRUE(scan.problems.empty());

    // Each path in the order given: a file stands for itself, even when it is no island
    // file or does not exist, so reading it can report the problem.
    const auto missing = Dir("gone.scp");
    const auto text = Dir("isl/north/readme.txt");
    EXPECT_EQ(IslandViews::FindIslandFiles({single, Dir("more"), missing, text}).files,
              (Paths{single, otherFolder, missing, text}));
    EXPECT_EQ(IslandViews::FindIslandFiles({Dir("more"), Dir("more")}).files,
              (Paths{otherFolder, otherFolder}));
    EXPECT_TRUE(IslandViews::FindIslandFiles({}).files.empty());
}

// A name that is not UTF-8 is found and reaches the file system unchanged; names the scan
// cannot use are reported, never dropped without a word.
TEST_F(IslandFilesTest, NamesAreBytesAndNothingIsSkippedSilently) {
    const auto latin1 = Make("isl/Insel\xE9.scp");
    Make("isl/ok.scp");
    ASSERT_EQ(::mkfifo(Path("isl/pipe.scp").c_str(), 0600), 0);
    std::filesystem::create_symlink(Path("isl/nowhere"), Path("isl/dangling.scp"));
    std::filesystem::create_symlink(Path("isl"), Path("isl/loop")); // a link to a folder is not followed

    const auto scan = IslandViews::FindIslandFiles({Dir("isl")});
    EXPECT_EQ(scan.files, (Paths{latin1, Dir("isl/ok.scp")}));
    ASSERT_EQ(scan.problems.size(), 2u);
    std::vector<std::pair<std::filesystem::path, std::string>> problems;
    for (const auto& problem : scan.problems) {
        problems.emplace_back(problem.path, problem.reason);
    }
    std::sort(problems.begin(), problems.end());
    EXPECT_EQ(problems[0].first, Dir("isl/dangling.scp"));
    EXPECT_EQ(problems[0].second, std::strerror(ENOENT));
    EXPECT_EQ(problems[1].first, Dir("isl/pipe.scp"));
    EXPECT_EQ(problems[1].second, "not a regular file");

    if (::geteuid() != 0) {
        Make("isl/locked/in.scp");
        ::chmod(Path("isl/locked").c_str(), 0);
        const auto locked = IslandViews::FindIslandFiles({Dir("isl")});
        ::chmod(Path("isl/locked").c_str(), 0700);
        ASSERT_EQ(locked.problems.size(), 3u);
        EXPECT_TRUE(std::any_of(locked.problems.begin(), locked.problems.end(), [this](const auto& p) {
            return p.path == Dir("isl/locked") && p.reason == std::strerror(EACCES);
        }));
    }
}

TEST(PathText, ArgumentsTurnBackIntoTheirBytesAndShowUndecodableBytesAsReplacements) {
    const std::pair<std::string, QString> cases[] = {
        {"plain/a.scp", QStringLiteral("plain/a.scp")},
        {"Pr\xC3\xA4rie", QStringLiteral("Pr\u00E4rie")},
        {"Insel\xE9.scp", QStringLiteral("Insel\uFFFD.scp")},
        {"\xF0\x9F\x8F\x9D x", QString::fromUtf8("\xF0\x9F\x8F\x9D x")},
        {"\xC0\xAF overlong", QStringLiteral("\uFFFD\uFFFD overlong")},
        {"\xED\xA0\x80 surrogate", QStringLiteral("\uFFFD\uFFFD\uFFFD surrogate")},
        {"cut \xE2\x82", QStringLiteral("cut \uFFFD\uFFFD")},
    };
    for (const auto& [bytes, shown] : cases) {
        SCOPED_TRACE(bytes);
        const QString argument = IslandViews::ArgumentText(bytes.c_str());
        EXPECT_EQ(IslandViews::LocalPath(argument).native(), bytes);
        EXPECT_EQ(IslandViews::ShownText(argument), shown);
        // Shown text of a path: one U+FFFD per bad sequence is enough there.
        EXPECT_EQ(IslandViews::LocalPath(IslandViews::ShownPath(bytes)).native() == bytes,
                  !IslandViews::ShownPath(bytes).contains(QChar::ReplacementCharacter));
    }
}

} // namespace
