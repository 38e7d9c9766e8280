// The cube's faces land where a GPU samples them. The oracle is the cube-map face selection
// table of OpenGL (the same as Direct3D's), with our direction taken into the left-handed
// frame of the GPU cube map (+Z our front): for each major axis the face and its s, t, the
// first row of a face image at t = 0. It is compared with our own lookup of the same
// direction, for every texel centre of every face.
#include "base/vec3.h"
#include "geometry/face_pixel_lookup.h"
#include "test_textures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct GpuTexel {
    int face; // +X −X +Y −Y +Z −Z
    int column;
    int row; // from the first row of the image
};

// OpenGL's table: major axis, then sc, tc and ma.
GpuTexel gpuLookup(double rx, double ry, double rz, int side) {
    const double ax = std::fabs(rx), ay = std::fabs(ry), az = std::fabs(rz);
    int face;
    double sc, tc, ma;
    if (ax >= ay && ax >= az) {
        face = rx > 0 ? 0 : 1;
        sc = rx > 0 ? -rz : rz;
        tc = -ry;
        ma = ax;
    } else if (ay >= az) {
        face = ry > 0 ? 2 : 3;
        sc = rx;
        tc = ry > 0 ? rz : -rz;
        ma = ay;
    } else {
        face = rz > 0 ? 4 : 5;
        sc = rz > 0 ? rx : -rx;
        tc = -ry;
        ma = az;
    }
    const double s = (sc / ma + 1) / 2;
    const double t = (tc / ma + 1) / 2;
    return {face, int(std::floor(s * side)), int(std::floor(t * side))};
}

TEST(GpuFaceOrder, EveryTexelHoldsThePixelOurCubeShowsInItsDirection) {
    constexpr int side = 16;
    const TestFaces faces(side);
    const TextureImages texture = makeTexture(faces, TexelFormat::Rgba8Srgb, TextureShape::Cube, 1);
    const FaceSizes sizes = faceSizesOf(faces.images());
    int checked = 0;
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // The centre of our face pixel (x, y) of each face, as a direction in our world.
                const float s = (2.0f * float(x) + 1.0f) / side - 1.0f;
                const float t = (2.0f * float(y) + 1.0f) / side - 1.0f;
                static const Vec3 centres[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0},
                                                {1, 0, 0},  {0, 1, 0}, {0, -1, 0}};
                static const Vec3 across[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1},
                                               {0, 0, 1}, {1, 0, 0},  {1, 0, 0}};
                static const Vec3 upward[6] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0},
                                               {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
                const Vec3 c = centres[face], a = across[face], u = upward[face];
                const Vec3 direction = {c.x + s * a.x + t * u.x, c.y + s * a.y + t * u.y,
                                        c.z + s * a.z + t * u.z};
                const FacePixel ours = lookupFacePixel(direction, sizes);
                ASSERT_EQ(int(ours.face), face);
                // The GPU frame is ours with z turned round (+Z ahead is our front, −z).
                const GpuTexel gpu = gpuLookup(direction.x, direction.y, -direction.z, side);
                const std::uint8_t* texel =
                    &texture.levels[0][std::size_t(gpu.face)]
                                   [std::size_t(4 * (gpu.row * side + gpu.column))];
                const std::uint8_t* pixel =
                    faces.face(std::size_t(ours.face)).pixel(ours.column, ours.row);
                ASSERT_EQ(texel[0], pixel[2]) << face << " " << x << " " << y;
                ASSERT_EQ(texel[1], pixel[1]) << face << " " << x << " " << y;
                ASSERT_EQ(texel[2], pixel[0]) << face << " " << x << " " << y;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 6 * side * side);
}

} // namespace
