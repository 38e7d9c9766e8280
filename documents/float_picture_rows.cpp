#include "documents/float_picture_rows.h"

#include <cmath>
#include <cstring>
#include <new>

std::uint64_t replaceNonFinite(float* rgb, int count) {
    std::uint64_t replaced = 0;
    for (int i = 0; i < count; ++i, rgb += 3) {
        bool changed = false;
        for (int c = 0; c < 3; ++c) {
            float& value = rgb[c];
            if (std::isfinite(value)) {
                continue;
            }
            changed = true;
            value = std::isnan(value) ? 0.0f : value > 0 ? largestFiniteHalf : -largestFiniteHalf;
        }
        replaced += changed ? 1 : 0;
    }
    return replaced;
}

std::string nonFiniteMessage(const std::string& fileName, std::uint64_t count) {
    return fileName + ": " + std::to_string(count) +
           (count == 1 ? " pixel holds" : " pixels hold") +
           " light that is not a number or is infinite. Such values were replaced: not a "
           "number by 0, infinity by 65504 (the largest half float).";
}

bool FloatFaceSink::begin(IntSize size) {
    rows_.reset();
    try {
        face_ = TiledFace(size, PixelFormat::rgbFloat32, {});
    } catch (const std::bad_alloc&) {
        return false;
    }
    rows_.emplace(face_);
    return true;
}

void FloatFaceSink::putRow(int y, const float* rgb) {
    auto* row = reinterpret_cast<float*>(rows_->row(rows_->height() - 1 - y));
    std::memcpy(row, rgb, face_.rowBytes());
    replaced_ += replaceNonFinite(row, rows_->width());
}

bool FloatImageSink::begin(IntSize size) {
    try {
        picture_ = FloatImage(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void FloatImageSink::putRow(int y, const float* rgb) {
    float* row = picture_.row(picture_.height() - 1 - y);
    std::memcpy(row, rgb, std::size_t(picture_.width()) * FloatImage::channels * sizeof(float));
    replaced_ += replaceNonFinite(row, picture_.width());
}

void FloatFaceSource::getRow(int y, float* rgb) const {
    std::memcpy(rgb, rows_.row(rows_.height() - 1 - y),
                std::size_t(rows_.width()) * 3 * sizeof(float));
}

void FloatImageSource::getRow(int y, float* rgb) const {
    std::memcpy(rgb, picture_.row(picture_.height() - 1 - y),
                std::size_t(picture_.width()) * FloatImage::channels * sizeof(float));
}
