#include "codecs/tga_codec.h"

#include "base/io_exception.h"
#include "codecs/block_rows.h"
#include "codecs/picture_gate.h"
#include "codecs/picture_output.h"
#include "codecs/tga_header.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

enum class TgaKind { Mapped = 1, TrueColour = 2, Grey = 3 };

using Bgra = std::array<std::uint8_t, 4>;

// Reads bytes through the installed source; the end of the input is a reading error.
class TgaReader {
public:
    TgaReader(const std::string& fileName, void* stream)
        : fileName_(fileName), stream_(stream), source_(tgaByteSource()) {}

    std::uint8_t byte() {
        const int value = source_(stream_);
        if (value < 0) {
            throw ioException(fileName_, ioException::Reading);
        }
        ++consumed_;
        return std::uint8_t(value);
    }

    // The bytes read so far.
    std::uint64_t consumed() const { return consumed_; }

    std::uint16_t word() {
        const std::uint8_t low = byte();
        return std::uint16_t(low | (byte() << 8));
    }

    void skip(int count) {
        for (int i = 0; i < count; ++i) {
            byte();
        }
    }

    // A true-colour pixel of the given bits, as blue, green, red, alpha.
    Bgra trueColour(int bits) {
        if (bits == 15 || bits == 16) {
            const std::uint16_t v = word();
            return {std::uint8_t((v & 31) * 8), std::uint8_t(((v >> 5) & 31) * 8),
                    std::uint8_t(((v >> 10) & 31) * 8), 255};
        }
        Bgra pixel{byte(), byte(), byte(), 255};
        if (bits == 32) {
            pixel[3] = byte();
        }
        return pixel;
    }

    [[noreturn]] void fail() const { throw ioException(fileName_, ioException::Reading); }

private:
    const std::string& fileName_;
    void* stream_;
    TgaByteSource source_;
    std::uint64_t consumed_ = 0;
};

bool depthAccepted(TgaKind kind, int depth) {
    switch (kind) {
    case TgaKind::Mapped:
        return depth == 8 || depth == 15 || depth == 16;
    case TgaKind::TrueColour:
        return depth == 15 || depth == 16 || depth == 24 || depth == 32;
    case TgaKind::Grey:
        return depth == 8;
    }
    return false;
}

bool entryBitsAccepted(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// The fewest bytes that can hold the pixels of the picture: every pixel stored, or for
// run-length data one packet of a header byte and a pixel for each 128 pixels.
std::uint64_t smallestPixelData(const TgaHeader& header) {
    const std::uint64_t pixels = std::uint64_t(header.width) * std::uint64_t(header.height);
    const std::uint64_t pixelBytes = (std::uint64_t(header.pixelDepth) + 7) / 8;
    if ((header.imageType & 8) == 0) {
        return pixels * pixelBytes;
    }
    return (pixels + 127) / 128 * (1 + pixelBytes);
}

// The picture row of each stored row: with k-way interleave the file holds every k-th row
// starting at row 0, then every k-th starting at row 1, and so on. This keeps every row
// inside the picture whatever the height.
std::vector<int> storedRowOrder(int height, int interleave) {
    std::vector<int> order;
    order.reserve(std::size_t(height));
    for (int pass = 0; pass < interleave; ++pass) {
        for (int row = pass; row < height; row += interleave) {
            order.push_back(row);
        }
    }
    return order;
}

// Decodes stored pixels of the picture's kind, with the run-length state when encoded.
class TgaPixelDecoder {
public:
    TgaPixelDecoder(TgaReader& reader, const TgaHeader& header,
                    const std::vector<std::array<std::uint8_t, 3>>& colourMap)
        : reader_(reader), kind_(TgaKind(header.imageType & 7)),
          encoded_((header.imageType & 8) != 0), depth_(header.pixelDepth), colourMap_(colourMap) {}

    const Bgra& next() {
        if (!encoded_) {
            current_ = stored();
        } else if (repeatsLeft_ > 0) {
            --repeatsLeft_;
        } else if (literalsLeft_ > 0) {
            --literalsLeft_;
            current_ = stored();
        } else {
            const std::uint8_t packet = reader_.byte();
            if (packet & 0x80) {
                repeatsLeft_ = packet & 0x7F;
            } else {
                literalsLeft_ = packet & 0x7F;
            }
            current_ = stored();
        }
        return current_;
    }

private:
    Bgra stored() {
        switch (kind_) {
        case TgaKind::TrueColour:
            return reader_.trueColour(depth_);
        case TgaKind::Grey: {
            const std::uint8_t g = reader_.byte();
            return {g, g, g, 255};
        }
        case TgaKind::Mapped:
            break;
        }
        int index = 0;
        if (depth_ == 8) {
            index = reader_.byte();
        } else if (depth_ == 15) {
            index = reader_.word() & 0x7FFF;
        } else {
            index = std::int16_t(reader_.word());
        }
        if (index < 0 || std::size_t(index) >= colourMap_.size()) {
            reader_.fail();
        }
        const auto& entry = colourMap_[std::size_t(index)];
        return {entry[0], entry[1], entry[2], 255};
    }

    TgaReader& reader_;
    TgaKind kind_;
    bool encoded_;
    int depth_;
    const std::vector<std::array<std::uint8_t, 3>>& colourMap_;
    Bgra current_{};
    int repeatsLeft_ = 0;
    int literalsLeft_ = 0;
};

} // namespace

