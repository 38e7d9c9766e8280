// The one byte source the Targa decoder reads through, so that the same decoder reads files
// and pictures held in memory. A source returns the next byte (0 … 255) of the stream it is
// given, or a negative value at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

using TgaByteSource = int (*)(void* stream);

// The source in force; by default it reads the next byte of an open std::FILE*.
TgaByteSource tgaByteSource();

// Installs a source and returns the previous one.
TgaByteSource setTgaByteSource(TgaByteSource source);

// The default source: std::fgetc on the std::FILE* given as stream.
int tgaFileByte(void* stream);

// A stream over bytes in memory, for tgaMemoryByte.
struct TgaMemoryStream {
    explicit TgaMemoryStream(std::span<const std::uint8_t> bytes)
        : next(bytes.data()), end(bytes.data() + bytes.size()) {}

    const std::uint8_t* next;
    const std::uint8_t* end;
};

// A source that walks a TgaMemoryStream and advances its cursor.
int tgaMemoryByte(void* stream);

// Installs a source for the lifetime of the object and puts the previous one back, also
// when the decoder throws.
class ScopedTgaByteSource {
public:
    explicit ScopedTgaByteSource(TgaByteSource source) : previous_(setTgaByteSource(source)) {}
    ~ScopedTgaByteSource() { setTgaByteSource(previous_); }

    ScopedTgaByteSource(const ScopedTgaByteSource&) = delete;
    ScopedTgaByteSource& operator=(const ScopedTgaByteSource&) = delete;

private:
    TgaByteSource previous_;
};
