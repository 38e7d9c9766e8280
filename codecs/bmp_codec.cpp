#include "codecs/bmp_codec.h"

#include "base/io_exception.h"
#include "codecs/block_rows.h"
#include "codecs/incomplete_decode.h"
#include "codecs/mapped_picture_file.h"
#include "codecs/picture_gate.h"
#include "codecs/picture_output.h"
#include "image/bgr_image.h"
#include "platform/replacing_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Where the parts of a supported DIB lie in its memory, all checked against its end.
struct DibLayout {
    DibStatus status = DibStatus::Damaged;
    BmpInfoHeader header;
    const std::uint8_t* colourTable = nullptr;
    std::uint32_t colourEntries = 0;
    const std::uint8_t* pixels = nullptr;
    std::size_t storedRowBytes = 0;
};

bool supportedFormat(const BmpInfoHeader& header) {
    return header.compression == 0 &&
           (header.bitsPerPixel == 4 || header.bitsPerPixel == 8 || header.bitsPerPixel == 24);
}

std::size_t storedRowBytes(int bitsPerPixel, std::size_t width) {
    switch (bitsPerPixel) {
    case 4:
        return ((width + 1) / 2 + 3) / 4 * 4;
    case 8:
        return (width + 3) / 4 * 4;
    default:
        return (3 * width + 3) / 4 * 4;
    }
}

// Finds the colour table and pixel rows; Unsupported and Damaged say why it cannot decode.
DibLayout inspectDib(std::span<const std::uint8_t> bytes, std::size_t headerOffset,
                     std::size_t pixelOffset) {
    DibLayout layout;
    const std::optional<BmpInfoHeader> header = readBmpInfoHeader(bytes, headerOffset);
    if (!header) {
        return layout;
    }
    layout.header = *header;
    if (!supportedFormat(*header)) {
        layout.status = DibStatus::Unsupported;
        return layout;
    }
    if (!checkDimensions({header->width, header->height})) {
        return layout;
    }
    const std::uint64_t tableStart = std::uint64_t(headerOffset) + header->headerSize;
    const std::uint64_t n = header->coloursUsed;
    std::uint64_t tableBytes = 4 * n;
    if (header->bitsPerPixel != 24) {
        const std::uint64_t indexRange = header->bitsPerPixel == 8 ? 256 : 16;
        if (n == 0) {
            tableBytes = 4 * indexRange;
        }
        // Only the entries an index can reach need to be in the memory.
        layout.colourEntries = std::uint32_t(std::min(tableBytes / 4, indexRange));
        if (tableStart + 4 * std::uint64_t(layout.colourEntries) > bytes.size()) {
            return layout;
        }
        layout.colourTable = bytes.data() + tableStart;
    }
    const std::uint64_t pixelStart = pixelOffset != 0 ? pixelOffset : tableStart + tableBytes;
    layout.storedRowBytes = storedRowBytes(header->bitsPerPixel, std::size_t(header->width));
    const std::uint64_t pixelBytes = std::uint64_t(layout.storedRowBytes) * header->height;
    if (pixelStart > bytes.size() || pixelBytes > bytes.size() - pixelStart) {
        return layout;
    }
    layout.pixels = bytes.data() + pixelStart;
    layout.status = DibStatus::Decoded;
    return layout;
}

// Expands palette rows; false when an index lies beyond the colour table.
bool expandIndexes(const DibLayout& layout, const ImageAllocation& destination) {
    const int width = layout.header.width;
    for (int y = 0; y < layout.header.height; ++y) {
        const std::uint8_t* source = layout.pixels + std::size_t(y) * layout.storedRowBytes;
        std::uint8_t* to = destination.row(y);
        for (int x = 0; x < width; ++x, to += 3) {
            std::uint32_t index = 0;
            if (layout.header.bitsPerPixel == 8) {
                index = source[x];
            } else {
                const std::uint8_t pair = source[x / 2];
                index = (x % 2 == 0) ? (pair >> 4) : (pair & 0x0F);
            }
            if (index >= layout.colourEntries) {
                return false;
            }
            const std::uint8_t* entry = layout.colourTable + 4 * index;
            to[0] = entry[0];
            to[1] = entry[1];
            to[2] = entry[2];
        }
    }
    return true;
}

