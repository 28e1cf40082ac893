// Writing to a descriptor whole, and standard output through it.
#include "platform/standard_output.h"

#include "platform/io_error.h"
#include "platform/posix/posix_parts.h"
#include "platform/run_inputs.h"
#include "platform/system.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include <poll.h>
#include <unistd.h>

namespace Platform {

namespace Posix {

int WriteAll(int descriptor, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A write may take only part: of 10 bytes with 4 written, the next round offers the remaining
    // 6 from bytes + 4. A size of 0 returns success without any write.
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor someone left non-blocking: wait until it takes more.
            struct pollfd ready {
                descriptor, POLLOUT, 0
            };
            // The wait has no time limit. An interrupted wait falls through to another write,
            // which blocks again or reports the real error.
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                return errno;
            }
            continue;
        }
        // A result of 0 sets no errno and would loop for ever, so it is reported as EIO.
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace Posix

namespace {

const char* const Shown = "standard output";

// The verdict on standard output, decided before its first byte.
std::optional<IoError> refusal;
bool checked = false;

} // namespace

void WriteStandardOutput(const void* data, std::size_t size) {
    if (!checked) {
        checked = true;
        // Descriptor 1 may by now be the null device that OpenClosedStandardDescriptors put there,
        // so the record from the start is asked, not the descriptor.
        if (!System::WasOpenAtStart(STDOUT_FILENO)) {
            refusal = IoError(Shown, "write", std::strerror(EBADF));
        } else {
            try {
                RunInputs::RefuseDescriptorOfAnInput(STDOUT_FILENO, Shown);
            } catch (const IoError& error) {
                refusal = error;
            }
        }
    }
    // The verdict is kept, so each later call throws the same error again without repeating the
    // checks.
    if (refusal) {
        throw *refusal;
    }
    if (const int error = Posix::WriteAll(STDOUT_FILENO, data, size); error != 0) {
        throw IoError(Shown, "write", std::strerror(error));
    }
}

void CloseStandardOutput() {
    // Some file systems report a failed write only at close, so the result matters.
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR) {
        throw IoError(Shown, "close", std::strerror(errno));
    }
}

} // namespace Platform
