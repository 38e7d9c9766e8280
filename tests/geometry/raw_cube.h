// Cubes of RawImage faces for the geometry tests, filled so that a rendered pixel tells
// where it came from.
#pragma once

#include "base/vec3.h"
#include "geometry/face_images.h"
#include "geometry/face_pictures.h"
#include "image/raw_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <type_traits>

using Pixel = std::array<std::uint8_t, 3>;

inline Pixel pixelAt(const BGRImage& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

inline Pixel pixelAt(const TiledFace& face, int x, int y) {
    Pixel p{};
    face.readRow(y, x, 1, p.data());
    return p;
}

inline void setPixel(TiledFace& face, int x, int y, Pixel p) {
    face.writeRow(y, x, 1, p.data());
}

// Whether two faces hold the very same tiles: one was not written since the other was taken.
inline bool sameTiles(const TiledFace& a, const TiledFace& b) {
    if (a.bandCount() != b.bandCount()) {
        return false;
    }
    for (int band = 0; band < a.bandCount(); ++band) {
        if (!a.sharesBand(b, band)) {
            return false;
        }
    }
    return true;
}

// Sets every pixel of a face of the store to colour(face, column, row): a Pixel of an 8-bit
// face, the light of a float face.
template <class Colour>
void fillFace(TiledFace& tiled, CubeFace face, Colour colour) {
    const FaceWriter rows(tiled);
    for (int y = 0; y < rows.height(); ++y) {
        for (int x = 0; x < rows.width(); ++x) {
            const auto p = colour(face, x, y);
            static_assert(std::is_trivially_copyable_v<decltype(p)>);
            std::memcpy(rows.pixel(x, y), &p, sizeof p);
        }
    }
}

// Sets every pixel of a face to colour(face, column, row).
template <class Colour>
void fillFace(BGRImage& image, CubeFace face, Colour colour) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = colour(face, x, y);
            std::copy(p.begin(), p.end(), image.pixel(x, y));
        }
    }
}

struct RawCube {
    explicit RawCube(int size) {
        for (auto& face : faces) {
            face = std::make_unique<RawImage>(IntSize{size, size});
        }
    }

    // The faces as the face store holds them, in tiles, as they are now; every copy made
    // stays while the cube lives, so that readers of an earlier one stay valid.
    FaceImages images() const {
        std::array<TiledFace, cubeFaceCount>& tiled = kept.emplace_back();
        FaceImages result;
        for (std::size_t i = 0; i < cubeFaceCount; ++i) {
            if (faces[i] != nullptr) {
                tiled[i] = faceOfPicture(*faces[i]);
            }
            result[i] = FaceReader(tiled[i]);
        }
        return result;
    }

    RawImage& face(CubeFace f) { return *faces[faceIndex(f)]; }

    template <class Colour>
    void fill(Colour colour) {
        for (CubeFace f : allCubeFaces) {
            fillFace(face(f), f, colour);
        }
    }

    std::array<std::unique_ptr<RawImage>, cubeFaceCount> faces;
    mutable std::deque<std::array<TiledFace, cubeFaceCount>> kept;
};

// Blue is the column, green the row, red names the face: a pixel gives its own position.
inline Pixel positionColour(CubeFace face, int x, int y) {
    return {std::uint8_t(x), std::uint8_t(y), std::uint8_t(40 * int(face) + 7)};
}

struct Position {
    CubeFace face;
    int column, row;
    friend bool operator==(const Position&, const Position&) = default;
};

inline Position positionOf(Pixel p) {
    return {CubeFace((p[2] - 7) / 40), p[0], p[1]};
}

// Noise with a fixed seed, the darkest levels included.
inline void fillRandom(RawCube& cube, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> level(0, 255);
    cube.fill([&](CubeFace, int, int) {
        return Pixel{std::uint8_t(level(random)), std::uint8_t(level(random)),
                     std::uint8_t(level(random))};
    });
}

// The direction through the centre of a face pixel, built from the orientation table of the
// faces (which way columns and rows grow on each face).
inline Vec3 faceCentreDirection(CubeFace face, int x, int y, IntSize size) {
    const float s = (2.0f * float(x) + 1.0f) / float(size.width) - 1.0f;
    const float t = (2.0f * float(y) + 1.0f) / float(size.height) - 1.0f;
    switch (face) {
    case CubeFace::Front:
        return {s, t, -1};
    case CubeFace::Back:
        return {-s, t, 1};
    case CubeFace::Left:
        return {-1, t, -s};
    case CubeFace::Right:
        return {1, t, s};
    case CubeFace::Up:
        return {s, 1, t};
    case CubeFace::Down:
        return {s, -1, -t};
    }
    return {};
}

// A colour that depends smoothly on the direction through the pixel centre, continuous
// across the seams: blue, green and red follow the unit direction's x, y and z.
inline void fillSmooth(RawCube& cube) {
    const IntSize size = cube.faces[0]->size();
    cube.fill([size](CubeFace face, int x, int y) {
        const Vec3 v = faceCentreDirection(face, x, y, size);
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        auto level = [length](float c) {
            return std::uint8_t(std::lround(127.5f + 127.0f * c / length));
        };
        return Pixel{level(v.x), level(v.y), level(v.z)};
    });
}
