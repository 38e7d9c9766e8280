// What the tests of large pictures share: whether the machine can give a reader the memory.
#pragma once

#include "base/int_size.h"
#include "codecs/reader_memory.h"

#include <string>

// Why the machine cannot give a reader four pictures of this size now, or empty when it can:
// tests of large pictures skip with it.
inline std::string memoryShortFor(IntSize size) {
    const std::optional<std::uint64_t> memory = readerMemory();
    if (memory && *memory / 4 < pictureBytes(size)) {
        return "the machine has " + std::to_string(*memory) + " bytes to give";
    }
    return {};
}
