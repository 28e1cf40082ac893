// The cores this process may run on: those its affinity mask allows within its processor
// group, or every active core where the process spans several groups.
#include "platform/cores.h"

#include <bit>
#include <cstdint>

#include <windows.h>

namespace Platform {

unsigned UsableCores() {
    if (::GetActiveProcessorGroupCount() > 1) {
        const DWORD all = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
        return all > 0 ? static_cast<unsigned>(all) : 1u;
    }
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) == 0 || process == 0) {
        return 1;
    }
    return static_cast<unsigned>(std::popcount(static_cast<uint64_t>(process)));
}

} // namespace Platform
