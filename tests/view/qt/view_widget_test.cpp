// The view widget as a person meets it, in a real X server: what the view area shows, and
// what dragging, keys and resizing do to it. Screenshots of the window go to the build
// folder (view-*.png).
#include "base/angles.h"
#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
#include "image/gl_dib_image.h"
#include "image/pixel_format_chooser.h"
#include "platform/message_sink.h"
#include "platform/runtime_debugging.h"
#include "tests/support/qt/process_events_until.h"
#include "tests/view/expected_view.h"
#include "tests/view/telling_panorama.h"
#include "view/qt/qt_gl_context_release.h"
#include "view/qt/view_widget.h"
#include "view/qt/window_pixel_formats.h"
#include "view/toolkit/software_frame_buffer.h"
#include "view/toolkit/tick_widget.h"
#include "view/window/position_indicator_values.h"
#include "view/window/view_pictures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QOpenGLContext>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

QImage screenshot(ViewWidget& widget, const std::string& name) {
    QImage image = widget.screen()
                       ->grabWindow(widget.winId())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB888);
    image.save(
        QString::fromStdString(std::string(HALVOREN_TEST_BINARY_DIR) + "/view-" + name + ".png"));
    return image;
}

enum class Resolution { Full, Preview };

// How many pixels of the view area differ from what renderWindowView gives for the view,
// with the position indicator's markers drawn over it: at full size, or at half size with
// every pixel doubled (view pixel (c, r) shows preview pixel (c / 2, r / 2)).
int differingPixels(ViewWidget& widget, const QImage& shot,
                    Resolution resolution = Resolution::Full) {
    const IntSize size = widget.viewSize();
    const IntPoint at = widget.viewPosition();
    const IntSize client{shot.width(), shot.height()};
    SoftwareFrameBuffer expected(client);
    drawExpectedView(expected, *widget.document(), at, size, widget.viewHeading(),
                     widget.viewPitch(), resolution == Resolution::Preview,
                     widget.shownFieldOfView());
    int wrong = 0;
    for (int y = at.y; y < at.y + size.height; ++y) {
        for (int x = at.x; x < at.x + size.width; ++x) {
            const std::uint8_t* e = expected.pixels().pixel(x, y);
            const QRgb s = shot.pixel(x, client.height - 1 - y);
            if (qBlue(s) != e[0] || qGreen(s) != e[1] || qRed(s) != e[2]) {
                ++wrong;
            }
        }
    }
    return wrong;
}

class ViewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        panorama = makeTellingPanorama(256);
        widget = std::make_unique<ViewWidget>();
        ASSERT_TRUE(widget->formatChosen());
        QObject::connect(widget.get(), &ViewWidget::viewTurned, [this](float h, float p) {
            turned = true;
            turnedHeading = h;
            turnedPitch = p;
        });
        widget->setDocument(panorama.get());
        widget->resize(640, 480);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        widget->activateWindow();
        widget->setFocus();
        ASSERT_TRUE(settled());
    }

    // Waits for the first full-resolution frame after the resize has settled.
    bool settled() {
        return processEventsUntil(
            [this] { return !widget->resizePending() && widget->lastFrameFullResolution(); });
    }

    // Waits for another frame to be drawn.
    bool nextFrame() { return framesSince(widget->frameCount()); }
    // Waits until a frame has been drawn since the count was taken.
    bool framesSince(int count) {
        return processEventsUntil([&] { return widget->frameCount() > count; });
    }

    // Whether the window comes to show the current view in its view area (the window
    // system shows a frame shortly after it was drawn).
    bool showsTheView(const std::string& name, Resolution resolution = Resolution::Full) {
        return processEventsUntil(
            [&] { return differingPixels(*widget, screenshot(*widget, name), resolution) == 0; },
            3s);
    }

    QPoint centre() const { return QPoint(widget->width() / 2, widget->height() / 2); }

    // A point of a control in the window's coordinates (top-left origin), offset from the
    // control's centre by (dx, dy) pixels to the right and up.
    QPoint pointOf(ControlRole role, int dx = 0, int dy = 0) const {
        const ControlHit place = widget->scene().place(role);
        const int x = place.position.x + place.size.width / 2 + dx;
        const int y = place.position.y + place.size.height / 2 + dy;
        return QPoint(x, widget->height() - 1 - y);
    }

    std::unique_ptr<PaintedSixImage> panorama;
    std::unique_ptr<ViewWidget> widget;
    bool turned = false;
    float turnedHeading = 0.0f;
    float turnedPitch = 0.0f;
};

} // namespace

