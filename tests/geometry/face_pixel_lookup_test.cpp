#include "geometry/face_pixel_lookup.h"
#include "raw_cube.h"

#include <gtest/gtest.h>

namespace {

FaceSizes allOf(IntSize size) {
    FaceSizes sizes;
    sizes.fill(size);
    return sizes;
}

const FaceSizes size256 = allOf({256, 256});

} // namespace

TEST(LookupFacePixel, EdgeCases) {
    const struct {
        const char* what;
        Vec3 direction;
        FacePixel expected;
    } cases[] = {
        // 127.5 rounds to the even 128.
        {"centre of Front", {0, 0, -1}, {CubeFace::Front, 128, 128}},
        {"centre of Back", {0, 0, 1}, {CubeFace::Back, 128, 128}},
        {"centre of Left", {-1, 0, 0}, {CubeFace::Left, 128, 128}},
        {"centre of Right", {1, 0, 0}, {CubeFace::Right, 128, 128}},
        {"centre of Up", {0, 1, 0}, {CubeFace::Up, 128, 128}},
        {"centre of Down", {0, -1, 0}, {CubeFace::Down, 128, 128}},
        // 126.5 and 130.5 go to the even neighbour, not away from zero.
        {"ties round to even", {-0.0078125f, 0.0234375f, -1}, {CubeFace::Front, 126, 130}},
        {"length does not matter", {0, 0, -0.001f}, {CubeFace::Front, 128, 128}},
        // Three faces meet: Left/Right win, row 255.5 is clamped.
        {"corner of Front, Right and Up", {1, 1, -1}, {CubeFace::Right, 0, 255}},
        {"corner of Back, Left and Down", {-1, -1, 1}, {CubeFace::Left, 0, 0}},
        // ay = az: Up wins over Front; 191.5 rounds to the even 192.
        {"Front/Up edge", {0.5f, 1, -1}, {CubeFace::Up, 192, 0}},
        {"Front/Down edge", {0.5f, -1, -1}, {CubeFace::Down, 192, 255}},
        {"Front/Left edge", {-1, 0.5f, -1}, {CubeFace::Left, 255, 192}},
        {"s = 1 on Right", {1, 0, 1}, {CubeFace::Right, 255, 128}},
        {"s = -1 on Right", {1, 0, -1}, {CubeFace::Right, 0, 128}},
        {"just inside the right edge of Front", {1, 0, -1.0000001f}, {CubeFace::Front, 255, 128}},
        {"just inside the left edge of Front", {-1, 0, -1.0000001f}, {CubeFace::Front, 0, 128}},
        {"slightly left on Front", {-0.01f, 0, -1}, {CubeFace::Front, 126, 128}},
        {"slightly left on Back", {-0.01f, 0, 1}, {CubeFace::Back, 129, 128}},
        {"Front off centre", {0.2f, 0.1f, -1}, {CubeFace::Front, 153, 140}},
        {"Back mirrored", {-0.2f, 0.1f, 1}, {CubeFace::Back, 153, 140}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookupFacePixel(c.direction, size256), c.expected) << c.what;
    }
}

// Every pixel centre of every face, on faces that are not square, looks back at that pixel:
// the lookup agrees with the orientation table of the faces.
TEST(LookupFacePixel, FindsEveryPixelCentreOfEveryFace) {
    const IntSize size{12, 7};
    const FaceSizes sizes = allOf(size);
    for (CubeFace face : allCubeFaces) {
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const FacePixel found =
                    lookupFacePixel(faceCentreDirection(face, x, y, size), sizes);
                ASSERT_EQ(found, (FacePixel{face, x, y})) << int(face) << " " << x << " " << y;
            }
        }
    }
}

TEST(LookupFacePixel, UsesTheSizeOfTheChosenFace) {
    FaceSizes sizes = allOf({256, 256});
    sizes[faceIndex(CubeFace::Up)] = {16, 8};
    EXPECT_EQ(lookupFacePixel({0, 1, 0}, sizes), (FacePixel{CubeFace::Up, 8, 4}));
    EXPECT_EQ(lookupFacePixel({1, 1, 1}, sizes), (FacePixel{CubeFace::Right, 255, 255}));
}