// Decodes the pixels of a DIB that inspectDib found decodable.
DibStatus decodeLaidOut(const DibLayout& layout, const ImageAllocation& destination) {
    if (layout.header.bitsPerPixel != 24) {
        return expandIndexes(layout, destination) ? DibStatus::Decoded : DibStatus::Damaged;
    }
    // The stored rows are the image rows; a block takes their padding too. Rows that follow
    // each other as the stored rows do (a block, the rows of a tile without padding) are
    // copied in one run.
    const std::size_t stored = layout.storedRowBytes;
    const std::size_t rowBytes =
        destination.rows != nullptr ? 3 * std::size_t(layout.header.width) : stored;
    const int height = layout.header.height;
    int y = 0;
    while (y < height) {
        std::uint8_t* first = destination.row(y);
        int run = 1;
        while (rowBytes == stored && y + run < height &&
               destination.row(y + run) == first + std::size_t(run) * stored) {
            ++run;
        }
        std::memcpy(first, layout.pixels + std::size_t(y) * stored,
                    std::size_t(run - 1) * stored + rowBytes);
        y += run;
    }
    return DibStatus::Decoded;
}

} // namespace

std::optional<BmpInfoHeader> readBmpInfoHeader(std::span<const std::uint8_t> bytes,
                                               std::size_t headerOffset) {
    if (headerOffset > bytes.size() || bytes.size() - headerOffset < BmpInfoHeader::bytes) {
        return std::nullopt;
    }
    return BmpInfoHeader::read(bytes.data() + headerOffset);
}

DibStatus decodeDib(std::span<const std::uint8_t> bytes, std::size_t headerOffset,
                    std::size_t pixelOffset, std::uint8_t* destination) {
    const DibLayout layout = inspectDib(bytes, headerOffset, pixelOffset);
    if (layout.status == DibStatus::Unsupported) {
        reportIncompleteDecode(unsupportedBmpText);
    }
    if (layout.status != DibStatus::Decoded) {
        return layout.status;
    }
    return decodeLaidOut(layout, {BGRImage::strideFor(layout.header.width), 3, destination});
}

bool dibFitsItsBytes(const BmpInfoHeader& header, std::size_t bytes) {
    constexpr std::uint32_t uncompressed = 0;
    constexpr std::uint32_t bitFields = 3;
    const std::uint64_t pixels =
        std::uint64_t(std::max(header.width, 0)) * std::uint64_t(std::max(header.height, 0));
    if (header.compression == uncompressed || header.compression == bitFields) {
        return pixels / 8 <= bytes;
    }
    return pixels <= std::uint64_t(bytes) * 255 / 2;
}

