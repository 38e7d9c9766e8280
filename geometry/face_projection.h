// Projects the painted canvas onto one cube face with GL: the canvas becomes textured
// quadrilaterals in the sent view's frustum, the face renders them through its own 90°
// frustum, and an alpha test on the paint mark lets only painted pixels through. Face pixels
// outside the painted areas keep their values. A face larger than GL renders at once, or
// than is worth holding twice, is projected piece by piece, each piece through its part of
// the face's frustum.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"
#include "base/quaternion.h"
#include "geometry/cube_face.h"
#include "geometry/field_of_view.h"

#include <cstdint>
#include <vector>

class GLDIBImage;

// The sent canvas as the paint-back reads it: red, green, blue, mark; top row first; packed.
struct CanvasRecord {
    const std::uint8_t* pixels = nullptr;
    IntSize size;
    FieldOfView fov;
    Quaternion view; // the sent view's rotation, camera to world
};

// A rectangle of a face: columns [origin.x, origin.x + size.width) and rows [origin.y,
// origin.y + size.height), rows counted from the bottom.
struct FacePiece {
    IntSize faceSize;
    IntPoint origin;
    IntSize size;
};

// The pieces of a face of that size, at most side × side pixels each, bottom row first.
std::vector<FacePiece> facePieces(IntSize faceSize, int side);

class FaceProjection {
public:
    // The side of the canvas tiles, those of the link (checked where both are known), and of
    // the texture one tile is uploaded in: the tile and a one-texel margin of its neighbours,
    // so that linear filtering is continuous across tile borders.
    static constexpr int tileSide = 256;
    static constexpr int textureSide = tileSide + 2;

    FaceProjection();

    // Whether any painted tile of the canvas reaches the piece of the face: a piece that no
    // tile reaches is left as it is.
    bool reaches(const Quaternion& faceRotation, const CanvasRecord& canvas,
                 const FacePiece& piece) const;

    // Renders the canvas into the piece of the face, held by target from its bottom-left
    // pixel on; the target's GL context must be current. With setupState the context first
    // receives the paint-back state (culling, alpha test, filtering).
    void project(GLDIBImage& target, const FacePiece& piece, const Quaternion& faceRotation,
                 const CanvasRecord& canvas, bool setupState);

    // Fills the working texture with the tile (x0, y0)–(x1, y1) of the canvas and its margin;
    // exposed for the tests of the margin rule.
    const std::vector<std::uint8_t>& fillTileTexture(const CanvasRecord& canvas, int x0, int y0,
                                                     int x1, int y1);

private:
    // One working buffer for every tile of every face.
    std::vector<std::uint8_t> texels_;
};

// The rotation that turns a world direction into a face's eye space (its centre direction
// becomes −z, its image right +x and its image up +y).
Quaternion faceRotation(CubeFace face);

// Set once a context of the platform's old generic software renderer was seen: painted
// texels are then brightened by one level before upload. Never turned off.
bool brightnessCorrection();

// The correction itself: every colour byte below 255 of every texel whose mark is not 0
// goes up by one (that renderer drew textures a level too dark).
void brightenPaintedTexels(std::vector<std::uint8_t>& texels);
