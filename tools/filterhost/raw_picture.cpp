/*
 * Reads and writes pixel files without a header, and parses the size and layout names that
 * describe them. As nothing in the file tells its size, the reader compares the length with the
 * one the size and layout call for. The host's image holds red, green, blue, top row first, so
 * rows are taken straight through and only the bytes within a pixel change place. The whole
 * picture passes through one buffer in memory.
 */
#include "tools/filterhost/raw_picture.h"

#include "base/io_exception.h"
#include "codecs/picture_output.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t largestSide = 32767;

struct LayoutName {
    std::string_view name;
    RawLayout layout;
};

constexpr std::array<LayoutName, 3> layoutNames = {{
    {"rgb", RawLayout::Rgb},
    {"bgr", RawLayout::Bgr},
    {"bgra", RawLayout::Bgra},
}};

std::optional<std::int32_t> side(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 32 bits sets error, "480x" stops before the end, and 0 or "-5" fall
    // below 1.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > largestSide) {
        return std::nullopt;
    }
    return value;
}

// unique_ptr skips its deleter when it holds null, so fclose never gets a null stream here.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::optional<RawLayout> rawLayoutNamed(std::string_view name) {
    for (const LayoutName& entry : layoutNames) {
        if (entry.name == name) {
            return entry.layout;
        }
    }
    return std::nullopt;
}

std::size_t rawBytesPerPixel(RawLayout layout) {
    return layout == RawLayout::Bgra ? 4 : 3;
}

std::optional<IntSize> rawSizeNamed(std::string_view text) {
    // Splits at the first x: "640x480" gives 640 and 480. A second x ends up in the height and is
    // refused there, and so is an empty side, as in "640x".
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> width = side(text.substr(0, cross));
    const std::optional<std::int32_t> height = side(text.substr(cross + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return IntSize{*width, *height};
}

void readRawPicture(const std::string& fileName, RawLayout layout, HostImage& image) {
    const std::unique_ptr<std::FILE, FileCloser> file(openRegularFileStream(fileName));
    if (!file) {
        throw ioException(fileName, ioException::Opening);
    }
    const std::size_t pixelBytes = rawBytesPerPixel(layout);
    // Counted in size_t: 32767 x 32767 pixels of 4 bytes are 4294705156, more than a 32-bit int
    // holds.
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    const std::size_t expected = count * pixelBytes;
    // The spare byte shows a file that is too long: 2 x 2 pixels of 3 bytes expect 12, and a
    // longer file fills all 13.
    std::vector<std::uint8_t> bytes(expected + 1);
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()) != 0) {
        throw ioException(fileName, ioException::Reading);
    }
    if (got != expected) {
        throw ioException(fileName, ioException::Reading,
                          "it is not " + std::to_string(image.width) + " x " +
                              std::to_string(image.height) + " pixels of " +
                              std::to_string(pixelBytes) + " bytes");
    }
    image.pixels.resize(count * HostImage::planes);
    if (layout == RawLayout::Rgb) {
        std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(expected), image.pixels.begin());
        return;
    }
    const std::uint8_t* from = bytes.data();
    std::uint8_t* to = image.pixels.data();
    // from steps by the file's pixel size, so a fourth byte, the alpha, is passed over.
    for (std::size_t i = 0; i < count; ++i, from += pixelBytes, to += 3) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
    }
}

void writeRawPicture(const std::string& fileName, RawLayout layout, const HostImage& image) {
    const std::size_t pixelBytes = rawBytesPerPixel(layout);
    const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
    std::vector<std::uint8_t> bytes(count * pixelBytes);
    if (layout == RawLayout::Rgb) {
        std::copy(image.pixels.begin(), image.pixels.begin() + std::ptrdiff_t(bytes.size()),
                  bytes.begin());
    } else {
        const std::uint8_t* from = image.pixels.data();
        std::uint8_t* to = bytes.data();
        for (std::size_t i = 0; i < count; ++i, from += 3, to += pixelBytes) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            if (layout == RawLayout::Bgra) {
                to[3] = 255;
            }
        }
    }
    // Opened only once every byte is ready in memory.
    ReplacingFile file(fileName);
    if (!file.open()) {
        throw ioException(fileName, ioException::Opening);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file.stream());
    commitPictureFile(file, fileName);
}
