// The program's start: the standard descriptors, and a process ended by a signal removes
// its pending temporary names first. Another system does this differently (a console
// control handler instead of signals), so it stays in its own file.
#include "platform/output_file.h"
#include "platform/posix/posix_parts.h"
#include "platform/process_start.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <vector>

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

// Every signal whose default action ends the process and that a handler can catch.
std::vector<int> EndingSignals() {
    std::vector<int> signals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
                             SIGUSR2, SIGXCPU, SIGVTALRM, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,
                             SIGILL,  SIGSYS,  SIGTRAP, SIGPROF, SIGIO};
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    return signals;
}

} // namespace

void OpenClosedStandardDescriptors() {
    Posix::RecordOpenDescriptors();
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
    for (const int signal : EndingSignals()) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0) {
            continue;
        }
        // A signal the caller's parent chose to ignore (nohup, a background job) stays
        // ignored, and one a sanitizer already handles stays its.
        if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

void EndQuietlyAtClosedPipe() {
    std::signal(SIGPIPE, SIG_DFL);
}

} // namespace Platform