void decodeTga(const std::string& fileName, void* stream, std::uint64_t inputBytes,
               ImageAllocCallback allocate, void* context) {
    TgaReader reader(fileName, stream);
    std::array<std::uint8_t, TgaHeader::bytes> raw{};
    for (auto& b : raw) {
        b = reader.byte();
    }
    const TgaHeader header = TgaHeader::read(raw.data());
    if (header.colourMapType > 1) {
        reader.fail();
    }
    const int type = header.imageType;
    if ((type & ~8) < 1 || (type & ~8) > 3) {
        reader.fail();
    }
    const auto kind = TgaKind(type & 7);
    if (!depthAccepted(kind, header.pixelDepth) ||
        (kind == TgaKind::Mapped && header.colourMapType != 1) || header.interleaveCode() == 3) {
        reader.fail();
    }
    const int interleave = 1 << header.interleaveCode();
    reader.skip(header.identificationLength);

    std::vector<std::array<std::uint8_t, 3>> colourMap;
    if (header.colourMapType == 1) {
        if (header.firstColourMapEntry < 0 || header.colourMapLength < 0 ||
            (header.colourMapLength > 0 && !entryBitsAccepted(header.colourMapEntryBits))) {
            reader.fail();
        }
        // Entries below the first stored one stay black.
        colourMap.assign(std::size_t(header.firstColourMapEntry + header.colourMapLength),
                         {0, 0, 0});
        for (int i = 0; i < header.colourMapLength; ++i) {
            const Bgra entry = reader.trueColour(header.colourMapEntryBits);
            colourMap[std::size_t(header.firstColourMapEntry + i)] = {entry[0], entry[1], entry[2]};
        }
    }

    const IntSize size{header.width, header.height};
    // A header can claim a picture far larger than its file: find out before allocating.
    if (!checkDimensions(size) || reader.consumed() > inputBytes ||
        inputBytes - reader.consumed() < smallestPixelData(header)) {
        reader.fail();
    }
    const ImageAllocation allocation =
        allocatePicture(fileName, allocate, size, header.pixelDepth == 32 ? 4 : 3, context);
    const std::size_t b = std::size_t(allocation.bytesPerPixel);
    TgaPixelDecoder decoder(reader, header, colourMap);
    for (const int row : storedRowOrder(size.height, interleave)) {
        const int destinationRow = header.originAtTop() ? size.height - 1 - row : row;
        std::uint8_t* rowStart = allocation.row(destinationRow);
        // With the origin at the right, the first stored pixel of a row is its rightmost.
        const std::ptrdiff_t step = header.originAtRight() ? -std::ptrdiff_t(b) : std::ptrdiff_t(b);
        std::uint8_t* to = header.originAtRight()
                               ? rowStart + std::ptrdiff_t(size.width - 1) * std::ptrdiff_t(b)
                               : rowStart;
        for (int x = 0; x < size.width; ++x, to += step) {
            std::memcpy(to, decoder.next().data(), b);
        }
    }
}

void readTgaFile(const std::string& fileName, ImageAllocCallback allocate, void* context) {
    std::FILE* file = openRegularFileStream(fileName);
    if (file == nullptr) {
        throw ioException(fileName, ioException::Opening);
    }
    struct stat status {};
    if (::fstat(fileno(file), &status) != 0) {
        std::fclose(file);
        throw ioException(fileName, ioException::Reading);
    }
    try {
        decodeTga(fileName, file, std::uint64_t(status.st_size), allocate, context);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    if (std::fclose(file) != 0) {
        throw ioException(fileName, ioException::Closing);
    }
}

void writeTgaFile(const std::string& fileName, IntSize size, int stride, int channels,
                  const std::uint8_t* pixels) {
    const int pixelBytes = channels == 3 ? 3 : 4;
    writeTgaRows(fileName, size, blockRows(fileName, size, stride, pixelBytes, pixels).data(),
                 channels);
}

void writeTgaRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                  int channels) {
    const int pixelBytes = channels == 3 ? 3 : 4;
    if (size.width < 0 || size.height < 0 || size.width > 0xFFFF || size.height > 0xFFFF) {
        throw ioException(fileName, ioException::Writing);
    }
    TgaHeader header;
    header.imageType = 2;
    header.width = std::uint16_t(size.width);
    header.height = std::uint16_t(size.height);
    header.pixelDepth = std::uint8_t(pixelBytes * 8);
    std::array<std::uint8_t, TgaHeader::bytes> raw{};
    header.write(raw.data());

    ReplacingFile file(fileName);
    if (!file.open()) {
        throw ioException(fileName, ioException::Writing);
    }
    // A short write shows as the stream's error when the file is committed.
    std::fwrite(raw.data(), 1, raw.size(), file.stream());
    writeRowRuns(file.stream(), rows, size.height,
                 std::size_t(size.width) * std::size_t(pixelBytes));
    commitPictureFile(file, fileName);
}