TEST_F(ViewWindow, ViewAreaShowsExactlyTheRenderedView) {
    const int frames = widget->frameCount();
    widget->setView(30.0f * degreesToRadians, 10.0f * degreesToRadians);
    widget->requestRedraw();
    ASSERT_TRUE(framesSince(frames));
    EXPECT_TRUE(showsTheView("opened"));
}

TEST_F(ViewWindow, WhileTheViewMovesItShowsTheHalfSizeViewDoubled) {
    // View areas of odd and even sides: an odd side ends in half a preview pixel.
    for (const QSize size : {QSize(641, 479), QSize(640, 480)}) {
        widget->resize(size);
        ASSERT_TRUE(settled());
        SCOPED_TRACE(widget->viewSize().width);
        QWindow* window = widget->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, centre());
        ASSERT_TRUE(widget->previewMode());
        const int frames = widget->frameCount();
        widget->requestRedraw();
        ASSERT_TRUE(framesSince(frames));
        EXPECT_FALSE(widget->lastFrameFullResolution());
        EXPECT_TRUE(showsTheView("preview", Resolution::Preview));
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre());
        ASSERT_TRUE(processEventsUntil([&] { return widget->lastFrameFullResolution(); }));
        EXPECT_TRUE(showsTheView("after-preview"));
    }
}

TEST_F(ViewWindow, DragTurnsTheWayThePointerGoesAndEndsAtFullResolution) {
    QWindow* window = widget->windowHandle();
    const QPoint start = centre();
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    EXPECT_TRUE(widget->previewMode());
    // Right of and below the press point, well beyond the drag distance.
    QTest::mouseMove(window, start + QPoint(120, 60));
    ASSERT_TRUE(processEventsUntil([&] { return widget->viewHeading() < -0.1f; }));
    ASSERT_TRUE(nextFrame());
    EXPECT_FALSE(widget->lastFrameFullResolution());
    screenshot(*widget, "dragging");
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(120, 60));
    EXPECT_FALSE(widget->previewMode());
    ASSERT_TRUE(processEventsUntil([&] { return widget->lastFrameFullResolution(); }));

    // Turned right and down, and the editor was told so.
    EXPECT_LT(widget->viewHeading(), 0.0f);
    EXPECT_LT(widget->viewPitch(), 0.0f);
    EXPECT_TRUE(turned);
    EXPECT_EQ(turnedHeading, widget->viewHeading());
    EXPECT_EQ(turnedPitch, widget->viewPitch());
    // Released: the view stays where it is, no timer left to turn it.
    const float heading = widget->viewHeading();
    EXPECT_FALSE(widget->navigationTimerRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(widget->viewHeading(), heading);
    EXPECT_TRUE(showsTheView("dragged"));
}

TEST_F(ViewWindow, DragWithinTheDragDistanceOnlyRedraws) {
    QWindow* window = widget->windowHandle();
    const QPoint start = centre();
    const int frames = widget->frameCount();
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(5, -5));
    QTest::qWait(200);
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(5, -5));
    ASSERT_TRUE(processEventsUntil([&] { return widget->frameCount() > frames; }));
    EXPECT_TRUE(widget->lastFrameFullResolution());
    EXPECT_EQ(widget->viewHeading(), 0.0f);
    EXPECT_EQ(widget->viewPitch(), 0.0f);
    EXPECT_FALSE(turned);
}

TEST_F(ViewWindow, KeysTurnByTenDegreesAndHomeLooksForward) {
    const struct {
        Qt::Key key;
        float heading, pitch;
    } steps[] = {
        {Qt::Key_Left, 10, 0}, {Qt::Key_Left, 20, 0}, {Qt::Key_Right, 10, 0},
        {Qt::Key_Up, 10, 10},  {Qt::Key_Down, 10, 0}, {Qt::Key_Down, 10, -10},
        {Qt::Key_Home, 0, 0},
    };
    for (const auto& step : steps) {
        const int frames = widget->frameCount();
        QTest::keyClick(widget->windowHandle(), step.key);
        EXPECT_TRUE(processEventsUntil([&] { return widget->frameCount() > frames; })) << step.key;
        EXPECT_NEAR(widget->viewHeading(), step.heading * degreesToRadians, 1e-5f) << step.key;
        EXPECT_NEAR(widget->viewPitch(), step.pitch * degreesToRadians, 1e-5f) << step.key;
        EXPECT_EQ(turnedHeading, widget->viewHeading());
    }
    EXPECT_TRUE(showsTheView("home"));
}

