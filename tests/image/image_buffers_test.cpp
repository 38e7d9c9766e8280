#include "image/bgra_image.h"
#include "image/float_image.h"
#include "image/raw_image.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Pixel = std::array<std::uint8_t, 3>;

Pixel at(const BGRImage& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

void put(BGRImage& image, int x, int y, Pixel value) {
    std::uint8_t* p = image.pixel(x, y);
    p[0] = value[0];
    p[1] = value[1];
    p[2] = value[2];
}

// A picture whose every pixel names its own position.
void fillWithPositions(BGRImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            put(image, x, y, {std::uint8_t(x), std::uint8_t(y), 7});
        }
    }
}

} // namespace

TEST(BGRImage, StrideRoundsRowsUpToFourBytes) {
    const struct {
        int width, stride;
    } cases[] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {1024, 3072}};
    for (const auto& c : cases) {
        EXPECT_EQ(BGRImage::strideFor(c.width), c.stride) << c.width;
        EXPECT_EQ(RawImage({c.width, 2}).stride, c.stride);
    }
}

TEST(RawImage, NewImageIsBlackIncludingPadding) {
    RawImage image({5, 3});
    for (std::size_t i = 0; i < image.byteCount(); ++i) {
        ASSERT_EQ(image.pixels[i], 0) << i;
    }
    EXPECT_TRUE(image.ownsPixels);
}

TEST(RawImage, BorrowedMemoryIsNotOwned) {
    std::vector<std::uint8_t> memory(std::size_t(BGRImage::strideFor(4)) * 4, 9);
    {
        RawImage view({4, 4}, memory.data());
        EXPECT_FALSE(view.ownsPixels);
        EXPECT_EQ(view.pixels, memory.data());
    }
    EXPECT_EQ(memory[0], 9);
}

TEST(RawImage, AllocationCallbackSizesTheImage) {
    auto image = RawImage::empty();
    const ImageAllocation a = RawImage::allocate({7, 2}, 4, image.get());
    EXPECT_EQ(a.stride, 24);
    EXPECT_EQ(a.bytesPerPixel, 3);
    EXPECT_EQ(a.pixels, image->pixels);
    EXPECT_EQ(image->size(), (IntSize{7, 2}));
    EXPECT_TRUE(image->ownsPixels);
}

TEST(CopyRect, EnlargingRepeatsAndShrinkingKeepsLowerLeftCells) {
    RawImage small({2, 2});
    fillWithPositions(small);
    RawImage big({4, 4});
    big.copyRect(small, {0, 0}, {2, 2}, {0, 0}, {4, 4});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(big, x, y), (Pixel{std::uint8_t(x / 2), std::uint8_t(y / 2), 7}));
        }
    }
    RawImage source({4, 4});
    fillWithPositions(source);
    RawImage half({2, 2});
    half.copyRect(source, {0, 0}, {4, 4}, {0, 0}, {2, 2});
    EXPECT_EQ(at(half, 1, 0), (Pixel{2, 0, 7}));
    EXPECT_EQ(at(half, 0, 1), (Pixel{0, 2, 7}));
    EXPECT_EQ(at(half, 1, 1), (Pixel{2, 2, 7}));
}

TEST(CopyRect, EqualWidthsMoveRowsAndWholeImagesMovePadding) {
    RawImage source({3, 4});
    fillWithPositions(source);
    source.row(0)[9] = 0xAB; // a padding byte
    RawImage whole({3, 4});
    whole.copyRect(source, {0, 0}, {3, 4}, {0, 0}, {3, 4});
    EXPECT_EQ(whole.row(0)[9], 0xAB);
    EXPECT_EQ(at(whole, 2, 3), (Pixel{2, 3, 7}));

    // Same width, other heights: rows are chosen by integer scaling, into an offset rectangle.
    RawImage target({5, 6});
    target.copyRect(source, {1, 0}, {2, 4}, {3, 1}, {2, 2});
    EXPECT_EQ(at(target, 3, 1), (Pixel{1, 0, 7}));
    EXPECT_EQ(at(target, 4, 2), (Pixel{2, 2, 7}));
    EXPECT_EQ(at(target, 2, 1), (Pixel{0, 0, 0}));
}

