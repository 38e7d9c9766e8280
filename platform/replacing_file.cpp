#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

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

} // namespace

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(const char* mode) {
    discard();
    std::string pattern = target_ + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    temporary_.assign(name.data());
    stream_ = fdopen(descriptor, mode);
    if (stream_ == nullptr) {
        const int error = errno;
        close(descriptor);
        unlink(temporary_.c_str());
        temporary_.clear();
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
    if (written && (fchmod(fileno(stream_), mode) != 0 || fsync(fileno(stream_)) != 0)) {
        written = false;
        error = errno;
    }
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (written && !closed) {
        written = false;
        error = errno;
    }
    if (written && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary_.c_str());
        temporary_.clear();
        errno = error;
        return false;
    }
    temporary_.clear();
    return true;
}

void ReplacingFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}
