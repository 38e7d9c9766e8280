// Faces filled with a pattern that differs at every pixel and byte, and their comparison
// with a plain picture of the same pixels.
#pragma once

#include "face_store/tiled_face.h"

#include <cstdint>
#include <vector>

// The byte b of pixel (x, y) of a pattern; seed tells patterns apart.
inline std::uint8_t patternByte(int x, int y, int b, int seed) {
    return std::uint8_t((x * 7 + y * 13 + b * 101 + seed * 31) ^ (x >> 3) ^ (y << 2));
}

// The pattern's row y, in the face's format, packed.
inline std::vector<std::uint8_t> patternRow(const TiledFace& face, int y, int seed) {
    const int pixelBytes = bytesPerPixel(face.format());
    std::vector<std::uint8_t> row(std::size_t(face.size().width * pixelBytes));
    for (int x = 0; x < face.size().width; ++x) {
        for (int b = 0; b < pixelBytes; ++b) {
            row[std::size_t(x * pixelBytes + b)] = patternByte(x, y, b, seed);
        }
    }
    return row;
}

inline void fillWithPattern(TiledFace& face, int seed) {
    for (int y = 0; y < face.size().height; ++y) {
        face.writeRow(y, 0, face.size().width, patternRow(face, y, seed).data());
    }
}

// Whether every row of the face is the pattern's.
inline bool holdsPattern(const TiledFace& face, int seed) {
    std::vector<std::uint8_t> row(std::size_t(face.size().width * bytesPerPixel(face.format())));
    for (int y = 0; y < face.size().height; ++y) {
        face.readRow(y, 0, face.size().width, row.data());
        if (row != patternRow(face, y, seed)) {
            return false;
        }
    }
    return true;
}
