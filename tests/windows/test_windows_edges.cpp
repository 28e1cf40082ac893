// The platform library on Windows: the writer over existing, read-only and new files,
// names outside ASCII, the names Windows reads in its own way, the same-file check, the
// program's folders and its cores.
#include "platform/cores.h"
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "platform/path_text.h"
#include "platform/program_folders.h"
#include "platform/readable_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Wine's ntdll.dll exports wine_get_version and Windows' own does not, so the export alone tells
// them apart. GetModuleHandleW adds no reference, so there is no handle to release.
bool RunsUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A fresh folder per test under the system's temporary folder, removed afterwards.
class WindowsEdges : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs running side by side apart, and the test's name does
        // the same for tests within one run.
        dir_ = fs::temp_directory_path() /
               ("quarnite_" + std::to_string(::GetCurrentProcessId()) + "_" + info->name());
        // Process ids come round again, so a run that was killed may have left a folder of this
        // very name; a missing one is no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Read-only files would stop remove_all.
        for (const auto& entry : fs::directory_iterator(dir_)) {
            ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        // The loop above resets only the entries directly in dir_, so a test that makes a
        // read-only file in a subfolder has to reset it itself.
        fs::remove_all(dir_);
    }

    static void Write(const fs::path& target, const Bytes& bytes) {
        Platform::WriteFileWhole(target, bytes.data(), bytes.size());
    }
    static Bytes ReadBack(const fs::path& file) {
        std::vector<uint8_t> bytes;
        const int32_t length = Platform::ReadWholeFile(file, bytes);
        // The content ends at the returned length, so the vector is cut to it before a test
        // compares whole vectors.
        bytes.resize(static_cast<std::size_t>(length));
        return bytes;
    }
    // The names in the folder, as the system lists them.
    std::vector<std::wstring> Names() const {
        // The order of a directory_iterator is unspecified. The tests compare against no name or
        // one name; a longer list would have to be sorted first.
        std::vector<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().native());
        }
        return names;
    }
    // The reason of the IoError that writing target throws; empty when it writes.
    static std::string WriteRefusal(const fs::path& target) {
        try {
            // NamesThatOnlyLookLikeDevicesAreWritten reads these three bytes back, so they change
            // together. Only an IoError becomes a reason; another exception fails the test.
            Write(target, Bytes{1, 2, 3});
        } catch (const Platform::IoError& error) {
            return error.reason();
        }
        return {};
    }

    fs::path dir_;
};

TEST_F(WindowsEdges, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    const fs::path target = dir_ / L"05raw.bmp";
    // Ten bytes first, then three: an overwrite that did not shorten the file would leave seven
    // old bytes behind and fail the comparison.
    Write(target, Bytes(10, 1));
    Write(target, Bytes{7, 8, 9});
    EXPECT_EQ(ReadBack(target), (Bytes{7, 8, 9}));
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"05raw.bmp"});
}

TEST_F(WindowsEdges, AReplacedFileKeepsItsAttributes) {
    // Wine's ReplaceFileW puts the new file in place without the replaced one's attributes.
    if (RunsUnderWine()) {
        GTEST_SKIP() << "Windows' ReplaceFileW keeps the replaced file's attributes; Wine's does not";
    }
    const fs::path target = dir_ / L"05raw.bmp";
    Write(target, Bytes(10, 1));
    ASSERT_NE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
    Write(target, Bytes{7, 8, 9});
    EXPECT_EQ(ReadBack(target), (Bytes{7, 8, 9}));
    // GetFileAttributesW returns all bits set when it fails, which would pass this mask too; the
    // read just before shows that the file is there.
    EXPECT_NE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowsEdges, WritesANewFileOnlyAtTheCommit) {
    const fs::path target = dir_ / L"new.csv";
    {
        Platform::OutputFile file(target);
        file.Write("a,b\n", 4);
        // Looked at between Write and Commit, while the writer already holds data: the target's
        // name must not appear before the commit.
        EXPECT_FALSE(fs::exists(target));
        file.Commit();
    }
    EXPECT_EQ(ReadBack(target), (Bytes{'a', ',', 'b', '\n'}));
    // A writer destroyed before its commit leaves nothing behind.
    {
        Platform::OutputFile file(dir_ / L"dropped.csv");
        file.Write("x", 1);
    }
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"new.csv"});
}

TEST_F(WindowsEdges, RefusesAReadOnlyTargetAndLeavesItAsItWas) {
    const fs::path target = dir_ / L"locked.bmp";
    Write(target, Bytes{4, 5});
    // Set only after the first write, which has to create the file. TearDown clears the attribute
    // again so that the folder can be removed.
    ASSERT_NE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_NE(WriteRefusal(target), "");
    EXPECT_EQ(ReadBack(target), (Bytes{4, 5}));
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"locked.bmp"});
}

