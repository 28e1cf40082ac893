// The program's start that goes with the safe writer: the standard descriptors, and a
// process ended by a signal removes its pending temporary names first. Kept apart from
// output_file.cpp because it is the one piece of a program's start that another system
// would do differently (a console control handler instead of signals).
#include "platform/output_file.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace Platform {

namespace {

extern "C" void RemovePendingAndRaise(int signal) {
    const int savedErrno = errno;
    RemovePendingOutputFiles();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    errno = savedErrno;
    ::raise(signal);
}

} // namespace

void OpenClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        // The lowest free descriptor is fd itself, as the ones below it are open by now.
        const int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

void HandleOutputSignals() {
    ProcessUmask();
    ::signal(SIGXFSZ, SIG_IGN);
    static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free slots");
    struct sigaction action {};
    action.sa_handler = RemovePendingAndRaise;
    sigemptyset(&action.sa_mask);
    for (const int signal :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM}) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        // A signal the caller's parent chose to ignore (nohup, a background job) stays ignored.
        if (previous.sa_handler == SIG_DFL) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

void EndQuietlyAtClosedPipe() {
    std::signal(SIGPIPE, SIG_DFL);
}

} // namespace Platform
