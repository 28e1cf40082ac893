// Finding the text files beside the program or in an installed tree.
#include "app/shell/program_files.h"
#include "platform/program_folders.h"

#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

#include <cstdlib>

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

// The installed share folder is told apart from the program's own, and its settings go
// to the user's configuration folder: $XDG_CONFIG_HOME when it is absolute, else ~/.config.
TEST_F(ProgramTextFolder, InstalledProgramKeepsSettingsWithTheUser) {
    const std::string bin = Path("prefix/bin");
    std::filesystem::create_directories(bin);
    Tools::WriteBytes(Path("prefix/share/quarnite/TMainStrings.txt"), {'a', '\n'});
    EXPECT_TRUE(TexGlobals::IsInstalledTextFolder(TexGlobals::ProgramTextFolder(bin)));
    EXPECT_FALSE(TexGlobals::IsInstalledTextFolder(bin + "/"));
    EXPECT_FALSE(TexGlobals::IsInstalledTextFolder(Path("share/quarnite-old/")));

    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = savedConfig != nullptr ? savedConfig : "";
    const char* savedHome = std::getenv("HOME");
    const std::string keptHome = savedHome != nullptr ? savedHome : "";
    ::setenv("HOME", Path("home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    EXPECT_EQ(Platform::UserConfigFolder(), std::filesystem::path(Path("config")) / "quarnite");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(Platform::UserConfigFolder(), std::filesystem::path(Path("home")) / ".config" / "quarnite");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Platform::UserConfigFolder(), std::filesystem::path(Path("home")) / ".config" / "quarnite");
    savedConfig != nullptr ? ::setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1)
                           : ::unsetenv("XDG_CONFIG_HOME");
    savedHome != nullptr ? ::setenv("HOME", keptHome.c_str(), 1) : ::unsetenv("HOME");
}

} // namespace
