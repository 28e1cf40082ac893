// Every writer of the program against every kind of thing that may stand where it writes:
// a file, a link, a FIFO, a device, a folder, a full file system, a long name, a file
// size limit. Each case checks the exit code (or the window's message), the message, and
// what is left on disk: the link's target intact, the device still a device, no
// temporary file, no half file.
//
// The command-line writers run the built quarnite-cli; the settings file is written by
// the window in this process. Device nodes and the full file system (a small tmpfs) are
// made inside the test's own folder and need root; elsewhere those cases are skipped
// with the reason.
#include "scripted_dialogs.h"
#include "window_test_support.h"

#include "app/tform1.h"
#include "tools/bitmap_file_writer.h"
#include "tools/game_file_writer.h"
#include "ui_tform1.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr rlim_t SizeLimit = 10; // bytes; every output here is larger

QByteArray Local(const QString& path) {
    return QFile::encodeName(path);
}

struct stat Lstat(const QString& path) {
    struct stat info {};
    if (::lstat(Local(path).constData(), &info) != 0) {
        info.st_mode = 0;
    }
    return info;
}

// Names of our temporary files left in a folder.
QStringList Leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".qn*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// A small tmpfs inside the test's folder, filled to the last byte; unmounted when it goes.
class FullFileSystem {
  public:
    explicit FullFileSystem(const QString& folder) : folder_(folder) {
        QDir().mkpath(folder);
        mounted_ =
            ::mount("tmpfs", Local(folder).constData(), "tmpfs", MS_NOSUID, "size=256k,mode=0777") == 0;
        error_ = mounted_ ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    }
    ~FullFileSystem() {
        if (mounted_) {
            ::umount2(Local(folder_).constData(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }
    const QString& error() const { return error_; }

    // Fills what is left, so the next byte written anywhere on it fails.
    void Fill() const {
        const int fd = ::open(Local(folder_ + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), static_cast<std::size_t>(block.size())) > 0) {
        }
        char one = 'f';
        while (::write(fd, &one, 1) > 0) {
        }
        ::close(fd);
    }

  private:
    QString folder_;
    bool mounted_ = false;
    QString error_;
};

struct CliOutcome {
    int exitCode = -1;
    QString err;
};

} // namespace

class OutputTargetsTest : public QObject, WindowFixture {
    Q_OBJECT

    QString Work(const QString& name) const { return work_->filePath(name); }