TEST_F(ViewWindow, ResizeShowsOnlyTheBackgroundUntilItSettles) {
    const int frames = widget->frameCount();
    widget->resize(800, 500);
    ASSERT_TRUE(framesSince(frames));
    ASSERT_TRUE(widget->resizePending());
    EXPECT_FALSE(widget->lastFrameFullResolution());
    // Only the background, tiled from the lower-left corner, over the whole client area.
    const RawImage& background = widget->controlBar().background();
    ASSERT_GT(background.width, 0);
    const auto onlyBackground = [&] {
        const QImage during = screenshot(*widget, "resizing");
        if (during.size() != QSize(800, 500) || !widget->resizePending()) {
            return false;
        }
        for (int y = 0; y < during.height(); ++y) {
            for (int x = 0; x < during.width(); ++x) {
                const std::uint8_t* b =
                    background.pixel(x % background.width, y % background.height);
                const QRgb s = during.pixel(x, during.height() - 1 - y);
                if (qBlue(s) != b[0] || qGreen(s) != b[1] || qRed(s) != b[2]) {
                    return false;
                }
            }
        }
        return true;
    };
    EXPECT_TRUE(processEventsUntil(onlyBackground, 700ms));

    ASSERT_TRUE(settled());
    EXPECT_EQ(widget->viewSize(), (IntSize{800 - 106, 500 - 131}));
    EXPECT_TRUE(showsTheView("resized"));
}

// A headless GL step between two paints, inside the release scope, as the paint-back's,
// spoils neither the window's frames nor its own rendering.
TEST_F(ViewWindow, FacesGLRunsBetweenPaintsInsideTheReleaseScope) {
    GLDIBImage target({64, 64});
    for (int i = 0; i < 3; ++i) {
        {
            QtGLContextRelease release;
            ASSERT_TRUE(target.makeCurrent());
            target.finish();
        }
        widget->setView(float(i) * 0.3f, 0.0f);
        widget->requestRedraw();
        ASSERT_TRUE(nextFrame());
        EXPECT_TRUE(showsTheView("context-switch"));
    }
}

// With run-time debugging on, the first frame tells the GL vendor, version and renderer in
// a box without owner, once; later frames without GL errors show nothing.
TEST_F(ViewWindow, RuntimeDebuggingShowsTheOpenGLVersionOnce) {
    std::vector<Message> shown;
    const MessageSink previous = setMessageSink([&](const Message& message) {
        shown.push_back(message);
        return MessageAnswer::Ok;
    });
    setRuntimeDebugging(true);
    for (int i = 0; i < 3; ++i) {
        widget->requestRedraw();
        ASSERT_TRUE(nextFrame());
    }
    // A frame's boxes come from a call queued after it: the last frame's are delivered now.
    QCoreApplication::sendPostedEvents(widget.get(), QEvent::MetaCall);
    setRuntimeDebugging(false);
    setMessageSink(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "OpenGL version");
    EXPECT_EQ(shown[0].text.rfind("Window: ", 0), 0u) << shown[0].text;
    EXPECT_NE(shown[0].text.find("\n ("), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].owner, nullptr);
}

TEST_F(ViewWindow, ArrowButtonsStepOnAClickAndTurnOnWhileHeld) {
    QWindow* window = widget->windowHandle();
    const struct {
        ControlRole arrow;
        float heading, pitch;
    } clicks[] = {
        {ControlRole::LeftArrow, 10, 0},
        {ControlRole::RightArrow, 0, 0},
        {ControlRole::UpArrow, 0, 10},
        {ControlRole::DownArrow, 0, 0},
    };
    for (const auto& click : clicks) {
        QTest::mouseClick(window, Qt::LeftButton, {}, pointOf(click.arrow));
        EXPECT_NEAR(widget->viewHeading(), click.heading * degreesToRadians, 1e-5f);
        EXPECT_NEAR(widget->viewPitch(), click.pitch * degreesToRadians, 1e-5f);
        EXPECT_EQ(widget->scene().buttonLook(click.arrow), ButtonLook::Highlighted);
    }
    // Held: after the hold delay the view turns on in the preview until the release.
    QTest::mousePress(window, Qt::LeftButton, {}, pointOf(ControlRole::LeftArrow));
    ASSERT_TRUE(processEventsUntil([&] { return widget->viewHeading() > 20 * degreesToRadians; }));
    EXPECT_TRUE(widget->previewMode());
    screenshot(*widget, "arrow-held");
    QTest::mouseRelease(window, Qt::LeftButton, {}, pointOf(ControlRole::LeftArrow));
    EXPECT_FALSE(widget->previewMode());
    ASSERT_TRUE(processEventsUntil([&] { return widget->lastFrameFullResolution(); }));
    EXPECT_EQ(turnedHeading, widget->viewHeading());
    EXPECT_TRUE(showsTheView("arrow-released"));
}

