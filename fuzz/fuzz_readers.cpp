// One libFuzzer entry for every reader of outside input; FUZZ_READER, set by CMake, picks
// the reader a target runs. An ioException is the expected end of a bad input; anything
// else (a crash, an overrun, a leak, another exception) is a finding.
#include "base/io_exception.h"
#include "codecs/bmp_codec.h"
#include "codecs/colormap_file.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/reader_memory.h"
#include "codecs/tga_codec.h"
#include "fuzz_support.h"
#include "image/loading/image_loaders.h"
#include "platform/resource_bundle.h"

#include <new>
#include <span>
#include <string_view>
#include <vector>

namespace {

void runReader(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
#if FUZZ_READER == 1
    readBmpFile(fuzzInputFile(data, size), fuzzAllocator(size), nullptr);
#elif FUZZ_READER == 2
    // As the resource loader does: the information header after the 14-byte file header,
    // the pixel offset from the file header, memory sized by the information header.
    const std::optional<BmpInfoHeader> header = readBmpInfoHeader(bytes, 14);
    if (!header || size < 14 || header->width < 0 || header->width > 32767 || header->height < 0 ||
        header->height > 32767) {
        return;
    }
    const std::size_t offset =
        data[10] | data[11] << 8 | data[12] << 16 | std::size_t(data[13]) << 24;
    ImageAllocation memory;
    try {
        memory = budgetAllocate({header->width, header->height}, 3, nullptr);
    } catch (const std::bad_alloc&) {
        return;
    }
    decodeDib(bytes, 14, offset, memory.pixels);
#elif FUZZ_READER == 3
    TgaMemoryStream stream(bytes);
    ScopedTgaByteSource source(tgaMemoryByte);
    decodeTga("fuzz.tga", &stream, size, fuzzAllocator(size), nullptr);
#elif FUZZ_READER == 4
    decodePcx("fuzz.pcx", bytes, fuzzAllocator(size), nullptr);
#elif FUZZ_READER == 5
    readJpegFile(fuzzInputFile(data, size), fuzzAllocator(size), nullptr);
#elif FUZZ_READER == 6
    readPngFile(fuzzInputFile(data, size), fuzzAllocator(size), nullptr);
#elif FUZZ_READER == 7
    parseActColours(bytes);
#elif FUZZ_READER == 8
    parsePalColours(std::string_view(reinterpret_cast<const char*>(data), size));
#elif FUZZ_READER == 9
    // The loader of the program's own pictures, with its real checks: the first byte picks
    // the type ("BITMAP24" or "TARGA32"), the rest is the resource's bytes.
    if (bytes.empty()) {
        return;
    }
    const EmbeddedResource resource{"fuzz", (bytes[0] & 1) != 0 ? "TARGA32" : "BITMAP24",
                                    bytes.subspan(1)};
    const ResourceBundle bundle{std::span(&resource, 1)};
    if (resource.type == "TARGA32") {
        loadBGRAImageResource(bundle, "fuzz", "TARGA32");
    } else {
        loadRawImageResource(bundle, "fuzz");
    }
#else
#error "FUZZ_READER names no reader"
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    prepareFuzzRun();
    const ReaderMemoryLimit memory(fuzzReaderMemory);
    try {
        runReader(data, size);
    } catch (const ioException&) {
    }
    return 0;
}
