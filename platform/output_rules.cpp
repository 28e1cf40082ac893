// The writer's rules that are no system call: which names are game files, which names
// stand for a descriptor, and whether an output is one of the run's inputs. The same on
// every system; what they ask of the system goes through system.h.
#include "platform/output_file.h"

#include "platform/io_error.h"
#include "platform/system.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace Platform {

namespace {

const char* const InputReason = "is an input of this command; choose another name";
const char* const GameFileReason = "quarnite never writes game files";

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    for (std::size_t k = 0; k < suffix.size(); ++k) {
        char c = text[text.size() - suffix.size() + k];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != suffix[k]) {
            return false;
        }
    }
    return true;
}

// The decimal number that is all of text, or -1.
int NumberOf(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return -1;
    }
    int number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        number = number * 10 + (c - '0');
    }
    return number;
}

// The descriptor that a lexically normal absolute name spells, or -1.
int DescriptorSpelledBy(const std::string& text) {
    if (text == "/dev/stdout") {
        return 1;
    }
    if (text == "/dev/stderr") {
        return 2;
    }
    if (text == "/dev/stdin") {
        return 0;
    }
    const std::string ownFolder = "/proc/" + std::to_string(System::ProcessId()) + "/fd/";
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), ownFolder}) {
        if (text.compare(0, prefix.size(), prefix) == 0) {
            return NumberOf(std::string_view(text).substr(prefix.size()));
        }
    }
    return -1;
}

// The name lexically normal, without a trailing separator ("/dev/./stdout/" reads as
// "/dev/stdout").
std::filesystem::path Normal(const std::filesystem::path& name) {
    std::filesystem::path normal = name.lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// Only the bare dash: "./-" is a file of that name.
bool IsDash(const std::filesystem::path& name) {
    return name.native().size() == 1 && name.native()[0] == '-';
}

std::string Shown(const std::filesystem::path& output) {
    return IsDash(output) ? std::string("standard output") : output.string();
}

std::vector<System::FileIdentity> IdsOf(const std::vector<std::filesystem::path>& inputs) {
    std::vector<System::FileIdentity> ids;
    for (const std::filesystem::path& input : inputs) {
        if (const auto id = System::IdentityOfPath(input)) {
            ids.push_back(*id);
        }
    }
    return ids;
}

bool IsOneOf(const std::optional<System::FileIdentity>& file, const std::vector<System::FileIdentity>& ids) {
    return file && std::find(ids.begin(), ids.end(), *file) != ids.end();
}

// What the output leads to: the descriptor's file for a descriptor's name, else the path's.
std::optional<System::FileIdentity> IdentityOfOutput(const std::filesystem::path& output) {
    if (const int descriptor = DescriptorOfName(output); descriptor >= 0) {
        if (!System::WasOpenAtStart(descriptor)) {
            return std::nullopt;
        }
        return System::IdentityOfDescriptor(descriptor);
    }
    return System::IdentityOfPath(output);
}

} // namespace

bool IsGameFileName(const std::filesystem::path& name) {
    const std::string text = name.filename().string();
    return EndsWithNoCase(text, ".scp") || EndsWithNoCase(text, ".tex");
}

int DescriptorOfName(const std::filesystem::path& name) {
    if (IsDash(name)) {
        return 1;
    }
    // A chain of links ends at a descriptor's name or at a file; as many steps as the
    // system itself would follow.
    std::filesystem::path current = name;
    for (int step = 0; step < 40; ++step) {
        const std::filesystem::path normal = Normal(current);
        if (normal.is_absolute()) {
            if (const int descriptor = DescriptorSpelledBy(normal.string()); descriptor >= 0) {
                return descriptor;
            }
        }
        const std::optional<std::filesystem::path> next = System::LinkTarget(current);
        if (!next) {
            return -1;
        }
        current = next->is_absolute() ? *next : current.parent_path() / *next;
    }
    return -1;
}

void CheckOutputTarget(const std::filesystem::path& output,
                       const std::vector<std::filesystem::path>& inputs) {
    const bool descriptor = DescriptorOfName(output) >= 0;
    if (!descriptor && IsGameFileName(output)) {
        throw IoError(Shown(output), "create", GameFileReason);
    }
    if (IsOneOf(IdentityOfOutput(output), IdsOf(inputs))) {
        throw IoError(Shown(output), "create", InputReason);
    }
}

void CheckOutputFolder(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& inputs,
                       const std::function<bool(const std::string& name)>& writes) {
    const std::vector<System::FileIdentity> ids = IdsOf(inputs);
    std::error_code error;
    if (ids.empty() || !std::filesystem::is_directory(folder, error)) {
        return;
    }
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        if (writes(path.filename().string()) && IsOneOf(System::IdentityOfPath(path), ids)) {
            throw IoError(path.string(), "create", InputReason);
        }
    }
}

} // namespace Platform