TEST_F(ViewWindow, CompassAndHorizonJumpByTheQuarterClicked) {
    QWindow* window = widget->windowHandle();
    const struct {
        ControlRole button;
        int dx, dy;
        float heading, pitch;
    } clicks[] = {
        {ControlRole::Compass, 12, 0, -90, 0}, {ControlRole::Compass, 0, -12, 180, 0},
        {ControlRole::Compass, -12, 0, 90, 0}, {ControlRole::Compass, 0, 12, 0, 0},
        {ControlRole::Horizon, 0, 12, 0, 90},  {ControlRole::Horizon, 0, -12, 0, -90},
        {ControlRole::Horizon, 12, 0, 0, 0},   {ControlRole::Compass, 0, 0, 90, 0},
    };
    int frames = 0;
    for (const auto& click : clicks) {
        frames = widget->frameCount();
        QTest::mouseClick(window, Qt::LeftButton, {}, pointOf(click.button, click.dx, click.dy));
        EXPECT_NEAR(widget->viewHeading(), click.heading * degreesToRadians, 1e-5f);
        EXPECT_NEAR(widget->viewPitch(), click.pitch * degreesToRadians, 1e-5f);
    }
    ASSERT_TRUE(framesSince(frames));
    EXPECT_TRUE(showsTheView("compass-left"));
}

TEST_F(ViewWindow, MenuButtonsOpenTheirMenuAfterTheFrameThatShowsThemPressed) {
    QWindow* window = widget->windowHandle();
    struct Request {
        ViewWidget::Menu menu;
        QPoint at;
        ButtonLook lookWhenOpened;
    };
    std::vector<Request> requests;
    QObject::connect(
        widget.get(), &ViewWidget::menuRequested, [&](ViewWidget::Menu menu, QPoint at) {
            const ControlRole button = menu == ViewWidget::Menu::File    ? ControlRole::FileButton
                                       : menu == ViewWidget::Menu::Paint ? ControlRole::PaintButton
                                                                         : ControlRole::HelpButton;
            requests.push_back({menu, at, widget->scene().buttonLook(button)});
            if (requests.size() == 1) {
                screenshot(*widget, "file-pressed");
            }
            // A real menu, shown as the editor shows it, closed by the test.
            QMenu menuShown;
            menuShown.addAction("Item");
            QTimer::singleShot(100, &menuShown, &QMenu::close);
            menuShown.exec(at);
        });
    const struct {
        ControlRole button;
        ViewWidget::Menu menu;
        Qt::MouseButton mouseButton;
    } presses[] = {
        {ControlRole::FileButton, ViewWidget::Menu::File, Qt::LeftButton},
        {ControlRole::PaintButton, ViewWidget::Menu::Paint, Qt::RightButton},
        {ControlRole::HelpButton, ViewWidget::Menu::Help, Qt::LeftButton},
    };
    for (const auto& press : presses) {
        const std::size_t before = requests.size();
        QTest::mousePress(window, press.mouseButton, {}, pointOf(press.button));
        ASSERT_TRUE(processEventsUntil([&] { return requests.size() > before; }));
        EXPECT_EQ(requests.back().menu, press.menu);
        EXPECT_EQ(requests.back().at, widget->mapToGlobal(pointOf(press.button)));
        EXPECT_EQ(requests.back().lookWhenOpened, ButtonLook::Pressed);
        // The menu took the release; the press has ended all the same.
        EXPECT_NE(widget->scene().buttonLook(press.button), ButtonLook::Pressed);
        QTest::mouseRelease(window, press.mouseButton, {}, pointOf(press.button));
    }
    EXPECT_EQ(widget->viewHeading(), 0.0f);
}

