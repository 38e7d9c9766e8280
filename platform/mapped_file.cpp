#include "platform/mapped_file.h"

#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <limits>

MappedFile::~MappedFile() {
    close();
}

bool MappedFile::open(const std::string& path) {
    close();
    descriptor_ = FileDescriptor(openRegularFile(path));
    if (!descriptor_.valid()) {
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor_.get(), &status) != 0) {
        descriptor_.close();
        return false;
    }
    size_ = status.st_size > 0 ? std::uint64_t(status.st_size) : 0;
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
    data_ = static_cast<const std::uint8_t*>(address);
    mappedSize_ = std::size_t(size_);
    return true;
}

bool MappedFile::close() {
    bool released = true;
    if (data_ != nullptr) {
        released = ::munmap(const_cast<std::uint8_t*>(data_), mappedSize_) == 0;
        data_ = nullptr;
        mappedSize_ = 0;
    }
    released = descriptor_.close() && released;
    size_ = 0;
    return released;
}
