#pragma once
// IoError: the one exception that library code throws for a file that cannot be
// opened, sized, read, created or written. The window and the CLI catch it at their
// boundary and show "<file>: <reason>".
#include <stdexcept>
#include <string>

namespace Platform {

class IoError : public std::runtime_error {
  public:
    IoError(std::string file, std::string operation, std::string reason);

    const std::string& file() const { return file_; }
    const std::string& operation() const { return operation_; }
    const std::string& reason() const { return reason_; }

    // Builds an IoError from the current errno.
    static IoError fromErrno(const std::string& file, const std::string& operation);

  private:
    std::string file_;
    std::string operation_;
    std::string reason_;
};

} // namespace Platform
