#include "codecs/jpeg_codec.h"

#include "base/io_exception.h"
#include "codecs/block_rows.h"
#include "codecs/incomplete_decode.h"
#include "codecs/picture_gate.h"
#include "codecs/picture_output.h"
#include "codecs/reader_memory.h"
#include "platform/message_sink.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"

#include <jpeglib.h>
#include <sys/stat.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <optional>

// The library reports fatal errors through error_exit, which must not return. It jumps back
// to the routine that started the library call; exceptions are thrown only from our own
// frames, never through the library's. The routines that hold a jump target keep nothing
// there that has a destructor.

namespace {

struct JpegErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    void (*standardEmit)(j_common_ptr, int);
    // Set once the header is read: what the library warns of from then on is picture data.
    bool inPictureData;
    bool damageReported;
};

JpegErrorManager& errorsOf(j_common_ptr info) {
    return *reinterpret_cast<JpegErrorManager*>(info->err);
}

void showLibraryMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    showModuleMessage(text);
}

// Whether a warning says that the picture is not what the file held: data that end early or
// are corrupt, which the library makes up for (grey rows, zero coefficients) and reads on.
// Bytes the library skipped are corrupt data only after the header, where they belong to a
// scan; between header markers they lose no pixel.
bool damagesThePicture(const JpegErrorManager& errors) {
    switch (errors.manager.msg_code) {
    case JWRN_EXTRANEOUS_DATA:
        return errors.inPictureData;
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

// A damaged picture is a read that failed: the first such warning, in the library's words,
// is reported as an incomplete decode (the caller decides what becomes of the picture). Other
// warnings take the library's usual course (the first one is shown).
void emitLibraryMessage(j_common_ptr info, int level) {
    JpegErrorManager& errors = errorsOf(info);
    if (level < 0 && damagesThePicture(errors)) {
        ++info->err->num_warnings;
        if (!errors.damageReported) {
            errors.damageReported = true;
            char text[JMSG_LENGTH_MAX];
            (*info->err->format_message)(info, text);
            reportIncompleteDecode(text);
        }
        return;
    }
    errors.standardEmit(info, level);
}

[[noreturn]] void leaveLibrary(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(errorsOf(info).jump, 1);
}

void installErrorManager(JpegErrorManager& errors, jpeg_error_mgr*& slot) {
    slot = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveLibrary;
    errors.manager.output_message = showLibraryMessage;
    errors.standardEmit = errors.manager.emit_message;
    errors.manager.emit_message = emitLibraryMessage;
    errors.inPictureData = false;
    errors.damageReported = false;
}

// Rows handed to the library in one call: pointers straight into the picture, whose rows
// lie bottom first, so the library reads and writes our pixel order without a copy.
constexpr int rowsPerCall = 16;

// Compresses the picture into the open file; false after a library error. The library reads
// blue-green-red (and a fourth byte it skips) itself.
bool compress(std::FILE* file, IntSize size, int channels, const std::uint8_t* const* pixelRows) {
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
    info.in_color_space = channels == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    JSAMPROW rows[rowsPerCall];
    while (info.next_scanline < info.image_height) {
        const int first = int(info.next_scanline);
        const int count = std::min(rowsPerCall, size.height - first);
        for (int k = 0; k < count; ++k) {
            // The library only reads through these pointers.
            rows[k] = const_cast<std::uint8_t*>(pixelRows[size.height - 1 - first - k]);
        }
        jpeg_write_scanlines(&info, rows, JDIMENSION(count));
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
    reader.errors.inPictureData = true;
    return true;
}

// Decodes every row, top row first, into the picture; false after a library error or when
// the library would produce rows of another shape than asked. The library writes our
// blue-green-red order itself (grey spread into three equal bytes, a fourth byte as 255).
bool readRows(JpegReader& reader, const ImageAllocation& allocation, IntSize size) {
    if (setjmp(reader.errors.jump)) {
        return false;
    }
    jpeg_decompress_struct& info = reader.info;
    const int b = allocation.bytesPerPixel;
    if (b != 3 && b != 4) {
        return false;
    }
    info.out_color_space = b == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (info.output_width != JDIMENSION(size.width) ||
        info.output_height != JDIMENSION(size.height) || info.output_components != b) {
        return false;
    }
    JSAMPROW rows[rowsPerCall];
    while (info.output_scanline < info.output_height) {
        const int first = int(info.output_scanline);
        const int count = std::min(rowsPerCall, size.height - first);
        for (int k = 0; k < count; ++k) {
            rows[k] = allocation.row(size.height - 1 - first - k);
        }
        jpeg_read_scanlines(&info, rows, JDIMENSION(count));
    }
    jpeg_finish_decompress(&info);
    return true;
}

// Whether the file could hold the first scan that its header announces. Progressive data
// start with the DC coefficients, else no picture can come of them; under Huffman coding each
// block of a DC or sequential scan costs at least one bit, so that a few hundred bytes cannot
// be a picture of millions of blocks. (Arithmetic coding can spend less than a bit a block.)
bool firstScanFitsTheFile(const jpeg_decompress_struct& info, std::uint64_t fileBytes) {
    if (info.progressive_mode && info.Ss != 0) {
        return false;
    }
    if (info.arith_code) {
        return true;
    }
    std::uint64_t blocks = 0;
    for (int i = 0; i < info.comps_in_scan; ++i) {
        const jpeg_component_info& component = *info.cur_comp_info[i];
        blocks += std::uint64_t(component.width_in_blocks) * component.height_in_blocks;
    }
    return blocks / 8 <= fileBytes;
}

std::uint64_t roundedUp(std::uint64_t value, int multiple) {
    const std::uint64_t m = std::uint64_t(std::max(multiple, 1));
    return (value + m - 1) / m * m;
}

// What the library takes beside the picture: when the file holds several scans (progressive,
// or one component to a scan), the coefficients of the whole picture; and for every component
// a few bands of sample rows.
std::uint64_t libraryBytes(jpeg_decompress_struct& info) {
    const bool wholeCoefficients = jpeg_has_multiple_scans(&info);
    constexpr std::uint64_t sampleBands = 4;
    std::uint64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const std::uint64_t columns = roundedUp(component.width_in_blocks, component.h_samp_factor);
        const std::uint64_t rows = roundedUp(component.height_in_blocks, component.v_samp_factor);
        if (wholeCoefficients) {
            bytes += columns * rows * sizeof(JBLOCK);
        }
        bytes += sampleBands * columns * DCTSIZE * std::uint64_t(info.max_v_samp_factor) * DCTSIZE;
    }
    return bytes;
}

// The library's own limit, for anything it needs beyond the estimate: what is left of the
// reader's memory once the picture has its share. Past it the library fails, never allocates.
void limitLibraryMemory(jpeg_decompress_struct& info, IntSize size) {
    const std::optional<std::uint64_t> memory = readerMemory();
    if (!memory) {
        return;
    }
    const std::uint64_t picture = pictureBytes(size);
    const std::uint64_t left = *memory > picture ? *memory - picture : 1;
    // 0 would mean no limit.
    info.mem->max_memory_to_use =
        long(std::clamp<std::uint64_t>(left, 1, std::uint64_t(std::numeric_limits<long>::max())));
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
    if (channels < 3 || channels > 4) {
        throw ioException(fileName, ioException::Writing);
    }
    writeJpegRows(fileName, size, blockRows(fileName, size, stride, channels, pixels).data(),
                  channels);
}

void writeJpegRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                   int channels) {
    ReplacingFile file(fileName);
    if (!file.open()) {
        throw ioException(fileName, ioException::Opening);
    }
    if (size.width < 0 || size.height < 0 || channels < 3 || channels > 4) {
        throw ioException(fileName, ioException::Writing);
    }
    if (!compress(file.stream(), size, channels, rows)) {
        throw ioException(fileName, ioException::Writing);
    }
    commitPictureFile(file, fileName);
}

void readJpegFile(const std::string& fileName, ImageAllocCallback allocate, void* context) {
    std::FILE* opened = openRegularFileStream(fileName);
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
    struct stat status {};
    if (::fstat(fileno(file.get()), &status) != 0 ||
        !firstScanFitsTheFile(reader.info, std::uint64_t(std::max<off_t>(status.st_size, 0)))) {
        throw ioException(fileName, ioException::Reading);
    }
    const ImageAllocation allocation =
        allocatePicture(fileName, allocate, size, 3, context, libraryBytes(reader.info));
    limitLibraryMemory(reader.info, size);
    if (!readRows(reader, allocation, size)) {
        throw ioException(fileName, ioException::Reading);
    }
}
