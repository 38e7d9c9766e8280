// The frame composition in memory: the software frame buffer draws exactly as GL does.
#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
#include "view/toolkit/software_frame_buffer.h"
#include "view/window/view_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

std::unique_ptr<PaintedSixImage> makePanorama() {
    auto document = std::make_unique<PaintedSixImage>(IntSize{64, 64}, IntSize{64, 64});
    for (int f = 0; f < int(cubeFaceCount); ++f) {
        BGRImage& face = *document->face(CubeFace(f));
        for (int y = 0; y < face.height; ++y) {
            for (int x = 0; x < face.width; ++x) {
                std::uint8_t* p = face.pixel(x, y);
                p[0] = std::uint8_t(30 * f);
                p[1] = std::uint8_t(4 * x);
                p[2] = std::uint8_t(4 * y);
            }
        }
    }
    return document;
}

bool sameFrame(const RawImage& a, const RawImage& b) {
    return a.size() == b.size() && std::memcmp(a.pixels, b.pixels, a.byteCount()) == 0;
}

struct ViewSceneTest : ::testing::Test {
    void SetUp() override {
        scene.frame().setDocument(document.get());
        scene.layout(client);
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

    std::unique_ptr<PaintedSixImage> document = makePanorama();
    IntSize client{120, 90};
    ViewScene scene;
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

TEST_F(ViewSceneTest, ThePointerFindsTheView) {
    const IntPoint at = scene.viewPosition();
    const IntSize size = scene.viewSize();
    const ControlHit hit = scene.hitTest({at.x + 1, at.y + 1});
    EXPECT_EQ(hit.role, ControlRole::View);
    EXPECT_EQ(hit.position, at);
    EXPECT_EQ(hit.size, size);
    EXPECT_EQ(scene.hitTest({at.x + size.width, at.y}).role, ControlRole::None);
}
