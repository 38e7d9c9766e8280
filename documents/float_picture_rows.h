// Float pictures between the codecs' rows (top row first) and what the documents hold them
// in: faces of float light and whole float pictures (bottom row first). Light that is not a
// number or is infinite never gets past a reader: it is replaced as it arrives and counted,
// so that opening can tell the user how many pixels of which file were changed.
#pragma once

#include "codecs/float_rows.h"
#include "face_store/face_rows.h"
#include "face_store/tiled_face.h"
#include "image/float_image.h"

#include <cstdint>
#include <optional>
#include <string>

// The value infinite light becomes: the largest finite half float, the most an OpenEXR
// file of halves can hold; −infinity becomes its negative and not-a-number 0.
inline constexpr float largestFiniteHalf = 65504.0f;

// Replaces the values of count pixels (3 floats each) that are not finite; returns how many
// pixels held one.
std::uint64_t replaceNonFinite(float* rgb, int count);

// What opening says of a file in which count pixels were replaced so.
std::string nonFiniteMessage(const std::string& fileName, std::uint64_t count);

// Rows read into a new float face of the picture's size.
class FloatFaceSink : public FloatRowSink {
public:
    explicit FloatFaceSink(TiledFace& face) : face_(face) {}
    bool begin(IntSize size) override;
    void putRow(int y, const float* rgb) override;
    std::uint64_t replacedPixels() const { return replaced_; }
    // Lets the face's tiles go once the last row is in.
    void finish() { rows_.reset(); }

private:
    TiledFace& face_;
    std::optional<FaceWriter> rows_;
    std::uint64_t replaced_ = 0;
};

// Rows read into a whole float picture.
class FloatImageSink : public FloatRowSink {
public:
    explicit FloatImageSink(FloatImage& picture) : picture_(picture) {}
    bool begin(IntSize size) override;
    void putRow(int y, const float* rgb) override;
    std::uint64_t replacedPixels() const { return replaced_; }

private:
    FloatImage& picture_;
    std::uint64_t replaced_ = 0;
};

// The rows of a float face, for a writer.
class FloatFaceSource : public FloatRowSource {
public:
    explicit FloatFaceSource(const TiledFace& face) : rows_(face) {}
    IntSize size() const override { return rows_.size(); }
    void getRow(int y, float* rgb) const override;

private:
    FaceReader rows_;
};

// The rows of a whole float picture, for a writer.
class FloatImageSource : public FloatRowSource {
public:
    explicit FloatImageSource(const FloatImage& picture) : picture_(picture) {}
    IntSize size() const override { return picture_.size(); }
    void getRow(int y, float* rgb) const override;

private:
    const FloatImage& picture_;
};
