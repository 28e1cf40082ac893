// What a name leads to, as the folder and island checks ask it: links followed, a parent
// that is a file read as "not there", the system's reason for anything else.
#include "platform/readable_file.h"
#include "tests/common/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

using Platform::NameKind;

class NameKinds : public ScratchFolder {};

TEST_F(NameKinds, FoldersFilesLinksAndWhatIsNotThere) {
    std::filesystem::create_directory(dir_ / "folder");
    std::ofstream(Path("file")) << "x";
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory_symlink(dir_ / "folder", dir_ / "to-folder");
    std::filesystem::create_symlink(dir_ / "gone", dir_ / "dangling");
    const struct {
        std::string name;
        NameKind::Kind kind;
    } cases[] = {
        {Path("folder"), NameKind::Folder},     {Path("to-folder"), NameKind::Folder},
        {Path("file"), NameKind::RegularFile},  {Path("fifo"), NameKind::Other},
        {Path("missing"), NameKind::Missing},   {Path("dangling"), NameKind::Missing},
        {Path("file/below"), NameKind::Missing}, {"", NameKind::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NameKind kind = Platform::KindOf(c.name);
        EXPECT_EQ(kind.kind, c.kind);
        EXPECT_EQ(kind.reason, "");
    }
    const NameKind tooLong = Platform::KindOf(Path(std::string(300, 'n')));
    EXPECT_EQ(tooLong.kind, NameKind::Unknown);
    EXPECT_EQ(tooLong.reason, "File name too long");
}

} // namespace
