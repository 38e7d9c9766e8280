// Helpers of the codec tests: raw bytes out (the folders and reads are tests/support's), recorded
// message boxes, and allocation callbacks that show what a decoder did with its memory.
#pragma once

#include "base/image_alloc_callback.h"
#include "image/raw_image.h"
#include "platform/message_sink.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

void writeBytes(const std::string& path, const Bytes& bytes);

// Little-endian fields for building fixtures by hand.
void put16(Bytes& bytes, std::size_t offset, std::uint32_t value);
void put32(Bytes& bytes, std::size_t offset, std::uint32_t value);

// Collects the texts of message boxes while it lives.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> texts;

private:
    MessageSink previous_;
};

// A RawImage read through the RawImage allocation callback.
std::unique_ptr<RawImage> readRaw(void (*reader)(const std::string&, ImageAllocCallback, void*),
                                  const std::string& path);

// A destination that records the request and hands out memory pre-filled with 0xAB.
struct RecordingDestination {
    IntSize size{-1, -1};
    int sourceBytesPerPixel = 0;
    int bytesPerPixel = 3;
    int calls = 0;
    std::vector<std::uint8_t> memory;

    int stride() const { return ((size.width * bytesPerPixel + 3) / 4) * 4; }
    // The bytes of one pixel as written by the decoder.
    Bytes pixel(int x, int y) const;
    static ImageAllocation allocate(IntSize size, int sourceBytesPerPixel, void* context);
};

// A callback that cannot allocate.
ImageAllocation refuseAllocation(IntSize size, int sourceBytesPerPixel, void* context);

// The kind of the ioException that running fn throws, or -1 when it throws none.
template <typename Fn>
int thrownKind(Fn&& fn);

#include "base/io_exception.h"

template <typename Fn>
int thrownKind(Fn&& fn) {
    try {
        fn();
    } catch (const ioException& error) {
        return error.kind();
    }
    return -1;
}