TEST_F(WindowsEdges, NamesOutsideAsciiGoFromUtf8ToUtf16AndBack) {
    // "Äpfel-ß-日本-€.bmp" in UTF-8, as the program's own text holds it.
    const std::string utf8 = "\xC3\x84pfel-\xC3\x9F-\xE6\x97\xA5\xE6\x9C\xAC-\xE2\x82\xAC.bmp";
    const std::wstring utf16 = L"\u00C4pfel-\u00DF-\u65E5\u672C-\u20AC.bmp";
    const fs::path name = Platform::ArgumentPath(utf8.c_str());
    EXPECT_EQ(name.native(), utf16);
    Write(dir_ / name, Bytes{42});
    // The system holds the UTF-16 name itself, not a code-page spelling of it.
    EXPECT_EQ(Names(), std::vector<std::wstring>{utf16});
    EXPECT_EQ(ReadBack(dir_ / utf16), Bytes{42});
    EXPECT_EQ(Platform::DisplayText(name), utf8);
    // Relative to an open folder as well.
    const Platform::ReadableFolder folder(dir_);
    // The name has no folder part, so it is found only if it is resolved against the opened folder
    // and not the current directory.
    EXPECT_TRUE(folder.Holds(name));
    const Platform::ReadableFile file(folder, name);
    EXPECT_EQ(file.Size(), 1);
}

