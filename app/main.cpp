#include "dialogs.h"
#include "tform1.h"

#include "app/paths/qt_path_text.h"
#include "islandviews/island_files.h"
#include "platform/process_start.h"
#include "app/shell/program_files.h"
#include "platform/program_folders.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

// Last safety net: handlers catch their own exceptions through guarded().
class Application : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            QMessageBox::critical(nullptr, QStringLiteral("Quarnite"), QString::fromUtf8(error.what()));
        }
        return false;
    }
};

void DescribeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        "Browses the texture archive and the island files of the game. Each FILE is opened as if chosen "
        "in the window: a texture archive (*.tex) is loaded, a folder becomes the island folder, an island "
        "file (*.scp) is opened on the island check page. Archives are loaded first, islands last.");
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("FILE", "A texture archive, an island file or a folder of islands.",
                                 "[FILE...]");
}

// The window toolkit's own options, which it takes out of the arguments itself.
constexpr const char* ToolkitOptions = R"(
Options of the window toolkit (Qt):
  -platform NAME[:OPTIONS]   the window system plug-in (xcb, wayland, offscreen, ...)
  -platformtheme NAME        the platform theme
  -display DISPLAY           the X display to use
  -style NAME                the widget style (Fusion, Windows, ...)
  -stylesheet FILE           a style sheet applied to the whole window
  -reverse                   lays the window out right to left
  -qwindowgeometry GEOMETRY  the main window's size and place, as WIDTHxHEIGHT+X+Y
  -qwindowtitle TITLE        the main window's title
  -qwindowicon FILE          the main window's icon
  -session NAME              restores the session of that name
The environment variables QT_SCALE_FACTOR and QT_QPA_PLATFORM work as usual.
)";

// --help, --help-all and --version answer without a window system, so they work without a
// display. Only whole arguments count (before "--"): the toolkit's single-dash options such as
// -stylesheet are left to it.
std::optional<int> AnswerWithoutWindow(int& argc, char** argv) {
    enum class Ask { None, Help, HelpAll, Version } ask = Ask::None;
    for (int k = 1; k < argc; ++k) {
        const std::string_view argument(argv[k]);
        if (argument == "--") {
            break;
        }
        if (argument == "--help-all") {
            ask = Ask::HelpAll;
        } else if ((argument == "--help" || argument == "-h" || argument == "-?") && ask != Ask::HelpAll) {
            ask = Ask::Help;
        } else if ((argument == "--version" || argument == "-v") && ask == Ask::None) {
            ask = Ask::Version;
        }
    }
    if (ask == Ask::None) {
        return std::nullopt;
    }
    const QCoreApplication core(argc, argv);
    if (ask == Ask::Version) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    std::fputs(qPrintable(parser.helpText()), stdout);
    if (ask == Ask::HelpAll) {
        std::fputs(ToolkitOptions, stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A closed standard descriptor is opened on /dev/null for reading before the toolkit
    // could take its number for something of its own.
    Platform::OpenClosedStandardDescriptors();
    // Interrupted writes leave no temporary files; one over the size limit is an error.
    Platform::HandleOutputSignals();
    QCoreApplication::setApplicationName(QStringLiteral("quarnite"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUARNITE_VERSION));
    if (const std::optional<int> answered = AnswerWithoutWindow(argc, argv)) {
        return std::fflush(stdout) == 0 ? *answered : 1;
    }

    Application app(argc, argv);
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    // File names are bytes: the arguments (without the toolkit's own, which it took out
    // of argv) are taken as they are, not through the locale.
    QStringList arguments;
    for (int k = 0; k < argc; ++k) {
        arguments.append(QtPathText::ArgumentText(argv[k]));
    }
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quarnite: %s\nUsage: quarnite [FILE...]\n", qPrintable(parser.errorText()));
        return 2;
    }

    QtDialogs dialogs;
    // The text files and the settings lie beside the program, or in the installed share folder.
    // The program's folder as the system names it, byte for byte.
    const std::filesystem::path program = Platform::ProgramFolder(argc > 0 ? argv[0] : "quarnite");
    const std::string folder = TexGlobals::ProgramTextFolder(program.string());
    TForm1 form(dialogs, QtPathText::ArgumentText(folder.c_str()));
    if (!form.FormCreate()) {
        return 0;
    }
    // Size, place and splitter of the last run, from the user's configuration folder.
    form.setWindowSettingsFile(TForm1::DefaultWindowSettingsFile());
    form.RestoreWindowState();
    form.show();
    // Opened once the window is drawn, so its messages stand in front of it.
    form.RunWhenShown([&form, files = parser.positionalArguments()] { form.OpenGivenFiles(files); });
    return Application::exec();
}
