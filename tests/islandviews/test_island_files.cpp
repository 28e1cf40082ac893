// The island file list shared by the window and the command line.
#include "islandviews/island_files.h"
#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

#include <cstring>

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

} // namespace
