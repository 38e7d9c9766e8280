// The frame composition in memory: the software frame buffer draws exactly as GL does.
#include "base/angles.h"
#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
#include "halvoren_editor_resources.h"
#include "platform/module_resources.h"
#include "tests/view/expected_view.h"
#include "tests/view/noise_panorama.h"
#include "tests/view/telling_panorama.h"
#include "tests/view/toolkit/toolkit_test_support.h"
#include "view/toolkit/gl_pixel_transfer.h"
#include "view/toolkit/software_frame_buffer.h"
#include "view/window/view_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

bool sameFrame(const RawImage& a, const RawImage& b) {
    return a.size() == b.size() && std::memcmp(a.pixels, b.pixels, a.byteCount()) == 0;
}

struct ViewSceneTest : ::testing::Test {
    static void SetUpTestSuite() { setModuleResources(&editorResources()); }
    static void TearDownTestSuite() { setModuleResources(nullptr); }

    void SetUp() override {
        scene.frame().setDocument(document.get());
        scene.layout(client);
    }

    IntPoint centreOf(ControlRole role) {
        const ControlHit place = scene.place(role);
        return {place.position.x + place.size.width / 2, place.position.y + place.size.height / 2};
    }

    // The view area of the frame buffer holds the rendered view (away from the markers).
    bool viewShown(const SoftwareFrameBuffer& frame, float heading, float pitch) const {
        const IntSize size = scene.viewSize();
        const IntPoint at = scene.viewPosition();
        RawImage view(size);
        EXPECT_TRUE(
            document->renderWindowView(heading, pitch, calculateNominalFOV(*document, size), view));
        // The rows below the bottom marker's height and left of the right marker.
        for (int y = 14; y < size.height; ++y) {
            if (std::memcmp(frame.pixels().pixel(at.x, at.y + y), view.pixel(0, y),
                            std::size_t(size.width - 14) * 3) != 0) {
                return false;
            }
        }
        return true;
    }

    std::unique_ptr<PaintedSixImage> document = makeTellingPanorama(64);
    IntSize client{500, 400};
    ViewScene scene{[] { return IntSize{1920, 1040}; }};
};

} // namespace

TEST_F(ViewSceneTest, AFullFrameShowsTheViewAndAPartialOneWithoutChangesChangesNothing) {
    SoftwareFrameBuffer frame(client);
    ASSERT_TRUE(scene.drawFrame(frame, true, 0.4f, 0.1f));
    EXPECT_TRUE(viewShown(frame, 0.4f, 0.1f));
    RawImage before(client);
    std::memcpy(before.pixels, frame.pixels().pixels, before.byteCount());
    // Nothing marked changed: the previous frame stays as it is, even for another view.
    ASSERT_TRUE(scene.drawFrame(frame, false, 1.0f, 0.0f));
    EXPECT_TRUE(sameFrame(frame.pixels(), before));
    // A redraw request renders the new view.
    scene.markViewChanged();
    ASSERT_TRUE(scene.drawFrame(frame, false, 1.0f, 0.0f));
    EXPECT_TRUE(viewShown(frame, 1.0f, 0.0f));
}

TEST_F(ViewSceneTest, NothingIsDrawnWhileAResizeSettles) {
    SoftwareFrameBuffer frame(client);
    scene.frame().setResizePending(true);
    EXPECT_FALSE(scene.drawFrame(frame, true, 0.0f, 0.0f));
    EXPECT_TRUE(sameFrame(frame.pixels(), SoftwareFrameBuffer(client).pixels()));
}

TEST_F(ViewSceneTest, TheViewSitsInTheControlBarOverTheTiledBackground) {
    EXPECT_EQ(scene.viewPosition(), (IntPoint{47, 69}));
    EXPECT_EQ(scene.viewSize(), (IntSize{394, 269}));
    SoftwareFrameBuffer frame(client);
    scene.clearWindow(frame);
    ASSERT_TRUE(scene.drawFrame(frame, true, -0.3f, 0.2f));
    EXPECT_TRUE(viewShown(frame, -0.3f, 0.2f));
    // In the left margin, between the outer frame and the view's frame, the background
    // shows as it is, tiled from the lower-left corner.
    const RawImage& background = scene.controlBar().background();
    ASSERT_GT(background.width, 0);
    for (const IntPoint p : {IntPoint{20, 100}, IntPoint{30, 300}, IntPoint{10, 250}}) {
        EXPECT_EQ(std::memcmp(frame.pixels().pixel(p.x, p.y),
                              background.pixel(p.x % background.width, p.y % background.height), 3),
                  0)
            << p.x << ", " << p.y;
    }
}

