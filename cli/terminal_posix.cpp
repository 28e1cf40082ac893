/*
 * Asks POSIX isatty about standard error; any result but 1 means no.
 */
#include "terminal.h"

#include <unistd.h>

namespace Cli {

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace Cli
