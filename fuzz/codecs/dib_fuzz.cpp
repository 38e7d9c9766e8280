// The decoder of a BMP's pixels as the resource loader calls it: the information header after
// the 14-byte file header, the pixel offset from the file header, memory sized by the
// information header.
#include "codecs/bmp_codec.h"
#include "read_one_input.h"

#include <new>
#include <optional>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readOneInput([&] {
        const std::span<const std::uint8_t> bytes(data, size);
        const std::optional<BmpInfoHeader> header = readBmpInfoHeader(bytes, 14);
        if (!header || size < 14 || header->width < 0 || header->width > 32767 ||
            header->height < 0 || header->height > 32767) {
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
    });
}
