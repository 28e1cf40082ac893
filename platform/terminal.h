#pragma once
// Whether a progress line on standard error would be seen by someone: true when it is a
// terminal, false when it is redirected to a file or a pipe. The one place the commands
// ask the operating system about the terminal (terminal_posix.cpp).

namespace Platform {

bool StandardErrorIsTerminal();

} // namespace Platform
