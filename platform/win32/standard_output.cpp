// Writing to a C runtime descriptor whole, and standard output through it.
#include "platform/standard_output.h"

#include "platform/io_error.h"
#include "platform/output_file.h"
#include "platform/run_inputs.h"
#include "platform/system.h"
#include "platform/win32/win32_parts.h"

#include <atomic>
#include <cstdint>
#include <optional>

#include <io.h>
#include <windows.h>

namespace Platform {

namespace {

std::atomic<bool> endAtClosedPipe{false};

} // namespace

namespace Win32 {

void EndAtClosedPipe() {
    endAtClosedPipe.store(true);
}

unsigned long WriteAll(int descriptor, const void* data, std::size_t size) {
    const intptr_t handle = ::_get_osfhandle(descriptor);
    if (handle == -1 || handle == -2) {
        return ERROR_INVALID_HANDLE;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    DWORD pause = 0;
    while (size > 0) {
        const DWORD piece = size > (DWORD{1} << 30) ? DWORD{1} << 30 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (::WriteFile(reinterpret_cast<HANDLE>(handle), bytes, piece, &written, nullptr) == 0) {
            const DWORD error = ::GetLastError();
            if ((error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE) && endAtClosedPipe.load()) {
                // The reader has gone ("| more" closed): end quietly, as a text filter does.
                RemovePendingOutputFiles();
                ::ExitProcess(1);
            }
            return error;
        }
        if (written == 0) {
            // A pipe someone set not to wait takes nothing while it is full: wait until it
            // takes more, a little longer each time, up to a tenth of a second.
            ::Sleep(pause);
            pause = pause == 0 ? 1 : (pause < 100 ? pause * 2 : 100);
            continue;
        }
        pause = 0;
        bytes += written;
        size -= written;
    }
    return 0;
}

} // namespace Win32

namespace {

const char* const Shown = "standard output";

std::optional<IoError> refusal;
bool checked = false;

} // namespace

void WriteStandardOutput(const void* data, std::size_t size) {
    if (!checked) {
        checked = true;
        if (!System::WasOpenAtStart(1)) {
            refusal = IoError(Shown, "write", Win32::ReasonOf(ERROR_INVALID_HANDLE));
        } else {
            try {
                RunInputs::RefuseDescriptorOfAnInput(1, Shown);
            } catch (const IoError& error) {
                refusal = error;
            }
        }
    }
    if (refusal) {
        throw *refusal;
    }
    if (const unsigned long error = Win32::WriteAll(1, data, size); error != 0) {
        throw IoError(Shown, "write", Win32::ReasonOf(error));
    }
}

void CloseStandardOutput() {
    if (::_close(1) != 0) {
        throw IoError(Shown, "close", Win32::ReasonOf(::GetLastError()));
    }
}

} // namespace Platform
