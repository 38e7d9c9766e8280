// Each widget drawn with GL in an offscreen context and on the software frame buffer gives
// the same pixels, down to the edges of triangles and rectangles cut off by the window; the
// GL transfer's copy of the frame answers reads only where it knows what GL holds.
#include "toolkit_test_support.h"
#include "view/toolkit/bevel_widget.h"
#include "view/toolkit/gl_pixel_transfer.h"
#include "view/toolkit/image_widget.h"
#include "view/toolkit/push_button.h"
#include "view/toolkit/tick_widget.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr IntSize window{160, 120};

// Runs the same drawing on both and compares the frames, with the GL transfer's objects made
// for each transfer and kept between them.
void expectSamePixels(const std::function<void(PixelTransfer&)>& drawing) {
    RawImage start(window);
    fillPattern(start);
    SoftwareFrameBuffer software(window);
    fillPattern(software.pixels());
    drawing(software);
    for (auto objects :
         {GLPixelTransfer::GLObjects::PerTransfer, GLPixelTransfer::GLObjects::KeptInOneContext}) {
        SCOPED_TRACE(int(objects));
        OffscreenGLFrame gl(start);
        ASSERT_TRUE(gl.begin());
        GLPixelTransfer transfer(objects);
        drawing(transfer);
        transfer.releaseGLObjects();
        gl.end();
        EXPECT_EQ(firstDifference(gl.pixels(), software.pixels()), "");
    }
}

std::unique_ptr<BGRAImage> softEdgedPicture(IntSize size) {
    // Every alpha from 0 to 255 across the picture, colours that differ per channel.
    return makePicture(size, [size](int x, int y) {
        const int alpha = (x * 255) / std::max(size.width - 1, 1);
        return std::array<std::uint8_t, 4>{std::uint8_t(x * 9), std::uint8_t(y * 13),
                                           std::uint8_t(250 - x - y), std::uint8_t(alpha)};
    });
}

TEST(GLAndSoftware, ButtonsInEveryLook) {
    for (int look : {PushButton::normal, PushButton::highlighted, PushButton::pressed}) {
        for (bool invert : {false, true}) {
            SCOPED_TRACE(look * 2 + int(invert));
            expectSamePixels([&](PixelTransfer& target) {
                PushButton button({13, 21}, softEdgedPicture({37, 19}));
                button.setLook(look);
                button.setInvertHighlight(invert);
                button.draw(target, window, true);
                // A partial repaint in another look composes from the kept background.
                button.setLook((look + 1) % 3);
                button.draw(target, window, false);
            });
        }
    }
}

TEST(GLAndSoftware, ButtonsCutOffByTheWindowEdge) {
    // Reading beyond the frame gives black on both.
    expectSamePixels([](PixelTransfer& target) {
        PushButton right({-20, -10}, softEdgedPicture({41, 25}));
        right.draw(target, window, true);
        PushButton left({-5, 3}, softEdgedPicture({30, 12}));
        left.setPosition({-170, 3}); // x resolves to -11
        left.draw(target, window, true);
    });
}

TEST(GLAndSoftware, BevelsOfBothStyles) {
    expectSamePixels([](PixelTransfer& target) {
        BevelWidget outer({0, 0}, window, 6, 6, BevelWidget::raised);
        BevelWidget inner({30, 20}, {90, 70}, 6, 6, BevelWidget::sunken);
        outer.draw(target, window, true);
        inner.draw(target, window, true);
        inner.draw(target, window, false);
    });
}

TEST(GLAndSoftware, ImagesAndIndicatorMarkers) {
    RawImage picture({33, 17});
    fillPattern(picture);
    // Values that put markers on whole, half and odd fractions of a pixel, and corners on
    // pixel centres.
    const std::pair<float, float> values[] = {{0, 0},         {-1, 1},       {1, -1},
                                              {0.3f, -0.77f}, {0.0f, 0.25f}, {-0.4375f, 0.5625f}};
    for (const auto& value : values) {
        // Plain names, not a structured binding: clang 14 lets no lambda capture one.
        const float horizontal = value.first;
        const float vertical = value.second;
        SCOPED_TRACE(horizontal);
        expectSamePixels([&](PixelTransfer& target) {
            ImageWidget image({-40, 5});
            image.setImage(&picture);
            image.draw(target, window, true);
            TickWidget tick({7, 9}, {141, 97});
            tick.setValues(horizontal, vertical);
            tick.draw(target, window, true);
        });
    }
}

