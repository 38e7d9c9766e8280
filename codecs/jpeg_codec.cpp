#include "codecs/jpeg_codec.h"

#include "base/io_exception.h"
#include "codecs/picture_gate.h"
#include "codecs/picture_output.h"
#include "platform/message_sink.h"
#include "platform/replacing_file.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

// The library reports fatal errors through error_exit, which must not return. It jumps back
// to the routine that started the library call; exceptions are thrown only from our own
// frames, never through the library's. The routines that hold a jump target keep nothing
// there that has a destructor.

namespace {

struct JpegErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void showLibraryMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    showModuleMessage(text);
}

[[noreturn]] void leaveLibrary(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void installErrorManager(JpegErrorManager& errors, jpeg_error_mgr*& slot) {
    slot = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveLibrary;
    errors.manager.output_message = showLibraryMessage;
}

// Compresses the picture into the open file; false after a library error.
bool compress(std::FILE* file, IntSize size, int stride, int channels, const std::uint8_t* pixels,
              std::uint8_t* row) {
    jpeg_compress_struct info{};
    JpegErrorManager errors{};
    installErrorManager(errors, info.err);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(size.width);
    info.image_height = JDIMENSION(size.height);
    info.input_components = channels;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = std::size_t(size.width) * std::size_t(channels);
    for (int y = size.height - 1; y >= 0; --y) {
        // The library takes red first; the picture in memory is left as it is.
        const std::uint8_t* from = pixels + std::ptrdiff_t(y) * stride;
        for (std::size_t i = 0; i < rowBytes; i += std::size_t(channels)) {
            row[i] = from[i + 2];
            row[i + 1] = from[i + 1];
            row[i + 2] = from[i];
            for (std::size_t c = 3; c < std::size_t(channels); ++c) {
                row[i + c] = from[i + c];
            }
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

struct JpegReader {
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    bool created = false;

    JpegReader() = default;
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    ~JpegReader() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

// Reads the header and chooses the output colour space; false after a library error.
bool readHeader(JpegReader& reader, std::FILE* file) {
    installErrorManager(reader.errors, reader.info.err);
    if (setjmp(reader.errors.jump)) {
        return false;
    }
    jpeg_create_decompress(&reader.info);
    reader.created = true;
    jpeg_stdio_src(&reader.info, file);
    jpeg_read_header(&reader.info, TRUE);
    reader.info.out_color_space =
        reader.info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    return true;
}

// Decodes every row, top row first, into the picture; false after a library error or when
// the library would produce rows of another shape than asked.
bool readRows(JpegReader& reader, const ImageAllocation& allocation, IntSize size,
              std::uint8_t* row) {
    if (setjmp(reader.errors.jump)) {
        return false;
    }
    jpeg_decompress_struct& info = reader.info;
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    if (info.output_width != JDIMENSION(size.width) ||
        info.output_height != JDIMENSION(size.height) || (components != 1 && components != 3)) {
        return false;
    }
    const std::size_t b = std::size_t(allocation.bytesPerPixel);
    while (info.output_scanline < info.output_height) {
        const int y = size.height - 1 - int(info.output_scanline);
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&info, rows, 1);
        std::uint8_t* to = allocation.pixels + std::ptrdiff_t(y) * allocation.stride;
        for (int x = 0; x < size.width; ++x, to += b) {
            const std::uint8_t* from = row + std::size_t(x) * std::size_t(components);
            // Red first from the library; grey spread into three equal bytes.
            to[0] = from[components == 3 ? 2 : 0];
            to[1] = from[components == 3 ? 1 : 0];
            to[2] = from[0];
            if (b == 4) {
                to[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

class InputFile {
public:
    explicit InputFile(std::FILE* file) : file_(file) {}
    ~InputFile() { std::fclose(file_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};

} // namespace

void writeJpegFile(const std::string& fileName, IntSize size, int stride, int channels,
                   const std::uint8_t* pixels) {
    ReplacingFile file(fileName);
    if (!file.open()) {
        throw ioException(fileName, ioException::Opening);
    }
    if (size.width < 0 || size.height < 0 || channels < 3 ||
        std::int64_t(stride) < std::int64_t(size.width) * channels) {
        throw ioException(fileName, ioException::Writing);
    }
    std::vector<std::uint8_t> row(std::size_t(size.width) * std::size_t(channels));
    if (!compress(file.stream(), size, stride, channels, pixels, row.data())) {
        throw ioException(fileName, ioException::Writing);
    }
    commitPictureFile(file, fileName);
}

void readJpegFile(const std::string& fileName, ImageAllocCallback allocate, void* context) {
    std::FILE* opened = std::fopen(fileName.c_str(), "rb");
    if (opened == nullptr) {
        throw ioException(fileName, ioException::Opening);
    }
    const InputFile file(opened);
    JpegReader reader;
    if (!readHeader(reader, file.get())) {
        throw ioException(fileName, ioException::Reading);
    }
    const IntSize size{int(std::min<JDIMENSION>(reader.info.image_width, 65535)),
                       int(std::min<JDIMENSION>(reader.info.image_height, 65535))};
    if (!checkDimensions(size)) {
        throw ioException(fileName, ioException::Reading);
    }
    const ImageAllocation allocation = allocatePicture(fileName, allocate, size, 3, context);
    std::vector<std::uint8_t> row(std::size_t(size.width) * 3 + 1);
    if (!readRows(reader, allocation, size, row.data())) {
        throw ioException(fileName, ioException::Reading);
    }
}