TEST_F(ViewWindow, TheLogoActsOnReleaseOverItOnly) {
    QWindow* window = widget->windowHandle();
    int clicks = 0;
    QObject::connect(widget.get(), &ViewWidget::logoClicked, [&] { ++clicks; });
    QTest::mouseMove(window, pointOf(ControlRole::Logo));
    EXPECT_EQ(widget->scene().buttonLook(ControlRole::Logo), ButtonLook::Highlighted);
    int frames = widget->frameCount();
    QTest::mousePress(window, Qt::LeftButton, {}, pointOf(ControlRole::Logo));
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(framesSince(frames));
    screenshot(*widget, "logo-pressed");
    QTest::mouseRelease(window, Qt::LeftButton, {}, pointOf(ControlRole::Logo));
    EXPECT_EQ(clicks, 1);
    // Pressed on the logo, released over the compass: neither acts.
    QTest::mousePress(window, Qt::LeftButton, {}, pointOf(ControlRole::Logo));
    QTest::mouseMove(window, pointOf(ControlRole::Compass));
    frames = widget->frameCount();
    QTest::mouseRelease(window, Qt::LeftButton, {}, pointOf(ControlRole::Compass));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(widget->viewHeading(), 0.0f);
    EXPECT_EQ(widget->scene().buttonLook(ControlRole::Logo), ButtonLook::Normal);
    EXPECT_EQ(widget->scene().buttonLook(ControlRole::Compass), ButtonLook::Highlighted);
    ASSERT_TRUE(framesSince(frames));
    screenshot(*widget, "compass-hovered");
    // The pointer leaves the window: the highlight goes.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget.get(), &leave);
    EXPECT_EQ(widget->scene().buttonLook(ControlRole::Compass), ButtonLook::Normal);
}

// A GL error left pending in the window's context shows, with run-time debugging on, in the
// next full repaint's "GL Error (clearWindow)" box with GLU's text.
TEST_F(ViewWindow, RuntimeDebuggingReportsPendingGLErrors) {
    std::vector<Message> shown;
    const MessageSink previous = setMessageSink([&](const Message& message) {
        shown.push_back(message);
        return MessageAnswer::Ok;
    });
    setRuntimeDebugging(true);
    widget->makeCurrent();
    glEnable(0xFFFF);
    widget->doneCurrent();
    const int frames = widget->fullFrameCount();
    widget->update();
    EXPECT_TRUE(processEventsUntil([&] { return widget->fullFrameCount() > frames; }));
    EXPECT_TRUE(processEventsUntil([&] { return !shown.empty(); }));
    setRuntimeDebugging(false);
    setMessageSink(previous);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].caption, "GL Error (clearWindow)");
    EXPECT_EQ(shown[0].text, "invalid enumerant");
    EXPECT_EQ(shown[0].icon, MessageIcon::Warning);
}

// The window's context is the one the chooser picked from what the X server offers: double
// buffered, 8 bits a colour channel, compatibility profile with the deprecated functions.
TEST_F(ViewWindow, TheContextHasTheChosenPixelFormat) {
    const std::vector<PixelFormatDescriptor> offered = windowPixelFormats();
    ASSERT_FALSE(offered.empty());
    const int chosen = choosePixelFormatByScore(offered, wantedWindowPixelFormat());
    ASSERT_GT(chosen, 0);
    const PixelFormatDescriptor& d = offered[std::size_t(chosen - 1)];
    EXPECT_NE(d.flags & PFD_DOUBLEBUFFER, 0u);
    EXPECT_NE(d.flags & PFD_DRAW_TO_WINDOW, 0u);
    EXPECT_EQ(d.colorBits, 24);
    const QSurfaceFormat format = widget->context()->format();
    EXPECT_EQ(format.redBufferSize(), d.redBits);
    EXPECT_EQ(format.greenBufferSize(), d.greenBits);
    EXPECT_EQ(format.blueBufferSize(), d.blueBits);
    EXPECT_EQ(format.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
}

// A command chosen in a menu may close the window while the menu's signal is still being
// delivered; the widget then leaves the press alone.
TEST_F(ViewWindow, AMenuCommandMayCloseTheWindow) {
    QWindow* window = widget->windowHandle();
    bool asked = false;
    QObject::connect(widget.get(), &ViewWidget::menuRequested, [&] {
        asked = true;
        widget.reset();
    });
    QTest::mousePress(window, Qt::LeftButton, {}, pointOf(ControlRole::FileButton));
    EXPECT_TRUE(processEventsUntil([&] { return asked; }));
    // What the press had still posted is delivered without the widget.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(widget, nullptr);
}
