// The island file list shared by the window and the command line.
#include "islandviews/island_files.h"
#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

#include <QString>
#include <QStringList>

namespace {

class IslandFilesTest : public ScratchFolder {
  protected:
    QString Make(const std::string& name) {
        Tools::WriteBytes(Path(name), {1});
        return QString::fromStdString(Path(name));
    }
    QString Dir(const std::string& name) const { return QString::fromStdString(Path(name)); }
};

TEST_F(IslandFilesTest, FoldersAreSearchedDeepAndSortedPathsKeepTheirOrder) {
    Make("isl/north/deep/a.scp");
    Make("isl/North2/B.SCP");
    Make("isl/c.Scp");
    Make("isl/north/readme.txt");
    Make("isl/north/x.scp.bak");
    Make("isl/.hidden.scp");
    const QString single = Make("other/z.scp");
    const QString otherFolder = Make("more/m.scp");

    // Sorted by full path within a folder (upper case before lower case, as the window sorts).
    const QStringList inFolder = {Dir("isl") + "/.hidden.scp", Dir("isl") + "/North2/B.SCP",
                                  Dir("isl") + "/c.Scp", Dir("isl") + "/north/deep/a.scp"};
    EXPECT_EQ(IslandViews::FindIslandFiles({Dir("isl")}), inFolder);

    // Each path in the order given: a file stands for itself, even when it is no island
    // file or does not exist, so reading it can report the problem.
    const QString missing = Dir("gone.scp");
    const QString text = Dir("isl/north/readme.txt");
    EXPECT_EQ(IslandViews::FindIslandFiles({single, Dir("more"), missing, text}),
              (QStringList{single, otherFolder, missing, text}));
    EXPECT_EQ(IslandViews::FindIslandFiles({Dir("more"), Dir("more")}),
              (QStringList{otherFolder, otherFolder}));
    EXPECT_TRUE(IslandViews::FindIslandFiles({}).isEmpty());
}

} // namespace
