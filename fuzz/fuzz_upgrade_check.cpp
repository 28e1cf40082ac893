// Feeds arbitrary bytes to the upgrade check of one island, as its private copy.
#include "texarchive/archive_upgrade.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TexGlobals::ChunkBuffer copy;
    copy.SetCapacity(size + 1);
    if (size > 0) {
        std::memcpy(copy.Data(), data, size);
    }
    const auto findings = TexArchive::CheckIslandCopyForUpgrade(copy, static_cast<int32_t>(size));
    volatile std::size_t sink = findings.size();
    (void)sink;
    return 0;
}