TEST(SoftwareFrameBuffer, DoublesPicturesByNearestPixelCutToTheShownSize) {
    // Shown sizes of odd and even sides, cut below twice the picture, a single pixel.
    const struct {
        IntSize picture, shown;
    } cases[] = {{{3, 2}, {5, 3}}, {{1, 1}, {1, 1}}, {{4, 3}, {8, 6}}, {{4, 3}, {20, 20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.width);
        RawImage picture(c.picture);
        fillPattern(picture);
        SoftwareFrameBuffer frame(window);
        fillColour(frame.pixels(), {1, 2, 3});
        const IntPoint at{7, 5};
        frame.drawBGRDoubled(at, picture, c.shown);
        const IntSize drawn{std::min(c.shown.width, 2 * c.picture.width),
                            std::min(c.shown.height, 2 * c.picture.height)};
        int wrong = 0;
        for (int y = 0; y < window.height; ++y) {
            for (int x = 0; x < window.width; ++x) {
                const int c2 = x - at.x;
                const int r = y - at.y;
                const bool inside = c2 >= 0 && r >= 0 && c2 < drawn.width && r < drawn.height;
                wrong += colourAt(frame.pixels(), x, y) !=
                         (inside ? colourAt(picture, c2 / 2, r / 2) : Rgb{1, 2, 3});
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // Of a 5 x 3 view from its 3 x 2 preview: (4, 2) shows (2, 1), (3, 2) shows (1, 1).
    RawImage preview({3, 2});
    fillPattern(preview);
    SoftwareFrameBuffer view({5, 3});
    view.drawBGRDoubled({0, 0}, preview, {5, 3});
    EXPECT_EQ(colourAt(view.pixels(), 4, 2), colourAt(preview, 2, 1));
    EXPECT_EQ(colourAt(view.pixels(), 3, 2), colourAt(preview, 1, 1));
}

TEST(GLAndSoftware, DoubledPicturesOfOddSidesAndAtTheWindowEdges) {
    RawImage large({61, 45});
    fillPattern(large);
    RawImage small({9, 5});
    fillColour(small, {200, 100, 50});
    small.pixel(8, 4)[0] = 7;
    expectSamePixels([&](PixelTransfer& target) {
        target.drawBGRDoubled({3, 2}, large, {121, 89});
        // Smaller after larger: a part of the kept texture.
        target.drawBGRDoubled({140, 100}, small, {17, 9});
        target.drawBGRDoubled({-5, -3}, small, {18, 10});
        target.drawBGRDoubled({60, 30}, small, {7, 3});
    });
}

TEST(GLAndSoftware, TilesCutOffAtTheAreaAndTheWindow) {
    RawImage tile({37, 29});
    fillPattern(tile);
    for (IntSize area : {window, IntSize{100, 70}, IntSize{300, 200}, IntSize{20, 10}}) {
        SCOPED_TRACE(area.width);
        expectSamePixels([&](PixelTransfer& target) { target.tileBGR(area, tile); });
        SoftwareFrameBuffer frame(window);
        fillColour(frame.pixels(), {1, 2, 3});
        frame.tileBGR(area, tile);
        int wrong = 0;
        for (int y = 0; y < window.height; ++y) {
            for (int x = 0; x < window.width; ++x) {
                const bool inside = x < area.width && y < area.height;
                wrong += colourAt(frame.pixels(), x, y) !=
                         (inside ? colourAt(tile, x % tile.width, y % tile.height) : Rgb{1, 2, 3});
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GLAndSoftware, DrawingKeepsTheCallersScissor) {
    RawImage picture({50, 40});
    fillPattern(picture);
    for (bool doubled : {false, true}) {
        SCOPED_TRACE(doubled);
        SoftwareFrameBuffer software(window);
        OffscreenGLFrame gl(software.pixels());
        ASSERT_TRUE(gl.begin());
        glEnable(GL_SCISSOR_TEST);
        glScissor(10, 12, 30, 20);
        GLPixelTransfer transfer(GLPixelTransfer::GLObjects::KeptInOneContext);
        if (doubled) {
            transfer.drawBGRDoubled({0, 0}, picture, {100, 80});
        } else {
            transfer.tileBGR(window, picture);
        }
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_EQ(box[2], 30);
        glDisable(GL_SCISSOR_TEST);
        transfer.releaseGLObjects();
        gl.end();
        // Only the caller's box was drawn.
        EXPECT_EQ(colourAt(gl.pixels(), 9, 20), (Rgb{0, 0, 0}));
        EXPECT_EQ(colourAt(gl.pixels(), 20, 32), (Rgb{0, 0, 0}));
        EXPECT_EQ(colourAt(gl.pixels(), 20, 20),
                  doubled ? colourAt(picture, 10, 10) : colourAt(picture, 20, 20));
    }
}

TEST(GLAndSoftware, TrianglesWithCornersAndEdgesOnPixelCentres) {
    // Corners that land exactly on centres and edges through centres, once the model-view
    // offset of 3/8 is added, in both windings: the fill rule decides those pixels.
    const Triangle triangles[] = {
        {{{0.125f, 0.125f}, {20.125f, 0.125f}, {0.125f, 20.125f}}},
        {{{20.125f, 0.125f}, {20.125f, 20.125f}, {0.125f, 20.125f}}},
        {{{40.125f, 10.125f}, {30.125f, 30.125f}, {50.125f, 30.125f}}},
        {{{60, 60}, {80.5f, 61.25f}, {70.0625f, 90.5625f}}},
        {{{100.125f, 50.125f}, {110.125f, 80.125f}, {120.125f, 50.125f}}},
    };
    const RGBColour colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0.5f, 0.25f, 1}};
    expectSamePixels([&](PixelTransfer& target) {
        for (std::size_t i = 0; i < std::size(triangles); ++i) {
            target.fillTriangle(triangles[i], colours[i]);
        }
        target.pushTranslation(3, 4);
        target.fillTriangle(triangles[4], colours[0]);
        target.popTranslation();
    });
}

} // namespace

namespace {

// What the GL transfer keeps of the frame answers reads only where it knows the frame.
class GLTransferCopyTest : public testing::Test {
protected:
    void SetUp() override {
        RawImage black(window);
        frame_ = std::make_unique<OffscreenGLFrame>(black);
        ASSERT_TRUE(frame_->begin());
        picture_ = std::make_unique<RawImage>(IntSize{8, 8});
        fillColour(*picture_, {30, 20, 10}); // the bytes 10, 20, 30: red first
        transfer_.drawRGB({4, 4}, *picture_);
    }
    void TearDown() override { frame_->end(); }

    // The red, green and blue bytes the transfer reads at (5, 5).
    Rgb readAt55() {
        RawImage read({1, 1});
        transfer_.readRGB({5, 5}, read);
        return {read.pixels[0], read.pixels[1], read.pixels[2]};
    }
    static void clearRawGL() {
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    GLPixelTransfer transfer_;

private:
    std::unique_ptr<OffscreenGLFrame> frame_;
    std::unique_ptr<RawImage> picture_;
};

TEST_F(GLTransferCopyTest, ReadsWhatItDrew) {
    EXPECT_EQ(readAt55(), (Rgb{10, 20, 30}));
}

TEST_F(GLTransferCopyTest, AfterForgetFrameReadsWhatOthersDrew) {
    clearRawGL();
    transfer_.forgetFrame();
    EXPECT_EQ(readAt55(), (Rgb{255, 0, 0}));
}

TEST_F(GLTransferCopyTest, ReadsUnderADoubledPictureAskGL) {
    RawImage half({2, 2});
    fillColour(half, {90, 80, 70});
    transfer_.drawBGRDoubled({4, 4}, half, {4, 4});
    EXPECT_EQ(readAt55(), (Rgb{90, 80, 70}));
}

TEST_F(GLTransferCopyTest, AViewportOfAnotherSizeStartsAfresh) {
    GLPixelTransfer::setUpWindowCoordinates({window.width - 10, window.height});
    clearRawGL();
    EXPECT_EQ(readAt55(), (Rgb{255, 0, 0}));
}

} // namespace
