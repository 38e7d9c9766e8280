// The zoom of the view window: what a resize keeps, where the limits are, and how the view
// sent to a paint program and the zoom hand over to each other.
#include "base/angles.h"
#include "geometry/nominal_resolution.h"
#include "tests/view/telling_panorama.h"
#include "view/window/view_frame.h"
#include "view/window/view_zoom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr IntSize faces{256, 256};

// The angle that the longer side of a view of that size covers.
float longerAngle(FieldOfView fov, IntSize view) {
    return view.width >= view.height ? fov.horizontal : fov.vertical;
}

} // namespace

TEST(ViewZoom, AResizeKeepsTheAngleAcrossTheLongerSide) {
    const struct {
        const char* name;
        IntSize fixedAt, shownAt;
    } cases[] = {
        {"maximised", {256, 196}, {1800, 950}},
        {"smaller", {400, 300}, {200, 150}},
        {"taller than wide", {200, 300}, {300, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewZoom zoom;
        zoom.actualPixels(c.fixedAt);
        const FieldOfView before = zoom.fieldOfView(c.fixedAt, faces);
        const FieldOfView after = zoom.fieldOfView(c.shownAt, faces);
        EXPECT_NEAR(longerAngle(after, c.shownAt), longerAngle(before, c.fixedAt), 1e-5f);
        // Pixels stay square: both axes at one scale.
        const float scale = zoom.scale(c.shownAt);
        EXPECT_NEAR(std::tan(after.horizontal / 2) * faces.width * scale, c.shownAt.width, 0.05f);
        EXPECT_NEAR(std::tan(after.vertical / 2) * faces.height * scale, c.shownAt.height, 0.05f);
    }
}

TEST(ViewZoom, ZoomStopsAtSixteenPixelsAndAtAWideAngle) {
    const IntSize view{600, 400};
    ViewZoom zoom;
    zoom.actualPixels(view);
    int steps = 0;
    while (zoom.zoomBy(ViewZoom::step, view, faces)) {
        ASSERT_LT(++steps, 100);
    }
    // sqrt(2) to the 8th is 16, but for the rounding of the steps.
    EXPECT_GE(steps, 8);
    EXPECT_LE(steps, 9);
    EXPECT_FLOAT_EQ(zoom.scale(view), ViewZoom::largestScale);
    steps = 0;
    while (zoom.zoomBy(1.0f / ViewZoom::step, view, faces)) {
        ASSERT_LT(++steps, 100);
    }
    EXPECT_NEAR(zoom.fieldOfView(view, faces).horizontal, ViewZoom::widestAngle, 1e-4f);
    // In and out by one step is where it started.
    zoom.actualPixels(view);
    EXPECT_TRUE(zoom.zoomBy(ViewZoom::step, view, faces));
    EXPECT_TRUE(zoom.zoomBy(1.0f / ViewZoom::step, view, faces));
    EXPECT_NEAR(zoom.scale(view), 1.0f, 1e-6f);
    // Nothing to zoom: an empty view or nonsense factors change nothing.
    EXPECT_FALSE(zoom.zoomBy(NAN, view, faces));
    EXPECT_FALSE(zoom.zoomBy(2.0f, {0, 0}, faces));
}

TEST(ViewFrameZoom, StartsAtActualPixelsOfTheSizeTheWindowWasSizedFor) {
    auto document = makeTellingPanorama(256);
    ViewFrame frame;
    frame.sizeForView({300, 200});
    frame.setDocument(document.get());
    // The window came out twice as large (maximised): the same view, twice the scale.
    const FieldOfView shown = frame.fieldOfViewFor({600, 400});
    const FieldOfView nominal = calculateNominalFOV(*document, {300, 200});
    EXPECT_NEAR(shown.horizontal, nominal.horizontal, 1e-5f);
    EXPECT_NEAR(shown.vertical, nominal.vertical, 1e-5f);
    EXPECT_FLOAT_EQ(frame.zoomScale({600, 400}), 2.0f);
    EXPECT_TRUE(frame.zoomToActualPixels({600, 400}));
    EXPECT_EQ(frame.fieldOfViewFor({600, 400}), calculateNominalFOV(*document, {600, 400}));
    EXPECT_FALSE(frame.zoomToActualPixels({600, 400}));
    // Another panorama starts again at actual pixels.
    EXPECT_TRUE(frame.zoomBy(2.0f, {600, 400}));
    auto other = makeTellingPanorama(128);
    frame.setDocument(other.get());
    EXPECT_EQ(frame.fieldOfViewFor({300, 300}), calculateNominalFOV(*other, {300, 300}));
}

TEST(ViewFrameZoom, TheSentViewShowsUntilTheUserZoomsAndTheZoomGoesOnFromIt) {
    auto document = makeTellingPanorama(256);
    const IntSize view{400, 300};
    ViewFrame frame;
    frame.setDocument(document.get());
    EXPECT_EQ(frame.fieldOfViewFor(view), calculateNominalFOV(*document, view));

    // A view sent to the paint program: the window shows it as sent.
    const FieldOfView sent{1.2f, 0.9f};
    document->setFieldOfView(sent);
    EXPECT_EQ(frame.fieldOfViewFor(view), sent);
    EXPECT_TRUE(frame.showsDocumentFieldOfView(view));
    // The paint is over: the zoom takes the angle the longer side showed.
    document->setFieldOfView({});
    EXPECT_FALSE(frame.showsDocumentFieldOfView(view));
    EXPECT_NEAR(frame.fieldOfViewFor(view).horizontal, sent.horizontal, 1e-5f);

    // Zooming while the sent view shows leaves it, from what it showed.
    document->setFieldOfView(sent);
    ASSERT_EQ(frame.fieldOfViewFor(view), sent);
    EXPECT_TRUE(frame.zoomBy(2.0f, view));
    EXPECT_FALSE(frame.showsDocumentFieldOfView(view));
    EXPECT_NEAR(std::tan(frame.fieldOfViewFor(view).horizontal / 2),
                std::tan(sent.horizontal / 2) / 2, 1e-5f);
    // A canvas of another shape gets the angle across its longer side.
    const IntSize canvas{300, 500};
    const FieldOfView forCanvas = frame.fieldOfViewForCanvas(view, canvas);
    EXPECT_NEAR(forCanvas.vertical, frame.fieldOfViewFor(view).horizontal, 1e-5f);
    EXPECT_LT(forCanvas.horizontal, forCanvas.vertical);
    // A new view sent shows again.
    document->setFieldOfView({0.5f, 0.4f});
    EXPECT_EQ(frame.fieldOfViewFor(view), (FieldOfView{0.5f, 0.4f}));
}
