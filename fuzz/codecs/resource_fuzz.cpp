// The loader of the program's own pictures, with its real checks: the first byte picks the
// type ("BITMAP24" or "TARGA32"), the rest is the resource's bytes.
#include "image_loading/image_loaders.h"
#include "platform/resource_bundle.h"
#include "read_one_input.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return readOneInput([&] {
        const std::span<const std::uint8_t> bytes(data, size);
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
    });
}
