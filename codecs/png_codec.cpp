#include "codecs/png_codec.h"

#include "base/io_exception.h"
#include "codecs/block_rows.h"
#include "codecs/picture_gate.h"
#include "codecs/picture_output.h"
#include "platform/message_sink.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"

#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

// Library errors jump back to the routine that started the library call (png_jmpbuf);
// exceptions are thrown only from our own frames. The routines that hold a jump target keep
// nothing there that has a destructor.

namespace {

std::string& pngFileName() {
    static std::string name;
    return name;
}

// The library's text of its last error, which says why a file could not be read.
std::string& libraryError() {
    static std::string text;
    return text;
}

[[noreturn]] void leaveLibrary(png_structp png, png_const_charp text) {
    libraryError() = text != nullptr ? text : "";
    png_longjmp(png, 1);
}

void showWarning(png_structp /*png*/, png_const_charp text) {
    showModuleMessage(text);
}

char softwareKey[] = "Software";
char softwareText[] = "Halvoren";

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;

    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;

    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

bool writeAll(PngWriter& writer, std::FILE* file, IntSize size, int channels, png_bytepp rows) {
    if (setjmp(png_jmpbuf(writer.png))) {
        return false;
    }
    png_init_io(writer.png, file);
    png_set_IHDR(writer.png, writer.info, png_uint_32(size.width), png_uint_32(size.height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = softwareKey;
    text.text = softwareText;
    text.text_length = sizeof softwareText - 1;
    png_set_text(writer.png, writer.info, &text, 1);
    png_write_info(writer.png, writer.info);
    png_set_bgr(writer.png);
    png_write_image(writer.png, rows);
    png_write_end(writer.png, writer.info);
    return true;
}

// Deflate gives at most about 1032 bytes for one it reads (a 258-byte match in two bits).
constexpr std::uint64_t largestDeflateRatio = 1032;

// Reads the header and asks for 8-bit blue, green, red rows; false after a library error.
// storedBits is set to the bits of the picture's samples as the file stores them.
bool readHeader(PngReader& reader, std::FILE* file, std::uint64_t& storedBits) {
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    storedBits = std::uint64_t(png_get_image_width(png, info)) * png_get_image_height(png, info) *
                 png_get_channels(png, info) * std::uint64_t(depth);
    if (depth == 16) {
        png_set_strip_16(png);
    }
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    } else if (depth < 8 && type == PNG_COLOR_TYPE_GRAY) {
        // Scaled to 0 … 255: unpacked alone, a white 1-bit pixel would read as 1.
        png_set_expand_gray_1_2_4_to_8(png);
    } else if (depth < 8) {
        png_set_packing(png);
    }
    png_set_strip_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readRows(PngReader& reader, png_bytepp rows) {
    if (setjmp(png_jmpbuf(reader.png))) {
        return false;
    }
    png_read_image(reader.png, rows);
    png_read_end(reader.png, nullptr);
    return true;
}

// Row pointers for the library, first entry at the top row of the picture; rowAt(y) is the
// address of row y from the bottom. The library only reads through them when it writes.
template <typename RowAt>
std::vector<png_bytep> topDownRows(int height, RowAt rowAt) {
    std::vector<png_bytep> rows;
    rows.resize(std::size_t(height));
    for (int i = 0; i < height; ++i) {
        rows[std::size_t(i)] = const_cast<png_bytep>(rowAt(height - 1 - i));
    }
    return rows;
}

} // namespace

const std::string& currentPngFile() {
    return pngFileName();
}

void writePngFile(const std::string& fileName, IntSize size, int stride, int channels,
                  const std::uint8_t* pixels) {
    const int pixelBytes = channels == 4 ? 4 : 3;
    writePngRows(fileName, size, blockRows(fileName, size, stride, pixelBytes, pixels).data(),
                 channels);
}

void writePngRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rowTable,
                  int channels) {
    pngFileName() = fileName;
    ReplacingFile file(fileName);
    if (!file.open()) {
        throw ioException(fileName, ioException::Opening);
    }
    const int pixelBytes = channels == 4 ? 4 : 3;
    if (size.width < 0 || size.height < 0) {
        throw ioException(fileName, ioException::Writing);
    }
    PngWriter writer;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, leaveLibrary, showWarning);
    if (writer.png != nullptr) {
        writer.info = png_create_info_struct(writer.png);
    }
    if (writer.info == nullptr) {
        throw ioException(currentPngFile(), ioException::Opening);
    }
    std::vector<png_bytep> rows = topDownRows(size.height, [&](int y) { return rowTable[y]; });
    if (!writeAll(writer, file.stream(), size, pixelBytes, rows.data())) {
        throw ioException(currentPngFile(), ioException::Opening);
    }
    commitPictureFile(file, fileName);
}

void readPngFile(const std::string& fileName, ImageAllocCallback allocate, void* context) {
    pngFileName() = fileName;
    std::FILE* file = openRegularFileStream(fileName);
    if (file == nullptr) {
        throw ioException(fileName, ioException::Opening);
    }
    try {
        PngReader reader;
        reader.png =
            png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, leaveLibrary, showWarning);
        if (reader.png != nullptr) {
            // Only the header, palette, transparency and pixel data matter here. Every
            // other chunk is skipped unread, so that a length field claiming gigabytes in a
            // tiny file never becomes an allocation (the library's own length limit only
            // warns and reads on).
            png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
            reader.info = png_create_info_struct(reader.png);
        }
        std::uint64_t storedBits = 0;
        libraryError().clear();
        if (reader.info == nullptr || !readHeader(reader, file, storedBits)) {
            throw ioException(currentPngFile(), ioException::Opening, libraryError());
        }
        const png_uint_32 width = png_get_image_width(reader.png, reader.info);
        const png_uint_32 height = png_get_image_height(reader.png, reader.info);
        if (width > png_uint_32(maxPictureSide) || height > png_uint_32(maxPictureSide)) {
            throw ioException(fileName, ioException::Reading);
        }
        // A header can claim a picture that no file of this size could hold even at the
        // best deflate ratio: find out before allocating.
        struct stat status {};
        if (::fstat(fileno(file), &status) != 0 ||
            storedBits / 8 > std::uint64_t(status.st_size) * largestDeflateRatio) {
            throw ioException(fileName, ioException::Reading);
        }
        const IntSize size{int(width), int(height)};
        // Whatever the file, the transforms must have left three bytes a pixel.
        if (png_get_rowbytes(reader.png, reader.info) != std::size_t(size.width) * 3) {
            throw ioException(fileName, ioException::Reading);
        }
        const ImageAllocation allocation = allocatePicture(fileName, allocate, size, 3, context);
        if (allocation.bytesPerPixel != 3) {
            throw ioException(fileName, ioException::Reading);
        }
        std::vector<png_bytep> rows =
            topDownRows(size.height, [&](int y) { return allocation.row(y); });
        if (!readRows(reader, rows.data())) {
            throw ioException(currentPngFile(), ioException::Opening, libraryError());
        }
    } catch (...) {
        std::fclose(file);
        throw;
    }
    if (std::fclose(file) != 0) {
        throw ioException(fileName, ioException::Closing);
    }
}
