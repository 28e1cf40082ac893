// Writes the demo workspace into the folder given as the only argument.
#include "demo_workspace.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quarnite-make-demo FOLDER\n";
        return 2;
    }
    try {
        Tools::WriteDemoWorkspace(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "quarnite-make-demo: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
