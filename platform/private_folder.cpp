#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr mode_t othersAccess = S_IRWXG | S_IRWXO;

std::string fallbackFolder() {
    return "/dev/shm/halvoren-" + std::to_string(::geteuid());
}

} // namespace

std::string folderRefusal(const std::string& path) {
    struct stat status {};
    if (path.empty() || path.front() != '/') {
        return "\"" + path + "\" is not an absolute path.";
    }
    if (::lstat(path.c_str(), &status) != 0) {
        return path + ": " + std::strerror(errno) + ".";
    }
    if (S_ISLNK(status.st_mode)) {
        return path + " is a symbolic link.";
    }
    if (!S_ISDIR(status.st_mode)) {
        return path + " is not a folder.";
    }
    if (status.st_uid != ::geteuid()) {
        return path + " belongs to another user.";
    }
    if ((status.st_mode & othersAccess) != 0) {
        return path + " may be used by other users.";
    }
    return {};
}

PrivateFolder userPrivateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0' && folderRefusal(runtime).empty()) {
        return {runtime, {}};
    }
    const std::string fallback = fallbackFolder();
    // mkdir never follows a link, and fails on any name that is there already.
    if (::mkdir(fallback.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return {{}, fallback + ": " + std::strerror(errno) + "."};
    }
    std::string refusal = folderRefusal(fallback);
    if (!refusal.empty()) {
        return {{}, std::move(refusal)};
    }
    return {fallback, {}};
}
