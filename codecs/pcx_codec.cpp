#include "codecs/pcx_codec.h"

#include "base/io_exception.h"
#include "codecs/block_rows.h"
#include "codecs/kept_colormap.h"
#include "codecs/mapped_picture_file.h"
#include "codecs/palette_mapping.h"
#include "codecs/pcx_header.h"
#include "codecs/pcx_run_length.h"
#include "codecs/picture_gate.h"
#include "codecs/picture_output.h"
#include "codecs/reader_memory.h"
#include "image/raw_image.h"
#include "platform/replacing_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::uint8_t paletteMarker = 12;
constexpr std::size_t paletteBytes = 768;
constexpr int resizedSide = 256;
// The longest run one count byte can carry.
constexpr std::size_t longestRun = 63;

bool headerAccepted(const PcxHeader& h) {
    const int bits = h.bitsPerPixelPerPlane;
    return h.manufacturer == 10 && h.version <= 5 && h.encoding == 1 &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8) && h.xMin >= 0 && h.yMin >= 0 &&
           h.xMax >= h.xMin && h.yMax >= h.yMin &&
           (h.planes == 1 || h.planes == 3 || h.planes == 4);
}

// The value of pixel x in a line of packed values, the most significant bits first.
int packedValue(const std::uint8_t* line, int x, int bits) {
    const int bit = x * bits;
    const int shift = 8 - bits - bit % 8;
    return (line[bit / 8] >> shift) & ((1 << bits) - 1);
}

// Scales a value of the given bits to 0 … 255.
std::uint8_t expandChannel(int value, int bits) {
    switch (bits) {
    case 1:
        return std::uint8_t(value * 255);
    case 2:
        return std::uint8_t(value * 85);
    case 4:
        return std::uint8_t(value * 17);
    default:
        return std::uint8_t(value);
    }
}

} // namespace

void decodePcx(const std::string& fileName, std::span<const std::uint8_t> bytes,
               ImageAllocCallback allocate, void* context) {
    if (bytes.size() < PcxHeader::bytes) {
        throw ioException(fileName, ioException::Reading);
    }
    const PcxHeader header = PcxHeader::read(bytes.data());
    const IntSize size{header.width(), header.height()};
    const int bits = header.bitsPerPixelPerPlane;
    if (!headerAccepted(header) || !checkDimensions(size) ||
        std::int64_t(header.bytesPerPlaneLine) * 8 < std::int64_t(size.width) * bits) {
        throw ioException(fileName, ioException::Reading);
    }
    const std::size_t lineBytes =
        std::size_t(header.planes) * std::size_t(header.bytesPerPlaneLine);
    const std::size_t total = lineBytes * std::size_t(size.height);
    // One count byte and its value expand to at most 63 bytes: a file shorter than that
    // cannot hold the picture, so it is refused before anything is allocated.
    std::size_t position = PcxHeader::bytes;
    if ((bytes.size() - position) / 2 * longestRun + longestRun < total) {
        throw ioException(fileName, ioException::Reading);
    }
    // The lines are expanded once before the picture is allocated, so that damaged data
    // are refused first, and again into the picture a line at a time.
    checkReaderMemory(fileName, total + pictureBytes(size));
    std::vector<std::uint8_t> line(lineBytes);
    PcxRunExpander check(bytes, position, total);
    for (int j = 0; j < size.height; ++j) {
        if (!check.fill(line)) {
            throw ioException(fileName, ioException::Reading);
        }
    }
    position = check.position();

    std::array<std::uint8_t, paletteBytes> palette{};
    std::copy(header.palette16.begin(), header.palette16.end(), palette.begin());
    const bool indexed256 = header.planes == 1 && bits == 8;
    if (indexed256) {
        if (position >= bytes.size() || bytes[position] != paletteMarker ||
            bytes.size() - position - 1 < paletteBytes) {
            throw ioException(fileName, ioException::Reading);
        }
        std::copy_n(bytes.begin() + std::ptrdiff_t(position) + 1, paletteBytes, palette.begin());
    }

    const ImageAllocation allocation = allocatePicture(fileName, allocate, size, 3, context, total);
    const std::size_t b = std::size_t(allocation.bytesPerPixel);
    const std::size_t planeBytes = std::size_t(header.bytesPerPlaneLine);
    // The file's lines run from the top row down.
    PcxRunExpander lines(bytes, PcxHeader::bytes, total);
    for (int j = size.height - 1; j >= 0; --j) {
        // The first pass took the same bytes, so this one cannot fail.
        lines.fill(line);
        std::uint8_t* to = allocation.row(j);
        for (int x = 0; x < size.width; ++x, to += b) {
            if (header.planes == 1) {
                const std::uint8_t* rgb = palette.data() + 3 * packedValue(line.data(), x, bits);
                to[0] = rgb[2];
                to[1] = rgb[1];
                to[2] = rgb[0];
            } else {
                for (std::size_t c = 0; c < 3; ++c) {
                    to[2 - c] =
                        expandChannel(packedValue(line.data() + c * planeBytes, x, bits), bits);
                }
            }
            if (b == 4) {
                to[3] = 255;
            }
        }
    }
}

