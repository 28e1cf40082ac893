// Arguments as paths: on this system both are bytes, taken as they are.
#include "platform/path_text.h"

namespace Platform {

std::filesystem::path ArgumentPath(const char* argument) {
    return std::filesystem::path(std::string(argument != nullptr ? argument : ""));
}

} // namespace Platform
