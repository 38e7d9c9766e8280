// Directions and cube-map texels as OpenGL selects them (the "Cube Map Texture Selection"
// table of OpenGL 4.6's core profile, section 8.13): the major axis names the face, the two
// others its s and t, row 0 at t = 0, which is how our cube files hold their faces (GPU order
// +X −X +Y −Y +Z −Z, top row first). A cube here is six linear images of one side in that
// order, with its chain of mip levels when it is sampled.
#pragma once

#include "cube_maps/linear_image.h"

#include <array>
#include <vector>

using LinearCube = std::array<LinearImage, 6>;

struct Direction {
    double x, y, z;
};

// The direction through the point (s, t) of a face, s and t from 0 to 1, not normalised.
Direction cubeDirection(int face, double s, double t);

// The face a direction falls on and its (s, t) there.
struct FacePoint {
    int face;
    double s, t;
};
FacePoint cubeFacePoint(Direction direction);

// The solid angle that texel (x, y) of a face of that side covers, exactly: the integral of
// (1 + a² + b²)^(−3/2) over the texel's square on the face plane at distance 1.
double texelSolidAngle(int side, int x, int y);

// A cube with its mip chain (level 0 the sharpest), sampled bilinearly within a face and
// linearly between levels, clamped at the face's edges.
class CubeChain {
public:
    CubeChain(LinearCube base, unsigned threads);

    int side() const { return levels_.front()[0].size.width; }
    int levelCount() const { return int(levels_.size()); }

    // Red, green, blue of the cube towards the direction, at a level of detail (0 = base).
    void sample(Direction direction, double lod, float rgb[3]) const;

private:
    std::vector<LinearCube> levels_;
};