void readPcxFile(const std::string& fileName, ImageAllocCallback allocate, void* context) {
    decodeMappedFile(fileName, [&](std::span<const std::uint8_t> bytes) {
        decodePcx(fileName, bytes, allocate, context);
    });
}

void writePcxFile(const std::string& fileName, IntSize size, int stride, int /*channels*/,
                  const std::uint8_t* pixels) {
    writePcxFile(fileName, size, stride, pixels, readPcxSettings());
}

void writePcxRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                  int /*channels*/) {
    writePcxRows(fileName, size, rows, readPcxSettings());
}

void writePcxFile(const std::string& fileName, IntSize size, int stride, const std::uint8_t* pixels,
                  const PcxSettings& settings) {
    writePcxRows(fileName, size, blockRows(fileName, size, stride, 3, pixels).data(), settings);
}

void writePcxRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                  const PcxSettings& settings) {
    if (!checkDimensions(size)) {
        throw ioException(fileName, ioException::Writing);
    }
    const Colormap& colormap = keptColormap(settings.colormap);

    std::unique_ptr<RawImage> resized;
    std::vector<const std::uint8_t*> resizedRows;
    if (settings.resize && size.width != resizedSide && size.width > 0 && size.height > 0) {
        RawImage source(size);
        for (int y = 0; y < size.height; ++y) {
            std::copy_n(rows[y], 3 * size.width, source.row(y));
        }
        resized = std::make_unique<RawImage>(IntSize{resizedSide, resizedSide});
        resized->copyRect(source, {0, 0}, size, {0, 0}, resized->size());
        size = resized->size();
        resizedRows = blockRows(fileName, size, resized->stride, 3, resized->pixels);
        rows = resizedRows.data();
    }
    const std::vector<std::uint8_t> indexes =
        mapToIndexes(colormap, size, rows, std::clamp(settings.dither, 0, 255));

    PcxHeader header;
    header.xMax = std::int16_t(size.width - 1);
    header.yMax = std::int16_t(size.height - 1);
    header.bytesPerPlaneLine = std::int16_t(size.width);
    std::array<std::uint8_t, paletteBytes> palette{};
    for (int i = 0; i < Colormap::maxColours; ++i) {
        const Bgr colour = colormap.entry(i);
        palette[std::size_t(3 * i)] = colour[2];
        palette[std::size_t(3 * i + 1)] = colour[1];
        palette[std::size_t(3 * i + 2)] = colour[0];
    }
    std::copy_n(palette.begin(), header.palette16.size(), header.palette16.begin());

    std::vector<std::uint8_t> out(PcxHeader::bytes);
    header.write(out.data());
    // Scan lines from the top row down.
    for (int y = size.height - 1; y >= 0; --y) {
        encodePcxLine(std::span(indexes).subspan(std::size_t(y) * std::size_t(size.width),
                                                 std::size_t(size.width)),
                      out);
    }
    out.push_back(paletteMarker);
    out.insert(out.end(), palette.begin(), palette.end());

    ReplacingFile file(fileName);
    if (!file.open()) {
        throw ioException(fileName, ioException::Writing);
    }
    std::fwrite(out.data(), 1, out.size(), file.stream());
    commitPictureFile(file, fileName);
}
