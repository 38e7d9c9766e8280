#include "platform/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

thread_local ReplacingFileSet* activeSet = nullptr;

// Names of files that hold a writer's bytes for a moment (or, where the folder takes no
// unnamed files, while it writes): ".halvoren-PID-RANDOM.tmp". They are short, so that a
// target of any legal name length can be written, and they name their writer, so that a
// later writer can remove the leftovers of one that was killed.
constexpr std::string_view temporaryPrefix = ".halvoren-";
constexpr std::string_view temporarySuffix = ".tmp";

// The mode a new file gets from open(2) with 0666: what the process's umask leaves. The
// umask is read from /proc, because setting it to learn it would race with other threads.
mode_t newFileMode() {
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

std::string folderOf(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : target.substr(0, slash);
}

std::string temporaryName(const std::string& folder) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char tail[32];
    std::snprintf(tail, sizeof tail, "%016llx", static_cast<unsigned long long>(random()));
    return folder + "/" + std::string(temporaryPrefix) + std::to_string(getpid()) + "-" + tail +
           std::string(temporarySuffix);
}

// The writer's process id in a temporary name, or 0 when the name is no such name.
pid_t writerOf(const std::string& name) {
    if (!name.starts_with(temporaryPrefix) || !name.ends_with(temporarySuffix)) {
        return 0;
    }
    const char* digits = name.c_str() + temporaryPrefix.size();
    char* end = nullptr;
    const long id = std::strtol(digits, &end, 10);
    return end != digits && *end == '-' && id > 0 ? pid_t(id) : 0;
}

bool processAlive(pid_t id) {
    return kill(id, 0) == 0 || errno == EPERM;
}

// Removes the temporary files in the folder whose writers are gone.
void removeLeftovers(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const pid_t writer = writerOf(entries->path().filename().string());
        if (writer != 0 && writer != getpid() && !processAlive(writer)) {
            std::filesystem::remove(entries->path(), error);
            error.clear();
        }
    }
}

void release(PendingFile& file) {
    if (file.descriptor >= 0) {
        close(file.descriptor);
        file.descriptor = -1;
    }
    if (!file.namedTemporary.empty()) {
        unlink(file.namedTemporary.c_str());
        file.namedTemporary.clear();
    }
}

// Gives an unnamed file a name in the folder: through /proc, or, where that is not
// mounted, by its descriptor (which needs a privilege).
bool linkUnnamed(int descriptor, const std::string& name) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    return linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Puts the complete file in place of its target; false (errno set) when it cannot be.
bool place(PendingFile& file) {
    bool placed = true;
    if (file.namedTemporary.empty()) {
        // A new target is linked in at once; an existing one is replaced by renaming a
        // name given for that moment.
        if (!linkUnnamed(file.descriptor, file.target)) {
            placed = errno == EEXIST;
            if (placed) {
                file.namedTemporary = temporaryName(folderOf(file.target));
                placed = linkUnnamed(file.descriptor, file.namedTemporary);
                if (!placed) {
                    file.namedTemporary.clear();
                }
            }
        }
    }
    if (placed && !file.namedTemporary.empty()) {
        placed = std::rename(file.namedTemporary.c_str(), file.target.c_str()) == 0;
        if (placed) {
            file.namedTemporary.clear();
        }
    }
    const int error = errno;
    release(file);
    errno = error;
    return placed;
}

} // namespace

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(const char* mode) {
    discard();
    // A folder cannot be replaced by a file: say so before anything is written.
    struct stat existing {};
    if (stat(target_.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    const std::string folder = folderOf(target_);
    removeLeftovers(folder);
    pending_.target = target_;
    pending_.descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (pending_.descriptor < 0 && errno != ENOENT && errno != ENOTDIR && errno != EACCES &&
        errno != EROFS) {
        // The folder's file system takes no unnamed files: write under a temporary name.
        pending_.namedTemporary = temporaryName(folder);
        pending_.descriptor =
            ::open(pending_.namedTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (pending_.descriptor < 0) {
            pending_.namedTemporary.clear();
        }
    }
    if (pending_.descriptor < 0) {
        return false;
    }
    stream_ = fdopen(pending_.descriptor, mode);
    if (stream_ == nullptr) {
        const int error = errno;
        release(pending_);
        errno = error;
        return false;
    }
    return true;
}

bool ReplacingFile::commit() {
    if (stream_ == nullptr) {
        errno = EBADF;
        return false;
    }
    struct stat existing {};
    const mode_t mode =
        stat(target_.c_str(), &existing) == 0 ? existing.st_mode & 07777 : newFileMode();
    bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    if (written && (fchmod(pending_.descriptor, mode) != 0 || fsync(pending_.descriptor) != 0)) {
        written = false;
        error = errno;
    }
    // The stream lets go of the descriptor, which the pending file keeps open.
    const int kept = dup(pending_.descriptor);
    if (written && kept < 0) {
        written = false;
        error = errno;
    }
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    pending_.descriptor = kept;
    if (written && !closed) {
        written = false;
        error = errno;
    }
    if (!written) {
        release(pending_);
        errno = error;
        return false;
    }
    if (activeSet != nullptr) {
        activeSet->held_.push_back(std::move(pending_));
        pending_ = {};
        return true;
    }
    const bool placed = place(pending_);
    pending_ = {};
    return placed;
}

void ReplacingFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
        pending_.descriptor = -1;
    }
    release(pending_);
    pending_ = {};
}

ReplacingFileSet::ReplacingFileSet() {
    if (activeSet == nullptr) {
        activeSet = this;
        active_ = true;
    }
}

ReplacingFileSet::~ReplacingFileSet() {
    for (PendingFile& file : held_) {
        release(file);
    }
    if (active_) {
        activeSet = nullptr;
    }
}

bool ReplacingFileSet::commit() {
    if (active_) {
        activeSet = nullptr;
        active_ = false;
    }
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (!place(held_[i])) {
            const int error = errno;
            failedTarget_ = held_[i].target;
            for (std::size_t j = i + 1; j < held_.size(); ++j) {
                release(held_[j]);
            }
            held_.clear();
            errno = error;
            return false;
        }
    }
    held_.clear();
    return true;
}
