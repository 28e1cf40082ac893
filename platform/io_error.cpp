/*
 * Builds the exception's message and keeps its three parts separately readable.
 */
#include "platform/io_error.h"

#include <cerrno>
#include <cstring>

namespace Platform {

// The base is initialised first, so the message is built before the strings are moved from.
IoError::IoError(std::string file, std::string operation, std::string reason)
    : std::runtime_error(file + ": " + operation + ": " + reason), file_(std::move(file)),
      operation_(std::move(operation)), reason_(std::move(reason)) {}

IoError IoError::fromErrno(const std::string& file, const std::string& operation) {
    // Saved at once, since later calls may change errno.
    const int err = errno;
    return IoError(file, operation, err != 0 ? std::strerror(err) : "unknown error");
}

} // namespace Platform
