#include "codecs/float_rows.h"

#include "base/io_exception.h"
#include "codecs/reader_memory.h"
#include "platform/replacing_file.h"

#include <algorithm>
#include <cstring>
#include <new>

FloatPicture::FloatPicture(IntSize size) {
    if (begin(size)) {
        std::fill(pixels_.begin(), pixels_.end(), 0.0f);
    }
}

bool FloatPicture::begin(IntSize size) {
    try {
        // A new block: the old one's pages are given back first.
        decltype(pixels_)().swap(pixels_);
        pixels_.resize(std::size_t(std::max(size.width, 0)) *
                       std::size_t(std::max(size.height, 0)) * floatChannels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    size_ = size;
    return true;
}

void FloatPicture::putRow(int y, const float* rgb) {
    std::memcpy(row(y), rgb, std::size_t(size_.width) * floatChannels * sizeof(float));
}

void FloatPicture::getRow(int y, float* rgb) const {
    std::memcpy(rgb, row(y), std::size_t(size_.width) * floatChannels * sizeof(float));
}

void checkFloatPictureSize(const std::string& fileName, IntSize size) {
    if (size.width < 0 || size.height < 0 || size.width > maxFloatPictureSide ||
        size.height > maxFloatPictureSide) {
        throw ioException(fileName, ioException::Reading,
                          "a picture of " + std::to_string(size.width) + " x " +
                              std::to_string(size.height) + " pixels is larger than any read");
    }
    const std::uint64_t bytes =
        std::uint64_t(size.width) * std::uint64_t(size.height) * floatChannels * sizeof(float);
    const std::optional<std::uint64_t> memory = readerMemory();
    if (memory && bytes > *memory) {
        throw ioException(fileName, ioException::Reading,
                          "its " + std::to_string(size.width) + " x " +
                              std::to_string(size.height) + " pixels need " +
                              std::to_string(bytes >> 20) + " MB, more than this machine has free");
    }
}

IntSize openFloatPictureFile(ReplacingFile& file, const FloatRowSource& source) {
    const IntSize size = source.size();
    if (size.width <= 0 || size.height <= 0) {
        throw ioException(file.target(), ioException::Writing, "the picture has no pixels");
    }
    if (!file.open()) {
        throw ioException(file.target(), ioException::Opening);
    }
    return size;
}
