// The whole control bar drawn over the tiled background, on offscreen GL and on the
// software frame buffer: the same pixels on both, and a partial repaint that changes only
// the pixels of the widgets marked changed. The frames are saved as PNG for a person to see.
#include "halvoren_editor_resources.h"
#include "platform/module_resources.h"
#include "toolkit_test_support.h"
#include "view/toolkit/control_bar.h"
#include "view/toolkit/gl_pixel_transfer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr IntSize client{640, 480};

// A stand-in for the rendered view: sky over a hazy horizon and darker ground.
void paintView(RawImage& view) {
    const int horizon = view.height * 2 / 5;
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x) {
            std::uint8_t* p = view.pixel(x, y);
            if (y >= horizon) {
                const double t = double(y - horizon) / std::max(view.height - horizon, 1);
                p[0] = std::uint8_t(235 - 45 * t);
                p[1] = std::uint8_t(205 - 70 * t);
                p[2] = std::uint8_t(170 - 110 * t);
            } else {
                const double t = double(y) / std::max(horizon, 1);
                const double ridge = 0.5 + 0.5 * std::sin(x * 0.021) * std::cos(x * 0.007);
                const bool hill = y > horizon - 24 * ridge - 4;
                p[0] = std::uint8_t(hill ? 70 : 40 + 30 * t);
                p[1] = std::uint8_t(hill ? 95 : 80 + 40 * t);
                p[2] = std::uint8_t(hill ? 85 : 60 + 40 * t);
            }
        }
    }
}

// One bar with its own kept pixels for each target.
struct DrawnBar {
    ControlBar bar{[] { return IntSize{1920, 1050}; }};
    std::unique_ptr<RawImage> view;

    DrawnBar() {
        bar.layoutControlBar(client);
        view = std::make_unique<RawImage>(bar.viewSizeForClient(client));
        paintView(*view);
        bar.view().setImage(view.get());
        bar.positionIndicator().setValues(-0.25f, 0.15f);
    }

    void fullRepaint(PixelTransfer& target) {
        // The background tiled from the lower-left corner, as the window clears itself.
        target.tileBGR(client, bar.background());
        bar.widgets().drawAll(target, true, client);
    }

    // The File button and the logo under the pointer, the compass held down.
    void partialRepaint(PixelTransfer& target) {
        for (PushButton* button : {&bar.fileButton(), &bar.logo()}) {
            button->setLook(PushButton::highlighted);
            button->setChanged(true);
        }
        bar.compass().setLook(PushButton::pressed);
        bar.compass().setChanged(true);
        bar.widgets().drawAll(target, false, client);
    }
};

class ControlBarDrawingTest : public testing::Test {
protected:
    void SetUp() override { previous_ = setModuleResources(&editorResources()); }
    void TearDown() override { setModuleResources(previous_); }

private:
    const ResourceBundle* previous_ = nullptr;
};

TEST_F(ControlBarDrawingTest, GLAndSoftwareDrawTheSameBarAndRepaintOnlyWhatChanged) {
    SoftwareFrameBuffer software(client);
    OffscreenGLFrame gl(software.pixels());
    DrawnBar onSoftware;
    DrawnBar onGL;
    GLPixelTransfer transfer;

    onSoftware.fullRepaint(software);
    ASSERT_TRUE(gl.begin());
    onGL.fullRepaint(transfer);
    gl.end();
    savePicture(software.pixels(), "control_bar_full");
    ASSERT_EQ(firstDifference(gl.pixels(), software.pixels()), "");

    RawImage before(client);
    std::copy_n(software.pixels().pixels, before.byteCount(), before.pixels);
    onSoftware.partialRepaint(software);
    ASSERT_TRUE(gl.begin());
    onGL.partialRepaint(transfer);
    gl.end();
    savePicture(software.pixels(), "control_bar_partial");
    EXPECT_EQ(firstDifference(gl.pixels(), software.pixels()), "");

    // Every changed pixel lies in one of the three buttons, and each of them changed.
    ControlBar& bar = onSoftware.bar;
    const Widget* changedWidgets[] = {&bar.fileButton(), &bar.logo(), &bar.compass()};
    int changedIn[3] = {};
    int changedOutside = 0;
    for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
            if (colourAt(before, x, y) == colourAt(software.pixels(), x, y)) {
                continue;
            }
            bool inside = false;
            for (int i = 0; i < 3; ++i) {
                if (changedWidgets[i]->hitTest(client, {x, y})) {
                    ++changedIn[i];
                    inside = true;
                }
            }
            changedOutside += inside ? 0 : 1;
        }
    }
    EXPECT_EQ(changedOutside, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(changedIn[i], 100) << i;
    }
}

} // namespace
