#include "platform/temporary_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace {

// The folder a variable names, if it names one at all.
std::optional<std::string> folderOf(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace

std::optional<std::string> createTemporaryFile(std::string_view prefix, std::string_view suffix) {
    const std::array<std::optional<std::string>, 3> folders = {folderOf("TMPDIR"), folderOf("TMP"),
                                                               std::string("/tmp")};
    int error = ENOENT;
    for (const std::optional<std::string>& folder : folders) {
        if (!folder) {
            continue;
        }
        std::string path = *folder;
        if (path.back() != '/') {
            path += '/';
        }
        path.append(prefix).append("XXXXXX").append(suffix);
        // mkostemps makes the file with mode 0600 and never opens an existing one.
        const int descriptor = ::mkostemps(path.data(), int(suffix.size()), O_CLOEXEC);
        if (descriptor >= 0) {
            ::close(descriptor);
            return path;
        }
        error = errno;
    }
    errno = error;
    return std::nullopt;
}

bool removeTemporaryFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}
