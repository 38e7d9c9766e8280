#include "documents/face_placement.h"

#include <cstring>

namespace {

// One clockwise quarter turn of a square of that side: the top edge goes to the right.
IntPoint turnClockwise(IntPoint p, int side) {
    return {p.y, side - 1 - p.x};
}

IntPoint turnCounterClockwise(IntPoint p, int side) {
    return {side - 1 - p.y, p.x};
}

IntPoint mirror(IntPoint p, int side) {
    return {side - 1 - p.x, p.y};
}

int turnsOf(const FacePlacement& placement) {
    return ((placement.quarterTurns % 4) + 4) % 4;
}

// A map of pixel positions that is affine: the source of destination (u, v) is
// origin + u × alongRow + v × alongColumn. Every placement is one, so its three values are
// found by mapping three points.
struct AffineMap {
    IntPoint origin;
    IntPoint alongRow;
    IntPoint alongColumn;
};

template <typename Map>
AffineMap affineOf(Map map) {
    const IntPoint origin = map(IntPoint{0, 0});
    const IntPoint x = map(IntPoint{1, 0});
    const IntPoint y = map(IntPoint{0, 1});
    return {origin, {x.x - origin.x, x.y - origin.y}, {y.x - origin.x, y.y - origin.y}};
}

// A picture's pixels as copying through a placement sees them: rows bottom first, at a
// stride, of pixels of some bytes (an 8-bit picture's 3, a float picture's 12).
struct Plane {
    const std::uint8_t* pixels;
    std::ptrdiff_t stride;
    std::ptrdiff_t pixelBytes;

    const std::uint8_t* pixel(int x, int y) const {
        return pixels + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * pixelBytes;
    }
};

Plane planeOf(const BGRImage& picture) {
    return {picture.pixels, picture.stride, 3};
}

Plane planeOf(const FloatImage& picture) {
    return {reinterpret_cast<const std::uint8_t*>(picture.row(0)),
            std::ptrdiff_t(picture.width()) * FloatImage::channels * std::ptrdiff_t(sizeof(float)),
            FloatImage::channels * std::ptrdiff_t(sizeof(float))};
}

// Fills the destination square from the source through the map of destination to source
// positions (both relative to their origins).
void copyThrough(const AffineMap& map, int side, const Plane& source, IntPoint sourceOrigin,
                 const Plane& destination, IntPoint destinationOrigin) {
    const std::ptrdiff_t bytes = source.pixelBytes;
    const std::ptrdiff_t step =
        std::ptrdiff_t(map.alongRow.x) * bytes + std::ptrdiff_t(map.alongRow.y) * source.stride;
    for (int v = 0; v < side; ++v) {
        const IntPoint start{map.origin.x + v * map.alongColumn.x,
                             map.origin.y + v * map.alongColumn.y};
        const std::uint8_t* from = source.pixel(sourceOrigin.x + start.x, sourceOrigin.y + start.y);
        auto* to = const_cast<std::uint8_t*>(
            destination.pixel(destinationOrigin.x, destinationOrigin.y + v));
        if (step == bytes) {
            // Rows stay rows: one copy a row.
            std::memcpy(to, from, std::size_t(side) * std::size_t(bytes));
            continue;
        }
        for (int u = 0; u < side; ++u, to += bytes, from += step) {
            std::memcpy(to, from, std::size_t(bytes));
        }
    }
}

template <typename Picture>
void storeThrough(const FacePlacement& placement, int side, const Picture& face,
                  IntPoint faceOrigin, Picture& stored, IntPoint storedOrigin) {
    const AffineMap map = affineOf([&](IntPoint p) { return facePixelOf(placement, side, p); });
    copyThrough(map, side, planeOf(face), faceOrigin, planeOf(stored), storedOrigin);
}

template <typename Picture>
void restoreThrough(const FacePlacement& placement, int side, const Picture& stored,
                    IntPoint storedOrigin, Picture& face, IntPoint faceOrigin) {
    const AffineMap map = affineOf([&](IntPoint p) { return storedPixelOf(placement, side, p); });
    copyThrough(map, side, planeOf(stored), storedOrigin, planeOf(face), faceOrigin);
}

} // namespace

IntPoint storedPixelOf(const FacePlacement& placement, int side, IntPoint facePixel) {
    IntPoint p = placement.mirrored ? mirror(facePixel, side) : facePixel;
    for (int i = 0; i < turnsOf(placement); ++i) {
        p = turnClockwise(p, side);
    }
    return p;
}

IntPoint facePixelOf(const FacePlacement& placement, int side, IntPoint storedPixel) {
    IntPoint p = storedPixel;
    for (int i = 0; i < turnsOf(placement); ++i) {
        p = turnCounterClockwise(p, side);
    }
    return placement.mirrored ? mirror(p, side) : p;
}

void storeFace(const FacePlacement& placement, int side, const BGRImage& face, IntPoint faceOrigin,
               BGRImage& stored, IntPoint storedOrigin) {
    storeThrough(placement, side, face, faceOrigin, stored, storedOrigin);
}

void restoreFace(const FacePlacement& placement, int side, const BGRImage& stored,
                 IntPoint storedOrigin, BGRImage& face, IntPoint faceOrigin) {
    restoreThrough(placement, side, stored, storedOrigin, face, faceOrigin);
}

void storeFace(const FacePlacement& placement, int side, const FloatImage& face,
               IntPoint faceOrigin, FloatImage& stored, IntPoint storedOrigin) {
    storeThrough(placement, side, face, faceOrigin, stored, storedOrigin);
}

void restoreFace(const FacePlacement& placement, int side, const FloatImage& stored,
                 IntPoint storedOrigin, FloatImage& face, IntPoint faceOrigin) {
    restoreThrough(placement, side, stored, storedOrigin, face, faceOrigin);
}
