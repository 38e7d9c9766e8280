// Faces and textures the cube-map tests share: six faces whose every pixel differs, the
// texture made from them, files in a fresh folder per test (tests/support).
#pragma once

#include "cube_maps/texture_export.h"
#include "geometry/face_pictures.h"
#include "image/raw_image.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Six faces of side × side: red counts columns, green rows (from the bottom), blue the face,
// so that each pixel tells where it came from (for sides up to 256). With smooth set the
// faces are gentle gradients instead, as a sky is, for the block codecs.
class TestFaces {
public:
    explicit TestFaces(int side, bool smooth = false) {
        for (std::size_t face = 0; face < 6; ++face) {
            faces_[face] = std::make_unique<RawImage>(IntSize{side, side});
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    std::uint8_t* pixel = faces_[face]->pixel(x, y);
                    if (smooth) {
                        pixel[0] = std::uint8_t(40 + 30 * face + x * 60 / side);
                        pixel[1] = std::uint8_t(80 + y * 100 / side);
                        pixel[2] = std::uint8_t(200 - (x + y) * 50 / side);
                    } else {
                        pixel[0] = std::uint8_t(40 * face);
                        pixel[1] = std::uint8_t(y);
                        pixel[2] = std::uint8_t(x);
                    }
                }
            }
        }
    }

    // The faces as the face store holds them, in tiles.
    FaceImages images() const {
        if (tiled_[0].empty()) {
            for (std::size_t face = 0; face < 6; ++face) {
                tiled_[face] = faceOfPicture(*faces_[face]);
            }
        }
        FaceImages images;
        for (std::size_t face = 0; face < 6; ++face) {
            images[face] = FaceReader(tiled_[face]);
        }
        return images;
    }
    const RawImage& face(std::size_t index) const { return *faces_[index]; }

private:
    std::array<std::unique_ptr<RawImage>, 6> faces_;
    mutable std::array<TiledFace, 6> tiled_;
};

inline TextureImages makeTexture(const TestFaces& faces, TexelFormat format,
                                 TextureShape shape = TextureShape::Cube, int levels = 0,
                                 int side = 0) {
    TextureRequest request;
    request.format = format;
    request.shape = shape;
    request.levels = levels;
    request.side = side;
    TextureOutcome outcome = textureFromFaces(faces.images(), request);
    EXPECT_EQ(outcome.problem, "");
    return std::move(outcome.texture);
}

// Little-endian fields of a file in memory, read and spoiled.
inline std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
           std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
}
inline std::uint64_t get64(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return get32(bytes, at) | std::uint64_t(get32(bytes, at + 4)) << 32;
}
inline void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    }
}
inline void put64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    put32(bytes, at, std::uint32_t(value));
    put32(bytes, at + 4, std::uint32_t(value >> 32));
}

inline void expectSameTexture(const TextureImages& read, const TextureImages& written) {
    EXPECT_EQ(read.format, written.format);
    EXPECT_EQ(read.size, written.size);
    EXPECT_EQ(read.faceCount, written.faceCount);
    ASSERT_EQ(read.levelCount(), written.levelCount());
    for (int level = 0; level < read.levelCount(); ++level) {
        EXPECT_TRUE(read.levels[std::size_t(level)] == written.levels[std::size_t(level)])
            << "level " << level << " differs";
    }
}
