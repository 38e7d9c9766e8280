// A picture of 8-bit texels, red, green, blue, alpha, top row first, rows packed: a face as
// the files take it, and the input and output of the block codecs.
#pragma once

#include "base/int_size.h"
#include "cube_maps/linear_image.h"
#include "face_store/face_rows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgba8Image {
    IntSize size;
    std::vector<std::uint8_t> bytes; // 4 × width × height

    Rgba8Image() = default;
    explicit Rgba8Image(IntSize imageSize)
        : size(imageSize), bytes(std::size_t(imageSize.width) * std::size_t(imageSize.height) * 4) {
    }
};

// The 8-bit face or picture (rows from the bottom) stretched by nearest pixel to the size,
// turned top row first, opaque.
Rgba8Image rgbaTopFirst(const FaceReader& picture, IntSize size);

// The float face or picture (rows from the bottom, linear red, green, blue) stretched the same
// way, in linear light, opaque.
LinearImage lightTopFirst(const FaceReader& picture, IntSize size);
