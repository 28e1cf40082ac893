/*
 * Remembers the identity of each file noted while counting is on, so that a descriptor leading to
 * one of them can be refused as output. Files noted before CountReadFilesAsInputs runs are not
 * remembered.
 */
#include "platform/run_inputs.h"

#include "platform/io_error.h"
#include "platform/process_start.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Platform {

namespace {

std::atomic<bool> counting{false};
// Guards inputs; it is not recursive, so Note searches the list itself instead of calling Holds.
std::mutex mutex;
std::vector<System::FileIdentity> inputs;

} // namespace

void CountReadFilesAsInputs() {
    counting.store(true);
}

namespace RunInputs {

bool Counting() {
    return counting.load();
}

void Note(const System::FileIdentity& file) {
    if (!counting.load()) {
        return;
    }
    const std::lock_guard lock(mutex);
    if (std::find(inputs.begin(), inputs.end(), file) == inputs.end()) {
        inputs.push_back(file);
    }
}

bool Holds(const System::FileIdentity& file) {
    const std::lock_guard lock(mutex);
    return std::find(inputs.begin(), inputs.end(), file) != inputs.end();
}

void RefuseDescriptorOfAnInput(int descriptor, const std::string& shown) {
    if (!counting.load()) {
        return;
    }
    // Compares identities, not names, so an input reached by another path still matches; a
    // descriptor that is not open passes.
    if (const auto file = System::IdentityOfDescriptor(descriptor); file && Holds(*file)) {
        throw IoError(shown, "create", "is an input of this command; choose another name");
    }
}

} // namespace RunInputs

} // namespace Platform
