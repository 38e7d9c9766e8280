#include "codec_test_support.h"

#include "platform/message_sink.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>

namespace fs = std::filesystem;

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void put16(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    bytes.at(offset) = std::uint8_t(value);
    bytes.at(offset + 1) = std::uint8_t(value >> 8);
}

void put32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    put16(bytes, offset, value & 0xFFFF);
    put16(bytes, offset + 2, value >> 16);
}

MessageRecorder::MessageRecorder() {
    previous_ = setMessageSink([this](const Message& message) {
        texts.push_back(message.text);
        return message.defaultAnswer;
    });
}

MessageRecorder::~MessageRecorder() {
    setMessageSink(std::move(previous_));
}

std::unique_ptr<RawImage> readRaw(void (*reader)(const std::string&, ImageAllocCallback, void*),
                                  const std::string& path) {
    auto image = RawImage::empty();
    reader(path, RawImage::allocate, image.get());
    return image;
}

ImageAllocation RecordingDestination::allocate(IntSize size, int sourceBytesPerPixel,
                                               void* context) {
    auto* self = static_cast<RecordingDestination*>(context);
    self->size = size;
    self->sourceBytesPerPixel = sourceBytesPerPixel;
    ++self->calls;
    self->memory.assign(std::size_t(self->stride()) * std::size_t(size.height) + 1, 0xAB);
    return {self->stride(), self->bytesPerPixel, self->memory.data()};
}

Bytes RecordingDestination::pixel(int x, int y) const {
    const auto* p =
        memory.data() + std::size_t(y) * std::size_t(stride()) + std::size_t(x * bytesPerPixel);
    return Bytes(p, p + bytesPerPixel);
}

ImageAllocation refuseAllocation(IntSize, int, void*) {
    throw std::bad_alloc();
}