TEST_F(WindowsEdges, GameFileNamesAreRefusedAsWindowsReadsThem) {
    // Windows ignores case and drops dots and spaces at the end of a name: "Klein.scp. ." loses a
    // dot, a space and a dot and reaches Klein.scp. A check of the raw extension would let such
    // names through.
    for (const wchar_t* name : {L"Klein.scp.", L"KLEIN.SCP", L"Klein.scp ", L"Klein.scp. .", L"stadtfld.Tex..",
                                L"Klein.sCp"}) {
        SCOPED_TRACE(Platform::DisplayText(name));
        // The exact reason matters: it shows that the rule for game files refused the name, not
        // some failure while opening it.
        EXPECT_EQ(WriteRefusal(dir_ / name), "quarnite never writes game files");
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(WindowsEdges, DevicesStreamsAndSystemNamespacesAreRefusedLikeDevices) {
    // A device name still counts with an extension or with dots and spaces behind it. A colon
    // names a stream: "Klein.scp::$DATA" is the content of Klein.scp itself, and "out.bmp:hidden"
    // would create out.bmp as a side effect, which the empty listing at the end rules out.
    for (const fs::path& name :
         {fs::path(L"NUL"), fs::path(L"CON"), fs::path(L"con.txt"), fs::path(L"COM1"), fs::path(L"nul."),
          fs::path(L"Aux .bmp"), fs::path(L"lpt9.txt"), fs::path(L"com1 . "), fs::path(L"CONOUT$"),
          dir_ / L"prn.bmp", dir_ / L"Klein.scp::$DATA", dir_ / L"out.bmp:hidden", fs::path(L"\\\\.\\NUL"),
          fs::path(L"\\\\?\\" + dir_.native() + L"\\out.bmp")}) {
        SCOPED_TRACE(Platform::DisplayText(name));
        EXPECT_EQ(WriteRefusal(name), "not a regular file");
        EXPECT_FALSE(Platform::IsRegularFile(name));
        try {
            // The constructor has to throw; the line after it runs only if the name was opened.
            Platform::ReadableFile file(name);
            ADD_FAILURE() << "opened for reading";
        } catch (const Platform::IoError& error) {
            EXPECT_EQ(error.reason(), "not a regular file");
        }
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(WindowsEdges, NamesThatOnlyLookLikeDevicesAreWritten) {
    // The part before the first dot must match a device name as a whole: COM10 has a digit too
    // many, and xcon and console merely contain CON. In "Klein.scp.bmp" the last extension
    // decides, so it is no game file.
    for (const wchar_t* name : {L"console.txt", L"COM10.bmp", L"nul1", L"lpt0.txt", L"xcon.bmp", L"Klein.scp.bmp"}) {
        SCOPED_TRACE(Platform::DisplayText(name));
        EXPECT_EQ(WriteRefusal(dir_ / name), "");
        EXPECT_EQ(ReadBack(dir_ / name), (Bytes{1, 2, 3}));
    }
}

TEST_F(WindowsEdges, AnOutputIsTheSameFileAsAnInputByVolumeAndIndex) {
    const fs::path input = dir_ / L"Insel.scp";
    std::ofstream(input, std::ios::binary) << "island";
    // A hard link is a second name for the same file, with the same volume and file index but an
    // unrelated path, so comparing path text could not find it. The temporary folder's file system
    // has to support hard links.
    ASSERT_NE(::CreateHardLinkW((dir_ / L"linked.bmp").c_str(), input.c_str(), nullptr), 0);
    std::ofstream(dir_ / L"other.bmp", std::ios::binary) << "other";
    const std::string same = "is an input of this command; choose another name";
    const auto refusal = [&](const fs::path& output) -> std::string {
        try {
            Platform::CheckOutputTarget(output, {input});
        } catch (const Platform::IoError& error) {
            return error.reason();
        }
        return {};
    };
    EXPECT_EQ(refusal(dir_ / L"linked.bmp"), same);
    EXPECT_EQ(refusal(dir_ / L"LINKED.BMP"), same);
    EXPECT_EQ(refusal(fs::path(dir_.generic_wstring() + L"/linked.bmp")), same);
    EXPECT_EQ(refusal(dir_ / L"other.bmp"), "");
    // An output that does not exist yet has no index to compare and so cannot be an input.
    EXPECT_EQ(refusal(dir_ / L"missing.bmp"), "");
}

TEST_F(WindowsEdges, TheCleanupRemovesATemporaryFileThatIsStillOpen) {
    {
        // Never committed, so the cleanup meets an open temporary file. The writer's destructor
        // then runs after the file is gone, and the folder is listed only after both.
        Platform::OutputFile file(dir_ / L"pending.bmp");
        file.Write("abc", 3);
        // What the console handler does on Ctrl+C, from wherever it runs.
        Platform::RemovePendingOutputFiles();
    }
    EXPECT_TRUE(Names().empty());
}

// The folder and island checks ask what a name is through the \\?\ names, so a folder
// past the 260 characters of MAX_PATH is still a folder.
TEST_F(WindowsEdges, WhatANameLeadsToPastThePathLimit) {
    std::wstring deep = L"\\\\?\\" + dir_.native();
    // Each round adds 101 characters, a backslash and 100 letters: from 64 the length goes to 569
    // after five rounds and 670 after six. Each single name stays below the 255 characters a
    // component may have.
    while (deep.size() < 600) {
        deep += L"\\" + std::wstring(100, L'd');
        ASSERT_NE(::CreateDirectoryW(deep.c_str(), nullptr), 0);
    }
    const fs::path folder = deep.substr(4);
    ASSERT_GT(folder.native().size(), 600u);
    {
        Platform::OutputFile file(folder / L"0500.bmp");
        file.Write("bmp", 3);
        file.Commit();
    }
    using Platform::NameKind;
    // A name below a regular file counts as Missing, as does the empty path. NUL exists but is
    // neither file nor folder, hence Other.
    const struct {
        fs::path name;
        NameKind::Kind kind;
    } cases[] = {
        {folder, NameKind::Folder},
        {folder / L"0500.bmp", NameKind::RegularFile},
        {folder / L"0504.bmp", NameKind::Missing},
        {folder / L"0500.bmp" / L"below", NameKind::Missing},
        {fs::path(L"NUL"), NameKind::Other},
        {fs::path(), NameKind::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Platform::DisplayText(c.name));
        EXPECT_EQ(Platform::KindOf(c.name).kind, c.kind);
    }
    EXPECT_TRUE(Platform::IsRegularFile(folder / L"0500.bmp"));
    EXPECT_FALSE(Platform::IsRegularFile(folder));
    EXPECT_EQ(ReadBack(folder / L"0500.bmp"), (Bytes{'b', 'm', 'p'}));
    // remove_all would meet the same limit; the deep folders go from the bottom up.
    ::DeleteFileW((deep + L"\\0500.bmp").c_str());
    // The bound is the length of dir_ with its four-character prefix, so the loop stops at dir_
    // itself, which TearDown removes. RemoveDirectoryW takes only empty folders, so the file goes
    // first and then the deepest level.
    while (deep.size() > 4 + dir_.native().size()) {
        ::RemoveDirectoryW(deep.c_str());
        deep.resize(deep.rfind(L'\\'));
    }
}

TEST_F(WindowsEdges, FoldersAndNamesTheProgramIsGiven) {
    // Rests on a file named windows_tests.exe in the returned folder; renaming the executable
    // breaks this check.
    EXPECT_TRUE(fs::exists(Platform::ProgramFolder(L"elsewhere") / L"windows_tests.exe"));
    // APPDATA has to be set in the environment the tests run in.
    EXPECT_EQ(Platform::UserConfigFolder(), fs::path(_wgetenv(L"APPDATA")) / L"quarnite");
    // The result reads like an error code: false means the folder can be written, true that it
    // cannot.
    EXPECT_FALSE(Platform::FolderWriteAccess(dir_));
    EXPECT_TRUE(Names().empty()) << "the write probe stayed behind";
    EXPECT_TRUE(Platform::FolderWriteAccess(dir_ / L"missing"));
    // Targets the writer refuses before anything is made.
    EXPECT_EQ(WriteRefusal(dir_), "is a folder, not a file");
    EXPECT_NE(WriteRefusal(dir_ / L"missing" / L"out.bmp"), "");
}

TEST_F(WindowsEdges, UsableCoresFollowTheAffinityMask) {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    ASSERT_NE(::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system), 0);
    EXPECT_GE(Platform::UsableCores(), 1u);
    // One core allowed: one core used.
    const DWORD_PTR lowest = process & (~process + 1);
    // Where the system refuses the change, the check is left out. The mask holds for the whole
    // process, so it is put back for later tests; EXPECT_EQ lets that happen even when the check
    // fails.
    if (::SetProcessAffinityMask(::GetCurrentProcess(), lowest) != 0) {
        EXPECT_EQ(Platform::UsableCores(), 1u);
        ::SetProcessAffinityMask(::GetCurrentProcess(), process);
    }
}

} // namespace
