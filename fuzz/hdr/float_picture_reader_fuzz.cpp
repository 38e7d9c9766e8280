// The OpenEXR or the Radiance reader on any bytes, into a picture in memory, under a small
// reader memory limit. An ioException is the expected end of a bad input; anything else (a
// crash, an overrun, a leak, another exception, an allocation beyond the limit) is a finding.
#include "base/io_exception.h"
#include "codecs/exr_codec.h"
#include "codecs/radiance_codec.h"
#include "codecs/reader_memory.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A picture of at most about 8 MB of floats: large headers end at the limit, quickly.
    const ReaderMemoryLimit limit(std::uint64_t(8) << 20);
    FloatPicture picture;
    try {
#if defined(FUZZ_FLOAT_PICTURE_exr)
        readExrFile(fuzzInputFile(data, size), picture);
#elif defined(FUZZ_FLOAT_PICTURE_radiance)
        readRadianceFile(fuzzInputFile(data, size), picture);
#else
#error "FUZZ_FLOAT_PICTURE_ names no reader"
#endif
    } catch (const ioException&) {
    }
    return 0;
}
