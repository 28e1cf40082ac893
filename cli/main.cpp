// quarnite-cli: the window's archive and island work from the command line.
// The program's options and the command name are parsed here; each command parses the rest.
#include "cli_commands.h"
#include "cli_parser.h"

#include "platform/process_start.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& arguments);
    const char* summary;
};

// One line per command; a new command adds its command_<name>.cpp and a line here.
const std::array Commands = {
    Command{"textures", Cli::RunTextures, "List the textures of a texture archive (--json for all details)."},
    Command{"export", Cli::RunExport,
            "Write every texture as a raw bitmap and 36 tile bitmaps (BMP or PNG) into a folder."},
    Command{"texture-use", Cli::RunTextureUse, "Count island tiles per texture and quarter (CSV or JSON)."},
    Command{"find-texture", Cli::RunFindTexture,
            "List the map cells of chosen texture groups in every island."},
    Command{"palette-use", Cli::RunPaletteUse, "List the islands whose tiles use a palette."},
    Command{"import", Cli::RunImport,
            "Take a 256 x 256 BMP, palette PNG or GIF as a new texture and write its files."},
    Command{"upgrade-check", Cli::RunUpgradeCheck, "Report the island tiles that archive version 2 changes."},
    Command{"island", Cli::RunIsland,
            "Open an island and print its textures, mines, deposits and cities as JSON."},
    Command{"render-map", Cli::RunRenderMap,
            "Draw an island as a texture, fertility or height map into a PNG file."},
    Command{"palette", Cli::RunPalette, "Write one palette as a GIMP, JASC or Adobe palette file."},
    Command{"palettes", Cli::RunPalettes,
            "Write every palette of an archive as palette files into a folder."},
};

const std::string Usage = "quarnite-cli <command> [options] [arguments]";

std::string CommandList() {
    std::string text = "Commands:\n";
    for (const Command& command : Commands) {
        std::string name = command.name;
        name.resize(std::max<std::size_t>(name.size(), 14), ' ');
        text += "  " + name + "  " + command.summary + "\n";
    }
    text += "Run 'quarnite-cli <command> --help' or 'quarnite-cli help <command>' for a command's options.";
    return text;
}

// Runs the command named first with the arguments after it. "help" and "help COMMAND"
// print what "--help" and "COMMAND --help" print.
int RunCommand(const Cli::CliParser& line) {
    std::vector<std::string> rest(line.Arguments().begin() + 1, line.Arguments().end());
    std::string name = line.Arguments().front();
    if (name == "help") {
        if (rest.empty()) {
            return line.ShowHelp();
        }
        if (rest.size() > 1 || rest.front().starts_with('-')) {
            return line.UsageError("help takes one command name");
        }
        name = rest.front();
        rest = {"--help"};
    }
    for (const Command& command : Commands) {
        if (name == command.name) {
            rest.insert(rest.begin(), "quarnite-cli " + name);
            return command.run(rest);
        }
    }
    return line.UsageError("unknown command '" + name + "'");
}

} // namespace

int main(int argc, char* argv[]) {
    // A closed standard descriptor is opened on /dev/null for reading before anything
    // else could take its number: a write to a closed standard output then fails with
    // "Bad file descriptor", and nothing meant for a file lands there.
    Platform::OpenClosedStandardDescriptors();
    // Into a closed pipe the program ends quietly, as text filters do ("| head"), even
    // when its parent ignored the signal.
    Platform::EndQuietlyAtClosedPipe();
    // An interrupted write leaves no temporary file, and one over the size limit fails
    // with a message instead of killing the program.
    Platform::HandleOutputSignals();
    // Every file the command reads is one of its inputs, which no output may overwrite,
    // whatever name or descriptor reaches it.
    Platform::CountReadFilesAsInputs();
    // Output that never reached standard output is a failure, found at the latest here.
    std::atexit(Cli::CheckStdoutAtExit);
    // File names are bytes: the arguments are taken as they are, not through the locale.
    // The system's error texts in the user's language and character set, as they have always
    // been said; numbers and everything else stay in the C locale.
    std::setlocale(LC_CTYPE, "");
#ifdef LC_MESSAGES
    // Only C libraries with a category for messages have it (Windows' has none).
    std::setlocale(LC_MESSAGES, "");
#endif
    const std::vector<std::string> arguments(argv, argv + argc);

    Cli::CliParser line(Usage,
                        "Works on the texture archive and island files of the game.\n\n" + CommandList());
    line.AddVersion();
    // Everything after the command name belongs to the command.
    line.AddRepeatedArgument({"command", "The command to run (see the list above)."});
    line.LeaveOptionsAfterTheFirstArgument();
    if (const auto done = line.Parse(arguments)) {
        return *done;
    }
    return RunCommand(line);
}
