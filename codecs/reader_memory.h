// The memory a reader may take while it decodes: what the machine can give now (the memory
// available without swapping and the free swap), or less under a ReaderMemoryLimit. Readers
// compare what a picture will need, its pixels and their own buffers, with it before they
// allocate, so that a small file claiming a huge picture is refused at once, not after it
// took the machine's memory and many seconds; a genuine large picture that fits is read.
#pragma once

#include "base/int_size.h"

#include <cstdint>
#include <optional>
#include <string>

// The bytes of a picture of this size as 3-byte pixels in rows padded to 4 bytes: the least
// any destination takes.
std::uint64_t pictureBytes(IntSize size);

// The bytes a reader may use now; none when the machine does not say and no limit is set.
std::optional<std::uint64_t> readerMemory();

// Throws ioException Reading of the file when bytes exceed readerMemory().
void checkReaderMemory(const std::string& fileName, std::uint64_t bytes);

// A limit below the machine's for the readers of this thread while it lives (fuzzing, tests
// that stand for a smaller machine); limits nest, the smallest counts.
class ReaderMemoryLimit {
public:
    explicit ReaderMemoryLimit(std::uint64_t bytes);
    ~ReaderMemoryLimit();

    ReaderMemoryLimit(const ReaderMemoryLimit&) = delete;
    ReaderMemoryLimit& operator=(const ReaderMemoryLimit&) = delete;

private:
    std::optional<std::uint64_t> enclosing_;
};
