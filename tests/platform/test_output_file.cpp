// The one writer: what it replaces and refuses, temporary files and signals, descriptor
// names and the inputs of a run.
#include "platform/io_error.h"
#include "platform/output_file.h"
#include "platform/process_start.h"
#include "tests/common/scratch_folder.h"
#include "tools/game_file_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

class SafeWrite : public ScratchFolder {
  protected:
    Bytes ReadBack(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& path, const Bytes& bytes) {
        Platform::WriteFileWhole(path, bytes.data(), bytes.size());
    }
    std::size_t FilesInFolder() {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()));
    }
};

TEST_F(SafeWrite, ReplacingKeepsPermissionsAndNeverTouchesOtherNames) {
    const std::string out = Path("05raw.bmp");
    Tools::WriteBytes(out, Bytes(10, 1));
    ::chmod(out.c_str(), 0640);
    // A file of the user's that an older temporary name would have clobbered.
    Tools::WriteBytes(out + ".part", Bytes{'k', 'e', 'e', 'p'});
    Write(out, Bytes{7, 8, 9});
    EXPECT_EQ(ReadBack(out), (Bytes{7, 8, 9}));
    EXPECT_EQ(ReadBack(out + ".part"), (Bytes{'k', 'e', 'e', 'p'}));
    struct stat info {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(SafeWrite, SymbolicLinkIsReplacedNotFollowed) {
    const std::string target = Path("elsewhere.bmp");
    Tools::WriteBytes(target, Bytes{1, 2});
    for (const std::string& pointsTo : {target, Path("nowhere.bmp")}) {
        SCOPED_TRACE(pointsTo);
        const std::string link = Path("link.bmp");
        std::filesystem::remove(link);
        std::filesystem::create_symlink(pointsTo, link);
        Write(link, Bytes{3});
        EXPECT_FALSE(std::filesystem::is_symlink(link));
        EXPECT_EQ(ReadBack(link), Bytes{3});
        EXPECT_EQ(ReadBack(target), (Bytes{1, 2}));
        EXPECT_FALSE(std::filesystem::exists(Path("nowhere.bmp")));
    }
}

// A file is there only whole: while pieces go in, the name is untouched; a caller that
// throws between two pieces, or never commits, leaves nothing behind.
TEST_F(SafeWrite, StreamedFileAppearsOnlyWhenCommitted) {
    const std::string out = Path(std::string(250, 'm') + ".png"); // the temporary name fits beside it
    {
        Platform::OutputFile file(out);
        file.Write("abc", 3);
        EXPECT_FALSE(std::filesystem::exists(out));
        file.Write("def", 3);
        file.Commit();
    }
    EXPECT_EQ(ReadBack(out), (Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over an existing file" : "a new file");
        const std::string target = existing ? out : Path("new.png");
        try {
            Platform::OutputFile file(target);
            file.Write("xyz", 3);
            throw std::runtime_error("the caller fails half way");
        } catch (const std::runtime_error&) {
        }
        { Platform::OutputFile abandoned(target); }
        EXPECT_EQ(std::filesystem::exists(target), existing);
    }
    EXPECT_EQ(ReadBack(out), (Bytes{'a', 'b', 'c', 'd', 'e', 'f'}));
    EXPECT_EQ(FilesInFolder(), 1u);
}

// A batch puts its files in place together: none before Commit, all after it, and a
// failure while adding discards the files added before it.
TEST_F(SafeWrite, BatchAppearsWholeOnCommitAndNotAtAllOnFailure) {
    const std::string kept = Path("05raw.bmp");
    Tools::WriteBytes(kept, Bytes{9});
    {
        Platform::OutputBatch batch;
        batch.Add(kept, Bytes{1}.data(), 1);
        batch.Add(Path("05A0.bmp"), Bytes{2, 2}.data(), 2);
        EXPECT_EQ(ReadBack(kept), Bytes{9});
        EXPECT_FALSE(std::filesystem::exists(Path("05A0.bmp")));
        batch.Commit();
    }
    EXPECT_EQ(ReadBack(kept), Bytes{1});
    EXPECT_EQ(ReadBack(Path("05A0.bmp")), (Bytes{2, 2}));
    EXPECT_EQ(FilesInFolder(), 2u);

    std::filesystem::create_directories(Path("folder"));
    {
        Platform::OutputBatch batch;
        batch.Add(kept, Bytes{7}.data(), 1);
        EXPECT_THROW(batch.Add(Path("folder"), Bytes{7}.data(), 1), Platform::IoError);
    }
    EXPECT_EQ(ReadBack(kept), Bytes{1});
    EXPECT_EQ(FilesInFolder(), 3u); // the two files and the folder, no temporary file
}

// What is not a regular file or a link is refused before anything is written, with the
// system's reason for what cannot be done at all.
TEST_F(SafeWrite, RefusesWhatCannotBeReplacedWithTheReason) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    std::filesystem::create_directories(Path("folder"));
    const std::pair<std::string, std::string> cases[] = {
        {Path("pipe"), "not a regular file"},
        {Path("folder"), "is a folder, not a file"},
        {Path("no/such/folder/out.bmp"), std::strerror(ENOENT)},
        {Path("pipe/under.bmp"), std::strerror(ENOTDIR)},
    };
    for (const auto& [target, reason] : cases) {
        SCOPED_TRACE(target);
        try {
            Write(target, Bytes{1});
            ADD_FAILURE() << "no error";
        } catch (const Platform::IoError& e) {
            EXPECT_EQ(e.file(), target);
            EXPECT_EQ(e.reason(), reason);
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));
    EXPECT_EQ(FilesInFolder(), 2u);
}

// Runs body in a child process with the temporary files named or nameless, and returns
// the child's wait status.
int InChild(bool named, const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        Platform::Testing::UseNamedTemporaryFiles(named);
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// A signal that ends the program mid-write takes the temporary file with it: a nameless
// one has nothing to remove, a named one is removed by the handler before the signal
// ends the process as it would have.
TEST_F(SafeWrite, SignalEndingTheProgramLeavesNoTemporaryFile) {
    const std::string out = Path("map.png");
    for (const bool named : {false, true}) {
        for (const int signal : {SIGTERM, SIGINT, SIGPIPE, SIGUSR1, SIGALRM, SIGXCPU, SIGABRT, SIGSEGV, SIGBUS,
                                 SIGFPE, SIGILL, SIGSYS, SIGTRAP, SIGPROF, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
            SCOPED_TRACE(std::string(named ? "named, " : "nameless, ") + strsignal(signal));
            struct sigaction before {};
            ::sigaction(signal, nullptr, &before);
            if (before.sa_handler != SIG_DFL || (before.sa_flags & SA_SIGINFO) != 0) {
                continue; // a sanitizer's own handler keeps the signal
            }
            const int status = InChild(named, [&] {
                Platform::HandleOutputSignals();
                Platform::OutputFile file(out);
                file.Write("half", 4);
                ::raise(signal);
            });
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_EQ(FilesInFolder(), 0u);
        }
    }
}

// No handler runs on SIGKILL: the nameless temporary file goes with the process, whether
// it was to be a new file or to replace one.
TEST_F(SafeWrite, KilledWriterLeavesNothing) {
    const std::string replaced = Path("old.png");
    Tools::WriteBytes(replaced, Bytes{1, 2, 3});
    for (const std::string& out : {Path("new.png"), replaced}) {
        SCOPED_TRACE(out);
        const int status = InChild(false, [&] {
            Platform::OutputFile file(out);
            const Bytes block(1 << 20, 7);
            file.Write(block.data(), block.size());
            ::raise(SIGKILL);
        });
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        EXPECT_EQ(FilesInFolder(), 1u);
        EXPECT_EQ(ReadBack(replaced), (Bytes{1, 2, 3}));
    }
}

// The temporary file is the user's alone until it is in place: nameless, nothing shows
// in the folder at all; named, it is there with mode 0600. Once in place the file has the
// replaced file's mode, or 0666 less the umask.
TEST_F(SafeWrite, TemporaryFileIsPrivateUntilInPlace) {
    const std::string secret = Path("secret.csv");
    const std::string fresh = Path("fresh.csv");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "nameless");
        std::filesystem::remove(fresh);
        Tools::WriteBytes(secret, Bytes{1});
        ::chmod(secret.c_str(), 0600);
        for (const std::string& out : {secret, fresh}) {
            Platform::Testing::UseNamedTemporaryFiles(named);
            Platform::OutputFile file(out);
            file.Write("new", 3);
            std::vector<std::filesystem::path> temporary;
            for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
                if (entry.path().filename().string().rfind(".qn", 0) == 0) {
                    temporary.push_back(entry.path());
                }
            }
            ASSERT_EQ(temporary.size(), named ? 1u : 0u);
            if (named) {
                struct stat info {};
                ASSERT_EQ(::stat(temporary[0].c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 0077, 0u) << std::oct << (info.st_mode & 0777);
            }
            file.Commit();
            Platform::Testing::UseNamedTemporaryFiles(false);
        }
        struct stat info {};
        ASSERT_EQ(::stat(secret.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666u & ~Platform::ProcessUmask());
        EXPECT_EQ(ReadBack(secret), (Bytes{'n', 'e', 'w'}));
        EXPECT_EQ(FilesInFolder(), 2u);
    }
}

// Any path the file system takes can be written: a folder path of 4,092 bytes and a
// 2-byte name make a 4,095-byte path, the longest there is, and the temporary file must
// not need a longer one.
TEST_F(SafeWrite, LongestPathIsWritten) {
    std::string folder = dir_.string();
    while (folder.size() + 256 < 4092) {
        folder += "/" + std::string(254, 'd');
    }
    folder += "/" + std::string(4092 - folder.size() - 1, 'e');
    ASSERT_EQ(folder.size(), 4092u);
    std::filesystem::create_directories(folder);
    const std::string out = folder + "/ab";
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "nameless");
        Platform::Testing::UseNamedTemporaryFiles(named);
        EXPECT_NO_THROW(Write(out, Bytes{named ? uint8_t{2} : uint8_t{1}}));
        Platform::Testing::UseNamedTemporaryFiles(false);
        EXPECT_EQ(ReadBack(out), Bytes{named ? uint8_t{2} : uint8_t{1}});
    }
}

// A game file is never written, whatever the case of its ending and whether it exists;
// nor is an output that is one of the run's inputs, by any name.
TEST_F(SafeWrite, GameFilesAndInputsAreRefused) {
    const std::string island = Path("Klein.scp");
    const std::string scan = Path("island.dat");
    Tools::WriteBytes(island, Bytes{1});
    Tools::WriteBytes(scan, Bytes{2});
    std::filesystem::create_symlink(scan, Path("link.png"));
    std::filesystem::create_hard_link(scan, Path("hard.png"));
    const std::string gameFile = "quarnite never writes game files";
    const std::string input = "is an input of this command; choose another name";
    const std::pair<std::string, std::string> cases[] = {
        {island, gameFile},        {Path("New.SCP"), gameFile}, {Path("Felder.Tex"), gameFile}, {scan, input},
        {Path("link.png"), input}, {Path("hard.png"), input},   {Path("other.png"), ""},        {"-", ""},
    };
    for (const auto& [output, reason] : cases) {
        SCOPED_TRACE(output);
        try {
            Platform::CheckOutputTarget(output, {island, scan});
            EXPECT_EQ(reason, "");
        } catch (const Platform::IoError& e) {
            EXPECT_EQ(e.file(), output);
            EXPECT_EQ(e.reason(), reason);
        }
        if (reason == gameFile) {
            EXPECT_THROW(Write(output, Bytes{9}), Platform::IoError);
        }
    }
    EXPECT_EQ(ReadBack(island), Bytes{1});
    EXPECT_FALSE(std::filesystem::exists(Path("New.SCP")));

    // A run that names its own files in a folder: only the names it would write count.
    const auto writesPng = [](const std::string& name) { return name.size() > 4 && name.ends_with(".png"); };
    EXPECT_THROW(Platform::CheckOutputFolder(dir_, {scan}, writesPng), Platform::IoError);
    EXPECT_NO_THROW(Platform::CheckOutputFolder(dir_, {island}, writesPng));
}

// A descriptor's name is written to the descriptor, as a stream; nothing is created or
// replaced, and a closed descriptor gives the system's reason.
TEST_F(SafeWrite, DescriptorNamesAreWrittenAsStreams) {
    const std::pair<std::string, int> names[] = {
        {"-", 1},
        {"/dev/stdout", 1},
        {"/dev/stderr", 2},
        {"/dev/fd/7", 7},
        {"/proc/self/fd/12", 12},
        {"/dev/fd/x", -1},
        {"/proc/self/fd/", -1},
        {"/dev/stdout2", -1},
        {"./-", -1},
        {"//dev/stdout", 1},
        {"/dev//stdout", 1},
        {"/dev/./stdout", 1},
        {"/dev/../dev/stdout", 1},
        {"/dev/stdout/", 1},
        {"/proc/self/fd//1", 1},
        {"/proc/thread-self/fd/1", 1},
        {"/dev/fd/./1", 1},
        {"/proc/" + std::to_string(::getpid()) + "/fd/5", 5},
        {Path("to-stderr"), 2},
        {Path("to-link"), 2},
        {Path("to-file"), -1},
    };
    std::filesystem::create_symlink("/dev/stderr", Path("to-stderr"));
    std::filesystem::create_symlink("to-stderr", Path("to-link"));
    std::filesystem::create_symlink("/etc/hostname", Path("to-file"));
    for (const auto& [name, fd] : names) {
        EXPECT_EQ(Platform::DescriptorOfName(name), fd) << name;
    }
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string name = "/proc/self/fd/" + std::to_string(ends[1]);
    {
        Platform::OutputFile file(name);
        EXPECT_TRUE(file.IsStream());
        file.Write("through", 7);
        file.Commit();
    }
    ::close(ends[1]);
    char got[16] = {};
    EXPECT_EQ(::read(ends[0], got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    ::close(ends[0]);
    try {
        Write("/dev/fd/" + std::to_string(ends[1]), Bytes{1});
        ADD_FAILURE() << "a closed descriptor took the write";
    } catch (const Platform::IoError& e) {
        EXPECT_EQ(e.reason(), std::strerror(EBADF));
    }
    EXPECT_EQ(FilesInFolder(), 3u); // the three links, untouched
}

// A descriptor output is compared with the inputs by the file it leads to.
TEST_F(SafeWrite, DescriptorOntoAnInputIsRefused) {
    const std::string island = Path("island.dat");
    Tools::WriteBytes(island, Bytes{1, 2});
    const int fd = ::open(island.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    for (const std::string& name : {"/dev/fd/" + std::to_string(fd), "/proc/self/fd/" + std::to_string(fd)}) {
        SCOPED_TRACE(name);
        try {
            Platform::CheckOutputTarget(name, {island});
            ADD_FAILURE() << "not refused";
        } catch (const Platform::IoError& e) {
            EXPECT_EQ(e.file(), name);
            EXPECT_EQ(e.reason(), "is an input of this command; choose another name");
        }
        EXPECT_NO_THROW(Platform::CheckOutputTarget(name, {Path("other.dat")}));
    }
    ::close(fd);
    EXPECT_EQ(ReadBack(island), (Bytes{1, 2}));
}

// A file system without Unix modes (FAT through FUSE) refuses the mode step with ENOSYS;
// the written file is put in place all the same.
TEST_F(SafeWrite, FileSystemWithoutModesKeepsTheFile) {
    const std::string replaced = Path("old.csv");
    Tools::WriteBytes(replaced, Bytes{1});
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "nameless");
        Platform::Testing::UseNamedTemporaryFiles(named);
        Platform::Testing::FailModeSteps(true);
        EXPECT_NO_THROW(Write(replaced, Bytes{2, 2}));
        EXPECT_NO_THROW(Write(Path("new.csv"), Bytes{3}));
        Platform::Testing::FailModeSteps(false);
        Platform::Testing::UseNamedTemporaryFiles(false);
        EXPECT_EQ(ReadBack(replaced), (Bytes{2, 2}));
        EXPECT_EQ(ReadBack(Path("new.csv")), Bytes{3});
    }
    EXPECT_EQ(FilesInFolder(), 2u);
}

// A temporary name carries the writer's process number; a later write into the folder
// removes those whose writer is gone, and leaves a running writer's and other names alone.
TEST_F(SafeWrite, StaleTemporaryNamesOfGoneWritersAreRemoved) {
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const std::string stale = Path(".qn" + std::to_string(gone) + "-abc123");
    const std::string running = Path(".qn" + std::to_string(::getppid()) + "-abc123");
    const std::string oldForm = Path(".qnabc123");
    for (const std::string& name : {stale, running, oldForm}) {
        Tools::WriteBytes(name, Bytes{1});
    }
    // A later run: each process cleans a folder once.
    const int status = InChild(true, [this] {
        Platform::OutputFile file(Path("map.png"));
        bool marked = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            marked = marked || entry.path().filename().string().rfind(".qn" + std::to_string(::getpid()) + "-", 0) == 0;
        }
        file.Commit();
        ::_exit(marked ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the temporary name carries the writer's number";
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_TRUE(std::filesystem::exists(oldForm));
}

// As root the machine's /dev/stdout link must never become a file. In a private mount
// namespace with a /dev of its own, each spelling writes through the link instead.
TEST_F(SafeWrite, StandardOutputLinkIsNeverReplaced) {
    const int status = InChild(false, [] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/dev", "tmpfs", 0, nullptr) != 0 ||
            ::symlink("/proc/self/fd/1", "/dev/stdout") != 0) {
            ::_exit(77);
        }
        const int null = ::open("/proc/self/fd/0", O_RDONLY); // keeps descriptor numbers apart
        (void)null;
        for (const char* name : {"//dev/stdout", "/dev//stdout", "/dev/./stdout", "/dev/../dev/stdout"}) {
            try {
                Platform::WriteFileWhole(name, reinterpret_cast<const uint8_t*>(""), 0);
            } catch (const Platform::IoError&) {
                ::_exit(2);
            }
            if (!std::filesystem::is_symlink("/dev/stdout")) {
                ::_exit(1);
            }
        }
    });
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no private mount namespace can be made here (needs root or a user namespace)";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the link was replaced, 2: the write failed";
}

// A link is replaced only when it leads to a regular file or nowhere; a link to a FIFO
// or a folder is refused as what it leads to, and stays.
TEST_F(SafeWrite, LinkToWhatIsNoRegularFileIsRefusedAndKept) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    std::filesystem::create_directories(Path("folder"));
    std::filesystem::create_symlink(Path("pipe"), Path("to-pipe.csv"));
    std::filesystem::create_symlink(Path("folder"), Path("to-folder.csv"));
    for (const bool named : {false, true}) {
        Platform::Testing::UseNamedTemporaryFiles(named);
        for (const auto& [link, reason] : {std::pair{Path("to-pipe.csv"), "not a regular file"},
                                           std::pair{Path("to-folder.csv"), "is a folder, not a file"}}) {
            SCOPED_TRACE(link);
            try {
                Write(link, Bytes{1});
                ADD_FAILURE() << "written";
            } catch (const Platform::IoError& e) {
                EXPECT_EQ(e.reason(), reason);
            }
            EXPECT_TRUE(std::filesystem::is_symlink(link));
        }
        Platform::Testing::UseNamedTemporaryFiles(false);
    }
    EXPECT_EQ(FilesInFolder(), 4u);
}

// A read-only file in a folder the user may write: a temporary file and a rename could
// replace it, but a plain overwrite would fail, and so must the write. Root may write
// anything, so the write runs as the user "nobody" then.
TEST_F(SafeWrite, ReadOnlyFileIsNotReplaced) {
    const std::string out = Path("12Craw.bmp");
    Tools::WriteBytes(out, Bytes{4, 5, 6});
    ::chmod(out.c_str(), 0444);
    ::chmod(dir_.c_str(), 0777);
    const auto attempt = [&out]() -> int {
        try {
            const Bytes fresh{9};
            Platform::WriteFileWhole(out, fresh.data(), fresh.size());
            return 1;
        } catch (const Platform::IoError& e) {
            return e.file() == out && e.reason() == std::strerror(EACCES) ? 0 : 2;
        }
    };
    int outcome = -1;
    if (::geteuid() != 0) {
        outcome = attempt();
    } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
            ::_exit(dropped ? attempt() : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        outcome = WEXITSTATUS(status);
    }
    EXPECT_EQ(outcome, 0) << "1: replaced, 2: another error, 3: could not become nobody";
    EXPECT_EQ(ReadBack(out), (Bytes{4, 5, 6}));
    EXPECT_EQ(FilesInFolder(), 1u);
}

} // namespace
