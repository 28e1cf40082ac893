// Finding the text files beside the program or in an installed tree.
#include "texglobals/program_files.h"

#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

namespace {

class ProgramTextFolder : public ScratchFolder {};

TEST_F(ProgramTextFolder, BesideTheProgramThenTheInstalledShareFolder) {
    const std::string bin = Path("prefix/bin");
    std::filesystem::create_directories(bin);
    // Nothing anywhere: the program's own folder, so the message names it.
    EXPECT_EQ(TexGlobals::ProgramTextFolder(bin), bin + "/");

    Tools::WriteBytes(Path("prefix/share/quarnite/TMainStrings.txt"), {'a', '\n'});
    EXPECT_EQ(TexGlobals::ProgramTextFolder(bin), Path("prefix/share/quarnite") + "/");

    // A copy beside the program wins, as in the build tree.
    Tools::WriteBytes(Path("prefix/bin/TMainStrings.txt"), {'b', '\n'});
    EXPECT_EQ(TexGlobals::ProgramTextFolder(bin + "/"), bin + "/");
}

TEST_F(ProgramTextFolder, AFolderOfThatNameIsNoTextFile) {
    const std::string bin = Path("prefix/bin");
    std::filesystem::create_directories(Path("prefix/share/quarnite/TMainStrings.txt"));
    std::filesystem::create_directories(bin);
    EXPECT_EQ(TexGlobals::ProgramTextFolder(bin), bin + "/");
}

} // namespace