namespace {

// Decodes a whole BMP file held in memory; errors as readBmpFile.
void decodeBmpFile(const std::string& fileName, std::span<const std::uint8_t> bytes,
                   ImageAllocCallback allocate, void* context) {
    if (bytes.size() < BmpFileHeader::bytes) {
        throw ioException(fileName, ioException::Reading);
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        throw ioException(fileName, ioException::Reading);
    }
    const BmpFileHeader fileHeader = BmpFileHeader::read(bytes.data());
    if (bytes.size() < fileHeader.fileSize) {
        throw ioException(fileName, ioException::Reading);
    }
    const std::optional<BmpInfoHeader> header = readBmpInfoHeader(bytes, BmpFileHeader::bytes);
    if (!header || !checkDimensions({header->width, header->height})) {
        throw ioException(fileName, ioException::Reading);
    }
    // Everything but the colour indexes is checked before any memory is asked for.
    const DibLayout layout = inspectDib(bytes, BmpFileHeader::bytes, fileHeader.pixelOffset);
    if (layout.status == DibStatus::Damaged) {
        throw ioException(fileName, ioException::Reading);
    }
    if (layout.status == DibStatus::Unsupported) {
        reportIncompleteDecode(unsupportedBmpText);
        // Nothing is decoded, yet a header asking for more than the file can hold is damaged.
        if (!dibFitsItsBytes(*header, bytes.size())) {
            throw ioException(fileName, ioException::Reading);
        }
    }
    const IntSize size{header->width, header->height};
    const ImageAllocation allocation = allocatePicture(fileName, allocate, size, 3, context);
    if (allocation.bytesPerPixel != 3 ||
        (allocation.rows == nullptr && allocation.stride != BGRImage::strideFor(size.width))) {
        throw ioException(fileName, ioException::Reading);
    }
    if (layout.status == DibStatus::Decoded &&
        decodeLaidOut(layout, allocation) == DibStatus::Damaged) {
        throw ioException(fileName, ioException::Reading);
    }
}

} // namespace

void readBmpFile(const std::string& fileName, ImageAllocCallback allocate, void* context) {
    decodeMappedFile(fileName, [&](std::span<const std::uint8_t> bytes) {
        decodeBmpFile(fileName, bytes, allocate, context);
    });
}

namespace {

// Writes rows of storedBytes each: the first takenBytes from the row's address, then zeros.
void writeStoredRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                     std::size_t takenBytes, std::size_t storedBytes) {
    const std::uint64_t imageBytes = std::uint64_t(storedBytes) * std::uint64_t(size.height);
    if (size.width < 0 || size.height < 0 ||
        imageBytes > 0xFFFFFFFFu - BmpFileHeader::bytes - BmpInfoHeader::bytes) {
        throw ioException(fileName, ioException::Writing);
    }
    BmpFileHeader fileHeader;
    fileHeader.fileSize = std::uint32_t(BmpFileHeader::bytes + BmpInfoHeader::bytes + imageBytes);
    fileHeader.pixelOffset = BmpFileHeader::bytes + BmpInfoHeader::bytes;
    BmpInfoHeader header;
    header.width = size.width;
    header.height = size.height;
    header.imageSize = std::uint32_t(imageBytes);
    std::array<std::uint8_t, BmpFileHeader::bytes + BmpInfoHeader::bytes> headers{};
    fileHeader.write(headers.data());
    header.write(headers.data() + BmpFileHeader::bytes);

    ReplacingFile file(fileName);
    if (!file.open()) {
        throw ioException(fileName, ioException::Opening);
    }
    const std::array<std::uint8_t, 3> padding{};
    const std::size_t padBytes = storedBytes - takenBytes;
    bool written = std::fwrite(headers.data(), 1, headers.size(), file.stream()) == headers.size();
    if (padBytes == 0) {
        written = written && writeRowRuns(file.stream(), rows, size.height, storedBytes);
    }
    for (int y = 0; written && padBytes > 0 && y < size.height; ++y) {
        written = std::fwrite(rows[y], 1, takenBytes, file.stream()) == takenBytes &&
                  std::fwrite(padding.data(), 1, padBytes, file.stream()) == padBytes;
    }
    if (!written) {
        throw ioException(fileName, ioException::Writing);
    }
    commitPictureFile(file, fileName);
}

} // namespace

// A block is stored as it lies, stride bytes a row, its padding included.
void writeBmpFile(const std::string& fileName, IntSize size, int stride, int /*channels*/,
                  const std::uint8_t* pixels) {
    const std::vector<const std::uint8_t*> rows = blockRows(fileName, size, stride, 3, pixels);
    writeStoredRows(fileName, size, rows.data(), std::size_t(stride), std::size_t(stride));
}

void writeBmpRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                  int /*channels*/) {
    const std::size_t width = std::size_t(std::max(size.width, 0));
    writeStoredRows(fileName, size, rows, 3 * width, storedRowBytes(24, width));
}
