#include "codecs/tga_byte_source.h"

#include <cstdio>

namespace {
TgaByteSource installed = tgaFileByte;
}

TgaByteSource tgaByteSource() {
    return installed;
}

TgaByteSource setTgaByteSource(TgaByteSource source) {
    const TgaByteSource previous = installed;
    installed = source != nullptr ? source : tgaFileByte;
    return previous;
}

int tgaFileByte(void* stream) {
    return std::fgetc(static_cast<std::FILE*>(stream));
}

int tgaMemoryByte(void* stream) {
    auto* memory = static_cast<TgaMemoryStream*>(stream);
    if (memory->next >= memory->end) {
        return -1;
    }
    return *memory->next++;
}
