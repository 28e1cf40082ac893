// The program's start: the standard descriptors in binary mode, UTF-8 on the console, and
// a process ended by Ctrl+C, Ctrl+Break, closing its console, logging off or a crash
// removes its pending temporary files first.
#include "platform/output_file.h"
#include "platform/process_start.h"
#include "platform/win32/win32_parts.h"

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace Platform {

namespace {

UINT consoleCodePage = 0; // the console's output code page before ours, 0 when unchanged

void RestoreConsoleCodePage() {
    if (consoleCodePage != 0) {
        ::SetConsoleOutputCP(consoleCodePage);
    }
}

BOOL WINAPI RemovePendingAtConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        Win32::RemovePendingForGood();
        RestoreConsoleCodePage();
        break;
    default:
        break;
    }
    // Not handled: the next handler, in the end the system's, ends the process as usual.
    return FALSE;
}

LONG WINAPI RemovePendingAtCrash(EXCEPTION_POINTERS*) {
    RemovePendingOutputFiles();
    return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void RemovePendingAtAbort(int signal) {
    RemovePendingOutputFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void OpenClosedStandardDescriptors() {
    Win32::RecordOpenDescriptors();
    for (int fd = 0; fd <= 2; ++fd) {
        if (::_get_osfhandle(fd) != -1 && ::_get_osfhandle(fd) != -2) {
            continue;
        }
        const int opened = ::_open("NUL", _O_RDONLY | _O_BINARY);
        if (opened >= 0 && opened != fd) {
            ::_dup2(opened, fd);
            ::_close(opened);
        }
    }
    // Bytes go out as they are written: no "\n" becomes "\r\n", so every output equals
    // the other systems' byte for byte.
    for (int fd = 0; fd <= 2; ++fd) {
        ::_setmode(fd, _O_BINARY);
    }
    // The program's text is UTF-8; a console shows it as such until the program ends.
    if (::GetConsoleWindow() != nullptr && ::GetConsoleOutputCP() != CP_UTF8) {
        const UINT previous = ::GetConsoleOutputCP();
        if (previous != 0 && ::SetConsoleOutputCP(CP_UTF8) != 0) {
            consoleCodePage = previous;
            std::atexit(RestoreConsoleCodePage);
        }
    }
}

void HandleOutputSignals() {
    ::SetConsoleCtrlHandler(RemovePendingAtConsoleEvent, TRUE);
    ::SetUnhandledExceptionFilter(RemovePendingAtCrash);
    if (std::signal(SIGABRT, RemovePendingAtAbort) == SIG_IGN) {
        std::signal(SIGABRT, SIG_IGN);
    }
}

void EndQuietlyAtClosedPipe() {
    Win32::EndAtClosedPipe();
}

} // namespace Platform
