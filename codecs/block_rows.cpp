#include "codecs/block_rows.h"

#include "base/io_exception.h"

#include <cstddef>

std::vector<const std::uint8_t*> blockRows(const std::string& fileName, IntSize size, int stride,
                                           int pixelBytes, const std::uint8_t* pixels) {
    if (size.width < 0 || size.height < 0 ||
        std::int64_t(stride) < std::int64_t(size.width) * pixelBytes) {
        throw ioException(fileName, ioException::Writing);
    }
    std::vector<const std::uint8_t*> rows(std::size_t(size.height));
    for (int y = 0; y < size.height; ++y) {
        rows[std::size_t(y)] = pixels + std::ptrdiff_t(y) * stride;
    }
    return rows;
}

bool writeRowRuns(std::FILE* file, const std::uint8_t* const* rows, int height,
                  std::size_t rowBytes) {
    int y = 0;
    while (y < height) {
        int run = 1;
        while (y + run < height && rows[y + run] == rows[y] + std::size_t(run) * rowBytes) {
            ++run;
        }
        const std::size_t bytes = std::size_t(run) * rowBytes;
        if (std::fwrite(rows[y], 1, bytes, file) != bytes) {
            return false;
        }
        y += run;
    }
    return true;
}
