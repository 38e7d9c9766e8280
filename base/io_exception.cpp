#include "base/io_exception.h"

#include <array>

namespace {

constexpr std::size_t messageRoom = 1024;

constexpr std::array<const char*, 4> prefixes = {"IO Error opening ", "IO Error closing ",
                                                 "IO Error reading ", "IO Error writing "};

} // namespace

ioException::ioException(std::string fileName, Kind kind)
    : ioException(std::move(fileName), kind, {}) {}

ioException::ioException(std::string fileName, Kind kind, const std::string& reason)
    : fileName_(std::move(fileName)), kind_(kind),
      text_(std::string(prefixes[static_cast<std::size_t>(kind)]) + fileName_ +
            (reason.empty() ? "" : ": " + reason)) {
    // The message buffer of the file-error box holds 1024 characters with its NUL.
    if (text_.size() > messageRoom - 1) {
        text_.resize(messageRoom - 1);
    }
}
