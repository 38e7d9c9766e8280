#include "platform/mapped_file.h"

#include "platform/regular_file.h"
#include "platform/shrink_guard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <new>
#include <optional>

namespace {

// The file's size now, or none when it cannot be asked.
std::optional<std::uint64_t> currentSize(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return status.st_size > 0 ? std::uint64_t(status.st_size) : 0;
}

} // namespace

MappedFile::~MappedFile() {
    close();
}

bool MappedFile::open(const std::string& path) {
    close();
    descriptor_ = FileDescriptor(openRegularFile(path));
    if (!descriptor_.valid()) {
        return false;
    }
    const std::optional<std::uint64_t> size = currentSize(descriptor_.get());
    if (!size) {
        descriptor_.close();
        return false;
    }
    size_ = *size;
    return true;
}

bool MappedFile::map() {
    if (!descriptor_.valid() || data_ != nullptr || size_ == 0 ||
        size_ > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    void* address =
        ::mmap(nullptr, std::size_t(size_), PROT_READ, MAP_PRIVATE, descriptor_.get(), 0);
    if (address == MAP_FAILED) {
        return false;
    }
    guardSlot_ = guardMapping(address, std::size_t(size_));
    if (guardSlot_ < 0) {
        // Unguarded, a shrinking file could end the program: read it instead.
        ::munmap(address, std::size_t(size_));
        return readWhole();
    }
    data_ = static_cast<const std::uint8_t*>(address);
    mappedSize_ = std::size_t(size_);
    return true;
}

bool MappedFile::readWhole() {
    try {
        copy_.resize(std::size_t(size_));
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::size_t done = 0;
    while (done < copy_.size()) {
        const ssize_t got =
            ::pread(descriptor_.get(), copy_.data() + done, copy_.size() - done, off_t(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            copy_.clear();
            return false;
        }
        done += std::size_t(got);
    }
    data_ = copy_.data();
    mappedSize_ = copy_.size();
    return true;
}

bool MappedFile::shrunk() const {
    if (data_ == nullptr) {
        return false;
    }
    const std::optional<std::uint64_t> now = currentSize(descriptor_.get());
    return mappingFaulted(guardSlot_) || !now || *now < mappedSize_;
}

bool MappedFile::close() {
    bool released = true;
    if (data_ != nullptr && copy_.empty()) {
        unguardMapping(guardSlot_);
        released = ::munmap(const_cast<std::uint8_t*>(data_), mappedSize_) == 0;
    }
    guardSlot_ = -1;
    copy_ = {};
    data_ = nullptr;
    mappedSize_ = 0;
    released = descriptor_.close() && released;
    size_ = 0;
    return released;
}