    // quarnite-cli with its standard output going to stdoutFile (or read and dropped),
    // under a file size limit when asked.
    CliOutcome RunCli(const QStringList& arguments, const QString& stdoutFile = QString(),
                      bool limitSize = false) {
        QProcess process;
        process.setProgram(QStringLiteral(QUARNITE_CLI));
        process.setArguments(arguments);
        if (!stdoutFile.isEmpty()) {
            process.setStandardOutputFile(stdoutFile);
        }
        if (limitSize) {
            process.setChildProcessModifier([] {
                const struct rlimit limit { SizeLimit, SizeLimit };
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        }
        process.start();
        CliOutcome outcome;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            outcome.err = QStringLiteral("did not finish normally: ") + process.readAllStandardError();
            return outcome;
        }
        outcome.exitCode = process.exitCode();
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    // The game files the command-line writers read: an archive with texture 05 and an
    // island that uses it.
    void MakeGameFiles() {
        Tools::ArchivePlan plan;
        plan.palettes = {Tools::GradientPalette(1, 1)};
        plan.textures = {{0x05, 1, Tools::PatternPixels(5), "Five", {}}};
        Tools::WriteBytes(Work("Felder.tex").toStdString(), Tools::BuildArchive(plan).bytes);
        Tools::IslandPlan island;
        island.width = 8;
        island.tiles = {{0, 0, 2, {Tools::TileId(0x05, 0, 0), Tools::TileId(0x05, 1, 1)}}};
        Tools::WriteBytes(Work("island.scp").toStdString(), Tools::BuildIsland(island));
        QDir().mkpath(Work("tiles"));
    }

    // Runs one command-line writer with its output at target; for the bitmap writer the
    // target is the first file the export writes in its folder.
    CliOutcome RunWriter(const QString& writer, const QString& target, bool limitSize,
                         const QString& stdoutFile = QString()) {
        if (writer == "bitmap") {
            return RunCli({"export", Work("Felder.tex"), QFileInfo(target).absolutePath()}, stdoutFile,
                          limitSize);
        }
        if (writer == "CSV") {
            return RunCli({"texture-use", Work("island.scp"), "--csv", target}, stdoutFile, limitSize);
        }
        if (writer == "PNG") {
            return RunCli({"render-map", Work("island.scp"), "--tiles", Work("tiles"), "--kind", "fertility",
                           "-o", target},
                          stdoutFile, limitSize);
        }
        return RunCli({"textures", Work("Felder.tex"), "--json"}, target, limitSize);
    }

    // The file a good run leaves at target is what the writer writes.
    static bool LooksWritten(const QString& writer, const QString& path) {
        const QByteArray bytes = ReadAll(path);
        if (writer == "bitmap") {
            return bytes.size() == 66614 && bytes.startsWith("BM");
        }
        if (writer == "CSV") {
            return bytes.contains("\n05,2,");
        }
        if (writer == "PNG") {
            const QImage picture(path, "PNG");
            return picture.width() == 8 * 42 && picture.height() == 8 * 42; // 8 tiles of 42 pixels
        }
        if (writer == "ini") {
            return bytes.startsWith("[PGM-INFO]\r\n") && bytes.contains("Islands=");
        }
        return bytes.startsWith("{") && bytes.contains("\"textures\"");
    }

  private slots:
    void init() {
        NewProgramFolder();
        work_ = std::make_unique<QTemporaryDir>();
        QVERIFY(work_->isValid());
    }
    void cleanup() {
        Release();
        work_.reset();
    }

    void writersAgainstTargets_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("kind");
        for (const char* writer : {"bitmap", "CSV", "PNG", "ini", "stdout"}) {
            for (const char* kind : {"regular file", "link", "FIFO", "device", "folder", "full file system",
                                     "250-byte name", "size limit"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 onto %2").arg(writer, kind))) << writer << kind;
            }
        }
    }

    void writersAgainstTargets() {
        QFETCH(QString, writer);
        QFETCH(QString, kind);
        const bool root = ::geteuid() == 0;
        if ((kind == "device" && writer != "stdout") && !root) {
            QSKIP("making a device node needs root");
        }
        if (kind == "folder" && writer == "stdout") {
            QSKIP("standard output cannot be a folder: the shell refuses the redirection");
        }
        if (kind == "250-byte name" && (writer == "bitmap" || writer == "ini")) {
            QSKIP("this writer picks its own short file names");
        }

        const bool ini = writer == "ini";
        const bool out = writer == "stdout";
        // Where the target lies: the program folder for the settings file, a folder of
        // its own for everything else (the export writes a whole folder).
        QString folder = ini ? dir->path() : Work("out");
        std::unique_ptr<FullFileSystem> full;
        if (kind == "full file system") {
            if (!root) {
                QSKIP("mounting a small tmpfs needs root");
            }
            full = std::make_unique<FullFileSystem>(ini ? Work("program") : folder);
            if (!full->mounted()) {
                QSKIP(qPrintable("no tmpfs could be mounted: " + full->error()));
            }
            if (ini) {
                folder = Work("program");
            }
        }
        QDir().mkpath(folder);
        const QString name = ini                  ? QStringLiteral("Quarnite.ini")
                             : writer == "bitmap" ? QStringLiteral("05raw.bmp")
                             : kind == "250-byte name"
                                 ? QString(246, QLatin1Char('n')) + "." + writer.toLower().left(3)
                                 : "target." + writer.toLower();
        QString target = folder + "/" + name;
        if (out && kind == "device") {
            target = QStringLiteral("/dev/full"); // the one device a test may write to
        }

        // The window writes the settings file once at start; the case then puts its
        // target in that file's place and has the window write it again.
        if (ini) {
            if (full) {
                for (const char* file : {"TMainStrings.txt", "Buildings.txt"}) {
                    QVERIFY(
                        QFile::copy(QStringLiteral(QUARNITE_RESOURCES_DIR "/") + file, folder + "/" + file));
                }
                form = std::make_unique<TForm1>(dialogs, folder);
                QVERIFY(form->FormCreate());
            } else {
                CopyResources();
                QVERIFY(Start());
            }
            QVERIFY(QFile::exists(target));
            WriteAll(Work("islands/a.scp"), "x");
            dialogs.folderAnswers = {Work("islands")};
        } else {
            MakeGameFiles();
        }

        const QByteArray before = "what was here before\n";
        const QString victim = Work("victim.txt");
        if (kind == "regular file") {
            QFile::remove(target);
            WriteAll(target, before);
            QCOMPARE(::chmod(Local(target).constData(), 0640), 0);
        } else if (kind == "link") {
            WriteAll(victim, before);
            QFile::remove(target);
            QVERIFY(QFile::link(victim, target));
        } else if (kind == "FIFO") {
            QFile::remove(target);
            QCOMPARE(::mkfifo(Local(target).constData(), 0600), 0);
        } else if (kind == "device" && !out) {
            QFile::remove(target);
            // The numbers of the null device, but the node is ours, in our own folder.
            QCOMPARE(::mknod(Local(target).constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
        } else if (kind == "folder") {
            QFile::remove(target);
            QVERIFY(QDir().mkpath(target + "/inside"));
        } else if (kind == "full file system") {
            full->Fill();
        }
        const QByteArray iniBefore = ini && S_ISREG(Lstat(target).st_mode) ? ReadAll(target) : QByteArray();

        // Run the writer. A FIFO as standard output has a reader; nothing else does.
        int fifoReader = -1;
        if (out && kind == "FIFO") {
            fifoReader = ::open(Local(target).constData(), O_RDONLY | O_NONBLOCK);
            QVERIFY(fifoReader >= 0);
        }
        CliOutcome outcome;
        QString message; // the window's message, or the command's stderr
        if (ini) {
            const bool limit = kind == "size limit";
            struct rlimit saved {};
            if (limit) {
                // In this process: the window's own writer meets the limit. The signal
                // would end the test run; the program ignores it just the same.
                ::signal(SIGXFSZ, SIG_IGN);
                ::getrlimit(RLIMIT_FSIZE, &saved);
                const struct rlimit small { SizeLimit, saved.rlim_max };
                QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            }
            QTest::mouseClick(ui()->IslandPathButton, Qt::LeftButton);
            if (limit) {
                ::setrlimit(RLIMIT_FSIZE, &saved);
            }
            message = dialogs.messages.join(QLatin1Char('\n'));
        } else {
            outcome = RunWriter(writer, target, kind == "size limit");
            if (kind == "250-byte name" && outcome.exitCode == 0) {
                outcome = RunWriter(writer, target, false); // once more, over the first file
            }
            message = outcome.err;
        }
        QByteArray fromFifo;
        if (fifoReader >= 0) {
            char block[65536];
            ssize_t got = 0;
            while ((got = ::read(fifoReader, block, sizeof block)) > 0) {
                fromFifo.append(block, got);
            }
            ::close(fifoReader);
        }

        // What each kind must give.
        const auto expectFailure = [&](const QString& reason) {
            const QString expected = ini   ? target + ": " + reason
                                     : out ? "quarnite-cli: standard output: " + reason + "\n"
                                           : "quarnite-cli: " + target + ": " + reason + "\n";
            if (!ini) {
                QCOMPARE(outcome.exitCode, 1);
            }
            QCOMPARE(message, expected);
        };
        const auto expectSuccess = [&] {
            if (!ini) {
                QVERIFY2(outcome.exitCode == 0, qPrintable(message));
            }
            QVERIFY2(ini ? dialogs.messages.isEmpty() : message.isEmpty(), qPrintable(message));
        };
        const mode_t kindBits = Lstat(target).st_mode & S_IFMT;
        if (kind == "regular file") {
            expectSuccess();
            QVERIFY(LooksWritten(writer, target));
            if (!out) { // a redirection is the shell's open, not ours
                QCOMPARE(Lstat(target).st_mode & 07777, 0640u);
            }
        } else if (kind == "link") {
            expectSuccess();
            if (out) {
                // A redirection through a link writes where it points, as a shell's does.
                QCOMPARE(kindBits, static_cast<mode_t>(S_IFLNK));
                QVERIFY(LooksWritten(writer, victim));
            } else {
                QCOMPARE(kindBits, static_cast<mode_t>(S_IFREG));
                QVERIFY(LooksWritten(writer, target));
                QCOMPARE(ReadAll(victim), before);
            }
        } else if (kind == "FIFO") {
            if (out) {
                expectSuccess();
                QVERIFY(fromFifo.startsWith("{"));
            } else {
                expectFailure(QStringLiteral("not a regular file"));
            }
            QCOMPARE(kindBits, static_cast<mode_t>(S_IFIFO));
        } else if (kind == "device") {
            expectFailure(out ? QString::fromLocal8Bit(std::strerror(ENOSPC))
                              : QStringLiteral("not a regular file"));
            QCOMPARE(kindBits, static_cast<mode_t>(S_IFCHR));
        } else if (kind == "folder") {
            expectFailure(QStringLiteral("is a folder, not a file"));
            QCOMPARE(kindBits, static_cast<mode_t>(S_IFDIR));
            QVERIFY(QFileInfo::exists(target + "/inside"));
        } else if (kind == "full file system" || kind == "size limit") {
            expectFailure(QString::fromLocal8Bit(std::strerror(kind == "size limit" ? EFBIG : ENOSPC)));
            if (ini) {
                QCOMPARE(ReadAll(target), iniBefore); // the old settings, whole
            } else if (!out) {
                QCOMPARE(kindBits, static_cast<mode_t>(0)); // no half file
            }
        } else if (kind == "250-byte name") {
            expectSuccess();
            QCOMPARE(QFileInfo(target).fileName().toUtf8().size(), 250);
            QVERIFY(LooksWritten(writer, target));
        }
        if (!out || kind != "device") {
            QCOMPARE(Leftovers(folder), QStringList());
        }
        // The export stops at the first failure; what it wrote before is whole.
        if (writer == "bitmap") {
            for (const QFileInfo& file : QDir(folder).entryInfoList({"*.bmp"}, QDir::Files)) {
                QVERIFY2(file.size() == 66614 || file.size() == 54 + 42 * 128, qPrintable(file.filePath()));
            }
        }
    }

    // The game-file rule: an output that is one of the command's inputs (by any name) or
    // that has a game file's name is refused before anything is written, and what was
    // there stays as it was.
    void gameFilesAndInputs_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        const QString input = QStringLiteral("is an input of this command; choose another name");
        const QString gameFile = QStringLiteral("quarnite never writes game files");
        QTest::newRow("map onto its island") << "PNG"
                                             << "island.dat" << input;
        QTest::newRow("map onto a link to its island") << "PNG"
                                                       << "link.png" << input;
        QTest::newRow("map onto a tile it reads") << "PNG texture"
                                                  << "tiles/0500.bmp" << input;
        QTest::newRow("map onto another island") << "PNG"
                                                 << "other.scp" << gameFile;
        QTest::newRow("map onto an archive's name") << "PNG"
                                                    << "new/Felder.TEX" << gameFile;
        QTest::newRow("CSV onto a scanned island") << "CSV"
                                                   << "islands/a.scp" << gameFile;
        QTest::newRow("CSV onto a link to a scanned island") << "CSV"
                                                             << "link.csv" << input;
        QTest::newRow("export onto its archive") << "bitmap"
                                                 << "out/05raw.bmp" << input;
        QTest::newRow("import onto its bitmap") << "import"
                                                << "out/06A0.bmp" << input;
    }

    void gameFilesAndInputs() {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        MakeGameFiles();
        QDir().mkpath(Work("islands"));
        QDir().mkpath(Work("out"));
        QVERIFY(QFile::copy(Work("island.scp"), Work("island.dat")));
        QVERIFY(QFile::copy(Work("island.scp"), Work("islands/a.scp")));
        QVERIFY(QFile::copy(Work("island.scp"), Work("other.scp")));
        QVERIFY(QFile::link(Work("island.dat"), Work("link.png")));
        QVERIFY(QFile::link(Work("islands/a.scp"), Work("link.csv")));
        // The archive itself under the name of the first file the export writes.
        QVERIFY(QFile::copy(Work("Felder.tex"), Work("out/05raw.bmp")));
        // A bitmap to import under the name of one the import would write for it.
        Tools::WriteBytes(Work("out/06A0.bmp").toStdString(), Tools::BuildBitmap(Tools::PaletteBitmap(256)));
        // A tile picture the map reads, so the map gets as far as its output.
        QVERIFY(QDir().mkpath(Work("tiles")));
        QImage tile(42, 42, QImage::Format_RGB888);
        tile.fill(Qt::darkGreen);
        QVERIFY(tile.save(Work("tiles/0500.bmp"), "BMP"));
        {
            Tools::IslandPlan island;
            island.width = 8;
            island.tiles = {{0, 0, 1, {Tools::TileId(0x05, 0, 0)}}};
            Tools::WriteBytes(Work("textured.dat").toStdString(), Tools::BuildIsland(island));
        }
        const QString path = Work(target);
        const QByteArray before = ReadAll(path);

        CliOutcome outcome;
        if (command == "PNG") {
            outcome = RunCli(
                {"render-map", Work("island.dat"), "--tiles", Work("tiles"), "--kind", "height", "-o", path});
        } else if (command == "PNG texture") {
            outcome = RunCli({"render-map", Work("textured.dat"), "--tiles", Work("tiles"), "-o", path});
        } else if (command == "CSV") {
            outcome = RunCli({"texture-use", Work("islands"), "--csv", path});
        } else if (command == "bitmap") {
            outcome = RunCli({"export", Work("out/05raw.bmp"), Work("out")});
        } else {
            outcome = RunCli(
                {"import", path, "--archive", Work("Felder.tex"), "--out", Work("out"), "--owner", "QA"});
        }
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.endsWith("quarnite-cli: " + path + ": " + reason + "\n"),
                 qPrintable(outcome.err));
        QCOMPARE(ReadAll(path), before);
        QCOMPARE(Leftovers(QFileInfo(path).absolutePath()), QStringList());
        if (target.startsWith("link")) {
            QVERIFY(QFileInfo(path).isSymLink());
        }
    }

    // A descriptor's name is written to that descriptor, as a stream: the picture or the
    // table goes to standard output, the map's "Wrote" line to stderr, and no name is
    // created or replaced. A link to a FIFO is refused as the FIFO would be, and stays.
    void descriptorNamesAndLinksToFifos_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("target");
        for (const char* writer : {"PNG", "CSV"}) {
            for (const char* target : {"-", "/proc/self/fd/1", "/dev/fd/1", "link to FIFO"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1 onto %2").arg(writer, target)))
                    << writer << target;
            }
        }
    }

    void descriptorNamesAndLinksToFifos() {
        QFETCH(QString, writer);
        QFETCH(QString, target);
        MakeGameFiles();
        const bool fifo = target == "link to FIFO";
        if (fifo) {
            QCOMPARE(::mkfifo(Local(Work("fifo")).constData(), 0600), 0);
            QVERIFY(QFile::link(Work("fifo"), Work("link.out")));
            target = Work("link.out");
        }
        const QString stdoutFile = Work("stdout.bin");
        const CliOutcome outcome = RunWriter(writer, target, false, stdoutFile);
        if (fifo) {
            QCOMPARE(outcome.exitCode, 1);
            QCOMPARE(outcome.err, "quarnite-cli: " + target + ": not a regular file\n");
            QVERIFY(QFileInfo(target).isSymLink());
            QCOMPARE(Lstat(Work("fifo")).st_mode & S_IFMT, static_cast<mode_t>(S_IFIFO));
        } else {
            QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
            QVERIFY(LooksWritten(writer, stdoutFile));
            if (writer == "PNG") {
                QVERIFY2(outcome.err.startsWith("Wrote "), qPrintable(outcome.err));
            }
        }
        QCOMPARE(Leftovers(work_->path()), QStringList());
    }

    // An installed program (its text files in share/quarnite) keeps its settings in the
    // user's configuration folder, whoever runs it, and writes nothing into the package.
    void settingsOfAnInstalledProgramGoToTheUser() {
        const QString share = Work("prefix/share/quarnite");
        QDir().mkpath(share);
        for (const char* file : {"TMainStrings.txt", "Buildings.txt"}) {
            QVERIFY(QFile::copy(QStringLiteral(QUARNITE_RESOURCES_DIR "/") + file, share + "/" + file));
        }
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", Work("config").toUtf8());
        form = std::make_unique<TForm1>(dialogs, share + "/");
        const bool created = form->FormCreate();
        saved.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", saved);
        QVERIFY(created);
        QVERIFY(LooksWritten("ini", Work("config/quarnite/Quarnite.ini")));
        QCOMPARE(QDir(share).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Buildings.txt", "TMainStrings.txt"}));
    }

  private:
    std::unique_ptr<QTemporaryDir> work_;
};

QTEST_MAIN(OutputTargetsTest)
#include "test_output_targets.moc"
