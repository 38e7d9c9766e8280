// High-dynamic-range pictures move between their files and their holders row by row: red,
// green, blue 32-bit floats in linear light, rows counted from the top. A reader hands each
// row to a sink as it decodes it and a writer asks a source for each, so a picture never needs
// a second whole copy on its way in or out.
#pragma once

#include "base/int_size.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

inline constexpr int floatChannels = 3;

class FloatRowSink {
public:
    virtual ~FloatRowSink() = default;
    // The picture's size, before any row; false refuses the picture, which ends the read as a
    // reading error.
    virtual bool begin(IntSize size) = 0;
    // Row y (from the top): width × 3 floats.
    virtual void putRow(int y, const float* rgb) = 0;
};

class FloatRowSource {
public:
    virtual ~FloatRowSource() = default;
    virtual IntSize size() const = 0;
    // Copies row y (from the top) into rgb: width × 3 floats.
    virtual void getRow(int y, float* rgb) const = 0;
};

// How a writer that has the choice stores the floats: as halves (16 bits, what engines and
// paint programs take skies in) or whole 32-bit floats.
enum class FloatSamples : std::uint8_t { half, full };

// A reader of float pictures and a writer of them, as the file-type table refers to them.
using FloatReadFn = void (*)(const std::string& fileName, FloatRowSink& sink);
using FloatWriteFn = void (*)(const std::string& fileName, const FloatRowSource& source,
                              FloatSamples samples);

// Makes room for floats without setting them, for pictures whose every row a reader writes.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* p, Arguments&&... arguments) {
        ::new (static_cast<void*>(p)) U(std::forward<Arguments>(arguments)...);
    }
};

// A whole float picture in memory, top row first, rows packed: the simplest sink and source.
class FloatPicture : public FloatRowSink, public FloatRowSource {
public:
    FloatPicture() = default;
    // Every pixel black.
    explicit FloatPicture(IntSize size);

    IntSize size() const override { return size_; }
    float* row(int y) { return pixels_.data() + rowOffset(y); }
    const float* row(int y) const { return pixels_.data() + rowOffset(y); }

    // Room for the rows a reader is about to write; their floats are not set before.
    bool begin(IntSize size) override;
    void putRow(int y, const float* rgb) override;
    void getRow(int y, float* rgb) const override;

private:
    std::size_t rowOffset(int y) const {
        return std::size_t(y) * std::size_t(size_.width) * floatChannels;
    }

    IntSize size_;
    std::vector<float, UnsetAllocator<float>> pixels_;
};

// The largest side a high-dynamic-range reader takes: the widest panoramas of today's
// cameras and renderers (32K) twice over.
inline constexpr int maxFloatPictureSide = 65536;

// Throws ioException Reading, with the reason, for a picture of that size whose float rows
// the machine could not hold (sides beyond maxFloatPictureSide, or more bytes than readers may
// take now: readerMemory), so that a small hostile file cannot ask for gigabytes.
void checkFloatPictureSize(const std::string& fileName, IntSize size);

class ReplacingFile;

// Opens the file a writer puts the source's picture into and gives the picture's size.
// Throws ioException Writing for a picture without pixels, Opening when the file cannot be
// made.
IntSize openFloatPictureFile(ReplacingFile& file, const FloatRowSource& source);
