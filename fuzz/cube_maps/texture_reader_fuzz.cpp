// The DDS, KTX 1 or KTX2 reader on any bytes, then the decoding of every image it returns. An
// ioException is the expected end of a bad input; anything else (a crash, an overrun, a leak,
// another exception, an allocation beyond the limit) is a finding.
#include "base/io_exception.h"
#include "cube_maps/block_compression.h"
#include "cube_maps/dds_file.h"
#include "cube_maps/ktx1_file.h"
#include "cube_maps/ktx2_file.h"
#include "cube_maps/texel_encoding.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// Far below the readers' default, so that a header asking for the largest texture the limit
// allows is still decoded quickly.
constexpr std::uint64_t fuzzByteLimit = std::uint64_t(1) << 20;

void decodeAll(const TextureImages& texture) {
    for (int level = 0; level < texture.levelCount(); ++level) {
        const IntSize size = mipLevelSize(texture.size, level);
        for (const auto& image : texture.levels[std::size_t(level)]) {
            if (isBlockCompressed(texture.format)) {
                decompressBlocks(image, texture.format, size);
            } else {
                decodeTexels(image, texture.format, size);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
#if defined(FUZZ_TEXTURE_dds)
        decodeAll(parseDds(bytes, "fuzz.dds", fuzzByteLimit));
#elif defined(FUZZ_TEXTURE_ktx1)
        decodeAll(parseKtx1(bytes, "fuzz.ktx", fuzzByteLimit));
        ktx1Value(bytes, "sh", "fuzz.ktx");
#elif defined(FUZZ_TEXTURE_ktx2)
        decodeAll(parseKtx2(bytes, "fuzz.ktx2", fuzzByteLimit));
#else
#error "FUZZ_TEXTURE_ names no reader"
#endif
    } catch (const ioException&) {
    }
    return 0;
}