// A face of no columns or rows (a QuakeII cap of 0 x 8 made square) has nothing to stretch:
// the destination is left as it was and nothing is read.
TEST(CopyRect, AnEmptySourceCopiesNothing) {
    for (const IntSize empty : {IntSize{0, 4}, IntSize{4, 0}}) {
        RawImage source(empty);
        RawImage target({4, 4});
        fillWithPositions(target);
        target.copyRect(source, {0, 0}, empty, {0, 0}, target.size());
        EXPECT_EQ(at(target, 3, 2), (Pixel{3, 2, 7})) << empty.width << "x" << empty.height;
    }
}

TEST(RotateQuarter, TurnsBothWaysAndUndoes) {
    const Pixel a{1, 1, 1}, b{2, 2, 2}, c{3, 3, 3}, d{4, 4, 4};
    RawImage image({2, 2});
    put(image, 0, 0, a);
    put(image, 1, 0, b);
    put(image, 0, 1, c);
    put(image, 1, 1, d);
    image.rotateQuarter(true);
    EXPECT_EQ(at(image, 0, 0), c);
    EXPECT_EQ(at(image, 1, 0), a);
    EXPECT_EQ(at(image, 0, 1), d);
    EXPECT_EQ(at(image, 1, 1), b);
    image.rotateQuarter(false);
    image.rotateQuarter(false);
    EXPECT_EQ(at(image, 0, 0), b);
    EXPECT_EQ(at(image, 1, 0), d);
    EXPECT_EQ(at(image, 0, 1), a);
    EXPECT_EQ(at(image, 1, 1), c);
}

TEST(RotateQuarter, OddSizesFollowTheRuleAndOneByOneStays) {
    for (int n : {1, 3, 5}) {
        RawImage original({n, n}), turned({n, n});
        fillWithPositions(original);
        fillWithPositions(turned);
        turned.rotateQuarter(true);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                EXPECT_EQ(at(turned, c, r), at(original, r, n - 1 - c)) << n;
            }
        }
        turned.rotateQuarter(false);
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                EXPECT_EQ(at(turned, c, r), at(original, c, r));
            }
        }
    }
}

TEST(RotateQuarter, FloatPicturesTurnAsBytePicturesDo) {
    for (int n : {1, 2, 3, 4, 5}) {
        RawImage bytes({n, n});
        fillWithPositions(bytes);
        FloatImage light({n, n});
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                float* p = light.pixel(x, y);
                p[0] = float(x) + 0.5f;
                p[1] = float(y) * 1000.0f;
                p[2] = 30000.0f;
            }
        }
        for (bool counterClockwise : {true, false}) {
            bytes.rotateQuarter(counterClockwise);
            light.rotateQuarter(counterClockwise);
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    const Pixel b = at(bytes, x, y);
                    const float* p = light.pixel(x, y);
                    EXPECT_EQ(p[0], float(b[0]) + 0.5f) << n << ": " << x << ", " << y;
                    EXPECT_EQ(p[1], float(b[1]) * 1000.0f) << n << ": " << x << ", " << y;
                    EXPECT_EQ(p[2], 30000.0f);
                }
            }
        }
    }
}

TEST(BGRAImage, KeyColourBecomesTransparentExactly) {
    RawImage source({2, 1});
    put(source, 0, 0, {0, 0, 0});
    put(source, 1, 0, {0, 0, 1});
    BGRAImage image(source, KeyColour{});
    EXPECT_EQ(image.stride, 8);
    EXPECT_EQ(image.pixel(0, 0)[3], 0);
    EXPECT_EQ(image.pixel(1, 0)[3], 255);
    EXPECT_EQ(image.pixel(1, 0)[2], 1);
}
