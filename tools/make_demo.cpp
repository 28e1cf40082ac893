// Writes the demo workspace into the folder given as the only argument.
#include "demo_workspace.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

constexpr const char* Usage = "usage: quarnite-make-demo [--] FOLDER\n"
                              "Writes a demo texture archive, islands and a bitmap to import into FOLDER.\n";

int UsageError(const std::string& message) {
    std::cerr << "quarnite-make-demo: " << message << '\n' << Usage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // An option is never taken for a folder name: "--help" would otherwise become a
    // folder of that name full of demo files. "--" lets a folder start with a dash.
    int first = 1;
    if (argc > 1) {
        const std::string option = argv[1];
        if (option == "--help" || option == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (option == "--") {
            first = 2;
        } else if (option.size() > 1 && option[0] == '-') {
            return UsageError("unknown option " + option);
        }
    }
    if (argc - first != 1) {
        return UsageError(argc - first < 1 ? "missing FOLDER" : "too many arguments");
    }
    try {
        Tools::WriteDemoWorkspace(argv[first]);
    } catch (const std::exception& error) {
        std::cerr << "quarnite-make-demo: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