TEST_F(ViewSceneTest, APartialRepaintRedrawsOnlyTheRestyledButton) {
    SoftwareFrameBuffer frame(client);
    scene.clearWindow(frame);
    ASSERT_TRUE(scene.drawFrame(frame, true, 0.0f, 0.0f));
    RawImage before(client);
    std::memcpy(before.pixels, frame.pixels().pixels, before.byteCount());
    scene.setButtonLook(ControlRole::Compass, ButtonLook::Pressed);
    ASSERT_TRUE(scene.drawFrame(frame, false, 0.0f, 0.0f));
    const ControlHit compass = scene.place(ControlRole::Compass);
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
            const bool inside = x >= compass.position.x && y >= compass.position.y &&
                                x < compass.position.x + compass.size.width &&
                                y < compass.position.y + compass.size.height;
            if (std::memcmp(frame.pixels().pixel(x, y), before.pixel(x, y), 3) != 0) {
                ++(inside ? changedInside : changedOutside);
            }
        }
    }
    EXPECT_GT(changedInside, 0);
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(scene.buttonLook(ControlRole::Compass), ButtonLook::Pressed);
}

TEST_F(ViewSceneTest, ThePointerFindsEachControlAndNeverABevel) {
    for (ControlRole role : {ControlRole::View, ControlRole::FileButton, ControlRole::PaintButton,
                             ControlRole::HelpButton, ControlRole::LeftArrow,
                             ControlRole::RightArrow, ControlRole::Compass, ControlRole::UpArrow,
                             ControlRole::Horizon, ControlRole::DownArrow, ControlRole::Logo}) {
        const ControlHit hit = scene.hitTest(centreOf(role));
        EXPECT_EQ(hit.role, role) << int(role);
        EXPECT_EQ(hit.position, scene.place(role).position) << int(role);
        EXPECT_EQ(hit.size, scene.place(role).size) << int(role);
    }
    EXPECT_EQ(scene.place(ControlRole::Compass).position, (IntPoint{222, 17}));
    // The outer frame's strip and the view's frame take no input.
    EXPECT_EQ(scene.hitTest({2, 200}).role, ControlRole::None);
    EXPECT_EQ(scene.hitTest({43, 200}).role, ControlRole::None);
    const IntPoint at = scene.viewPosition();
    EXPECT_EQ(scene.hitTest({at.x + scene.viewSize().width, at.y + 5}).role, ControlRole::None);
}

// A client area smaller than the control bar's margins (a window not yet sized) leaves no
// view area rather than a negative one.
TEST_F(ViewSceneTest, AClientSmallerThanTheMarginsHasAnEmptyView) {
    for (const IntSize small : {IntSize{50, 50}, IntSize{200, 60}, IntSize{0, 0}}) {
        scene.layout(small);
        EXPECT_EQ(scene.viewSize(),
                  (IntSize{std::max(small.width - 106, 0), std::max(small.height - 131, 0)}));
        SoftwareFrameBuffer frame(small);
        scene.clearWindow(frame);
        EXPECT_TRUE(scene.drawFrame(frame, true, 0.0f, 0.0f));
        EXPECT_EQ(scene.frame().viewPicture()->size(), scene.viewSize());
    }
}

