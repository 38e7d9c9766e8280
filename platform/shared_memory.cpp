#include "platform/shared_memory.h"

#include "platform/shrink_guard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr mode_t ownerOnly = 0600;

constexpr int openFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool validPath(const std::string& path) noexcept {
    if (path.empty() || path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    return true;
}

// Only a regular file of this user that nobody else may read or write is an object of ours.
bool ownObject(int descriptor) noexcept {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

flock wholeObject(short type) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

} // namespace

SharedMemory::~SharedMemory() {
    close();
}

SharedMemory::Result SharedMemory::createNew(const std::string& path) noexcept {
    close();
    if (!validPath(path)) {
        return Result::Failed;
    }
    // With O_EXCL nothing under the name is followed or reused, a link included.
    descriptor_ = FileDescriptor(::open(path.c_str(), openFlags | O_CREAT | O_EXCL, ownerOnly));
    if (!descriptor_.valid()) {
        return errno == EEXIST ? Result::Exists : Result::Failed;
    }
    // The umask may have taken bits away, never added any; make the mode exact anyway.
    (void)::fchmod(descriptor_.get(), ownerOnly);
    return Result::Done;
}

SharedMemory::Result SharedMemory::openExisting(const std::string& path) noexcept {
    close();
    if (!validPath(path)) {
        return Result::Failed;
    }
    descriptor_ = FileDescriptor(::open(path.c_str(), openFlags));
    if (!descriptor_.valid()) {
        switch (errno) {
        case ENOENT:
            return Result::Missing;
        case EACCES:
        case EPERM:
        case ELOOP: // a link
        case ENXIO: // a socket
        case EISDIR:
            return Result::NotOurs;
        default:
            return Result::Failed;
        }
    }
    if (!ownObject(descriptor_.get())) {
        close();
        errno = EACCES;
        return Result::NotOurs;
    }
    return Result::Done;
}

void SharedMemory::remove(const std::string& path) noexcept {
    const int savedError = errno;
    if (validPath(path)) {
        (void)::unlink(path.c_str());
    }
    errno = savedError;
}

bool SharedMemory::lockExclusive() noexcept {
    if (!descriptor_.valid()) {
        errno = EBADF;
        return false;
    }
    flock lock = wholeObject(F_WRLCK);
    if (::fcntl(descriptor_.get(), F_OFD_SETLK, &lock) == 0) {
        return true;
    }
    if (errno == EACCES) {
        errno = EAGAIN;
    }
    return false;
}

bool SharedMemory::lockedElsewhere() const noexcept {
    if (!descriptor_.valid()) {
        return false;
    }
    flock lock = wholeObject(F_WRLCK);
    return ::fcntl(descriptor_.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool SharedMemory::removed() const noexcept {
    struct stat status {};
    return !descriptor_.valid() || ::fstat(descriptor_.get(), &status) != 0 || status.st_nlink == 0;
}

std::size_t SharedMemory::size() const noexcept {
    struct stat status {};
    if (!descriptor_.valid() || ::fstat(descriptor_.get(), &status) != 0 || status.st_size < 0) {
        return 0;
    }
    return std::size_t(status.st_size);
}

bool SharedMemory::readAt(std::size_t offset, void* destination, std::size_t count) const noexcept {
    if (!descriptor_.valid() || offset + count < offset || offset + count > size()) {
        return false;
    }
    return ::pread(descriptor_.get(), destination, count, off_t(offset)) == ssize_t(count);
}

bool SharedMemory::resizeAndMap(std::size_t size) noexcept {
    if (!descriptor_.valid() || ::ftruncate(descriptor_.get(), off_t(size)) != 0) {
        return false;
    }
    return mapAt(size);
}

bool SharedMemory::map() noexcept {
    const std::size_t current = size();
    if (current == 0) {
        errno = EINVAL;
        return false;
    }
    return mapAt(current);
}

bool SharedMemory::mapAt(std::size_t size) noexcept {
    if (data_ != nullptr) {
        unguardMapping(guardSlot_);
        guardSlot_ = -1;
        ::munmap(data_, mappedSize_);
        data_ = nullptr;
        mappedSize_ = 0;
    }
    void* mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_.get(), 0);
    if (mapping == MAP_FAILED) {
        return false;
    }
    data_ = mapping;
    mappedSize_ = size;
    if (guarded_) {
        guardSlot_ = guardMapping(data_, mappedSize_);
    }
    return true;
}

bool SharedMemory::guardAgainstShrinking() noexcept {
    guarded_ = true;
    if (data_ != nullptr && guardSlot_ < 0) {
        guardSlot_ = guardMapping(data_, mappedSize_);
    }
    return data_ == nullptr || guardSlot_ >= 0;
}

bool SharedMemory::shrunk() const noexcept {
    return data_ != nullptr && (mappingFaulted(guardSlot_) || size() < mappedSize_);
}

bool SharedMemory::repair() noexcept {
    if (data_ == nullptr || !descriptor_.valid()) {
        return false;
    }
    if (size() < mappedSize_ && ::ftruncate(descriptor_.get(), off_t(mappedSize_)) != 0) {
        return false;
    }
    // Over the zero pages a caught touch left, or over the old mapping: the same address.
    void* mapping = ::mmap(data_, mappedSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
                           descriptor_.get(), 0);
    if (mapping == MAP_FAILED) {
        return false;
    }
    clearMappingFault(guardSlot_);
    return true;
}

void SharedMemory::close() noexcept {
    const int savedError = errno;
    unguardMapping(guardSlot_);
    guardSlot_ = -1;
    guarded_ = false;
    if (data_ != nullptr) {
        ::munmap(data_, mappedSize_);
        data_ = nullptr;
        mappedSize_ = 0;
    }
    descriptor_.close();
    errno = savedError;
}
