#include "platform/private_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr mode_t othersAccess = S_IRWXG | S_IRWXO;

std::string sharedFallback() {
    return "/dev/shm/halvoren-" + std::to_string(::geteuid());
}

// In the home folder of the account (not $HOME, which a program may have set for itself):
// no other user can make anything there first.
std::string homeFallback() {
    const passwd* account = ::getpwuid(::geteuid());
    if (account == nullptr || account->pw_dir == nullptr || account->pw_dir[0] != '/') {
        return {};
    }
    return std::string(account->pw_dir) + "/.cache/halvoren-link";
}

// Makes the folder when it is missing (mkdir never follows a link, and fails on any name that
// is there already); why it cannot be used, or empty.
std::string makePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return path + ": " + std::strerror(errno) + ".";
    }
    return folderRefusal(path);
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
    const std::string shared = sharedFallback();
    std::string refusal = makePrivateFolder(shared);
    if (refusal.empty()) {
        return {shared, {}};
    }
    // Another user made the shared name first: the home folder is the user's own.
    const std::string home = homeFallback();
    if (home.empty()) {
        return {{}, refusal + " The account has no home folder."};
    }
    const std::string cache = home.substr(0, home.rfind('/'));
    if (::mkdir(cache.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return {{}, refusal + " " + cache + ": " + std::strerror(errno) + "."};
    }
    const std::string homeRefusal = makePrivateFolder(home);
    if (!homeRefusal.empty()) {
        return {{}, refusal + " " + homeRefusal};
    }
    return {home, {}};
}
