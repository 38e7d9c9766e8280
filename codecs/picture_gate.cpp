#include "codecs/picture_gate.h"

#include "base/io_exception.h"
#include "codecs/reader_memory.h"

#include <limits>
#include <new>

bool checkDimensions(IntSize size) {
    return size.width >= 0 && size.width <= maxPictureSide && size.height >= 0 &&
           size.height <= maxPictureSide;
}

std::optional<std::uint64_t> checkedProduct(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        return std::nullopt;
    }
    return product;
}

std::optional<std::uint64_t> checkedSum(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return std::nullopt;
    }
    return sum;
}

ImageAllocation allocatePicture(const std::string& fileName, ImageAllocCallback allocate,
                                IntSize size, int sourceBytesPerPixel, void* context,
                                std::uint64_t readerBytes) {
    const std::optional<std::uint64_t> needed = checkedSum(pictureBytes(size), readerBytes);
    checkReaderMemory(fileName, needed.value_or(std::numeric_limits<std::uint64_t>::max()));
    ImageAllocation allocation;
    try {
        allocation = allocate(size, sourceBytesPerPixel, context);
    } catch (const std::bad_alloc&) {
        throw ioException(fileName, ioException::Reading);
    }
    const bool empty = size.width == 0 || size.height == 0;
    const bool usable =
        (allocation.bytesPerPixel == 3 || allocation.bytesPerPixel == 4) &&
        (allocation.rows != nullptr ||
         ((allocation.pixels != nullptr || empty) &&
          std::int64_t(allocation.stride) >= std::int64_t(size.width) * allocation.bytesPerPixel));
    if (!usable) {
        throw ioException(fileName, ioException::Reading);
    }
    return allocation;
}
