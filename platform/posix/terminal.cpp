/*
 * Tells whether standard error is a terminal, by asking isatty.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace Platform {

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace Platform
