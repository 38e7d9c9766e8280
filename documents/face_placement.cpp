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

// Fills the destination square from the source through the map of destination to source
// positions (both relative to their origins).
void copyThrough(const AffineMap& map, int side, const BGRImage& source, IntPoint sourceOrigin,
                 BGRImage& destination, IntPoint destinationOrigin) {
    const std::ptrdiff_t step =
        std::ptrdiff_t(map.alongRow.x) * 3 + std::ptrdiff_t(map.alongRow.y) * source.stride;
    for (int v = 0; v < side; ++v) {
        const IntPoint start{map.origin.x + v * map.alongColumn.x,
                             map.origin.y + v * map.alongColumn.y};
        const std::uint8_t* from = source.pixel(sourceOrigin.x + start.x, sourceOrigin.y + start.y);
        std::uint8_t* to = destination.pixel(destinationOrigin.x, destinationOrigin.y + v);
        if (step == 3) {
            // Rows stay rows: one copy a row.
            std::memcpy(to, from, std::size_t(side) * 3);
            continue;
        }
        for (int u = 0; u < side; ++u, to += 3, from += step) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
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
    const AffineMap map = affineOf([&](IntPoint p) { return facePixelOf(placement, side, p); });
    copyThrough(map, side, face, faceOrigin, stored, storedOrigin);
}

void restoreFace(const FacePlacement& placement, int side, const BGRImage& stored,
                 IntPoint storedOrigin, BGRImage& face, IntPoint faceOrigin) {
    const AffineMap map = affineOf([&](IntPoint p) { return storedPixelOf(placement, side, p); });
    copyThrough(map, side, stored, storedOrigin, face, faceOrigin);
}