namespace {

// A frame buffer that keeps its pixels from frame to frame: in memory, or offscreen GL
// through the transfer the window uses, which keeps its texture between frames.
struct KeptFrame {
    virtual ~KeptFrame() = default;
    // Draws one frame; false when it could not.
    virtual bool draw(const std::function<void(PixelTransfer&)>& drawing) = 0;
    virtual const BGRImage& pixels() = 0;
};

struct MemoryFrame : KeptFrame {
    explicit MemoryFrame(IntSize size) : frame(size) {}
    bool draw(const std::function<void(PixelTransfer&)>& drawing) override {
        drawing(frame);
        return true;
    }
    const BGRImage& pixels() override { return frame.pixels(); }
    SoftwareFrameBuffer frame;
};

struct GLFrame : KeptFrame {
    explicit GLFrame(IntSize size) : start(size), gl(start) {}
    ~GLFrame() override {
        if (gl.begin()) {
            transfer.releaseGLObjects();
            gl.end();
        }
    }
    bool draw(const std::function<void(PixelTransfer&)>& drawing) override {
        if (!gl.begin()) {
            return false;
        }
        drawing(transfer);
        gl.end();
        return true;
    }
    const BGRImage& pixels() override { return gl.pixels(); }
    RawImage start;
    OffscreenGLFrame gl;
    GLPixelTransfer transfer{GLPixelTransfer::GLObjects::KeptInOneContext};
};

} // namespace

// Every partial repaint of the view, in memory and on GL, shows exactly what renderWindowView
// gives for the view, and the whole frame equals a full repaint of the same view: turns by
// the View menu and by keys, a drag's preview frames and the full frame after it, on a noise
// panorama in a 500 x 400 client area (a view of 394 x 269) and in one of odd sides.
TEST_F(ViewSceneTest, EveryPartialRepaintShowsTheRenderedViewPixelForPixel) {
    const std::unique_ptr<PaintedSixImage> noise = makeNoisePanorama(256);
    constexpr float step = 10.0f * degreesToRadians;
    const struct {
        const char* name;
        float heading, pitch;
        bool preview;
    } steps[] = {
        {"Ctrl+R", -halfPi, 0.0f, false},
        {"Left key", -halfPi + step, 0.0f, false},
        {"Up key", -halfPi + step, step, false},
        {"dragging", -1.3f, -0.2f, true},
        {"dragging on", -1.1f, -0.35f, true},
        {"released", -1.1f, -0.35f, false},
        {"Ctrl+B", pi, 0.0f, false},
        {"Home", 0.0f, 0.0f, false},
    };
    for (const IntSize size : {IntSize{500, 400}, IntSize{501, 403}}) {
        for (const bool onGL : {false, true}) {
            SCOPED_TRACE(std::to_string(size.width) + (onGL ? " on GL" : " in memory"));
            ViewScene shown{[] { return IntSize{1920, 1040}; }};
            shown.frame().setDocument(noise.get());
            shown.layout(size);
            std::unique_ptr<KeptFrame> frame;
            if (onGL) {
                frame = std::make_unique<GLFrame>(size);
            } else {
                frame = std::make_unique<MemoryFrame>(size);
            }
            ASSERT_TRUE(frame->draw([&](PixelTransfer& target) {
                shown.clearWindow(target);
                shown.drawFrame(target, true, 0.0f, 0.0f);
            }));
            for (const auto& s : steps) {
                SCOPED_TRACE(s.name);
                shown.frame().setPreviewMode(s.preview);
                shown.markViewChanged();
                ASSERT_TRUE(frame->draw([&](PixelTransfer& target) {
                    EXPECT_TRUE(shown.drawFrame(target, false, s.heading, s.pitch));
                }));
                // A full repaint of the same view, from nothing.
                ViewScene fresh{[] { return IntSize{1920, 1040}; }};
                fresh.frame().setDocument(noise.get());
                fresh.layout(size);
                fresh.frame().setPreviewMode(s.preview);
                SoftwareFrameBuffer full(size);
                fresh.clearWindow(full);
                ASSERT_TRUE(fresh.drawFrame(full, true, s.heading, s.pitch));
                EXPECT_EQ(firstDifference(frame->pixels(), full.pixels()), "");
                // And the view area as renderWindowView has it.
                SoftwareFrameBuffer expected(size);
                std::memcpy(expected.pixels().pixels, frame->pixels().pixels,
                            expected.pixels().byteCount());
                drawExpectedView(expected, *noise, shown.viewPosition(), shown.viewSize(),
                                 s.heading, s.pitch, s.preview);
                EXPECT_EQ(firstDifference(frame->pixels(), expected.pixels()), "");
            }
            savePicture(frame->pixels(), std::string("partial-repaints-") +
                                             std::to_string(size.width) + (onGL ? "-gl" : ""));
        }
    }
}
