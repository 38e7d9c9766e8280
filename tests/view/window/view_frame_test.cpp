#include "base/angles.h"
#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
#include "tests/view/noise_panorama.h"
#include "tests/view/telling_panorama.h"
#include "view/window/view_frame.h"
#include "view/window/view_pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using Pixel = std::array<std::uint8_t, 3>;

Pixel pixelAt(const BGRImage& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(ViewPictures, PreviewIsHalfTheViewRoundedUpInTheSameMemory) {
    const struct {
        IntSize view, preview;
    } cases[] = {{{1, 1}, {1, 1}}, {{5, 3}, {3, 2}}, {{2, 2}, {1, 1}}, {{97, 64}, {49, 32}}};
    for (const auto& c : cases) {
        ViewPictures pictures;
        EXPECT_TRUE(pictures.ensureSize(c.view));
        EXPECT_FALSE(pictures.ensureSize(c.view));
        EXPECT_EQ(pictures.view()->size(), c.view);
        EXPECT_EQ(pictures.preview()->size(), c.preview);
        EXPECT_EQ(pictures.preview()->pixels, pictures.view()->pixels);
    }
}

TEST(ViewFrame, RendersOnlyWhenFullChangedOrResizedAndNotWhileResizeSettles) {
    auto document = makeTellingPanorama(64);
    ViewFrame frame;
    frame.setDocument(document.get());
    EXPECT_EQ(frame.prepare(false, 0, 0, {40, 30}), ViewFrame::Outcome::Rendered);
    EXPECT_EQ(frame.prepare(false, 0, 0, {40, 30}), ViewFrame::Outcome::Kept);
    EXPECT_EQ(frame.prepare(true, 0, 0, {40, 30}), ViewFrame::Outcome::Rendered);
    frame.markViewChanged();
    EXPECT_EQ(frame.prepare(false, 0, 0, {40, 30}), ViewFrame::Outcome::Rendered);
    EXPECT_EQ(frame.prepare(false, 0, 0, {41, 30}), ViewFrame::Outcome::Rendered);
    frame.setResizePending(true);
    frame.markViewChanged();
    EXPECT_EQ(frame.prepare(true, 0, 0, {41, 30}), ViewFrame::Outcome::Suspended);
    frame.setResizePending(false);
    EXPECT_EQ(frame.prepare(false, 0, 0, {41, 30}), ViewFrame::Outcome::Rendered);
}

TEST(ViewFrame, ShowsTheRenderedViewAtFullOrHalfResolution) {
    auto document = makeTellingPanorama(64);
    const IntSize size{37, 23};
    const float heading = 0.7f, pitch = -0.2f;
    const FieldOfView nominal = calculateNominalFOV(*document, size);
    ViewFrame frame;
    frame.setDocument(document.get());
    EXPECT_EQ(frame.fieldOfViewFor(size), nominal);

    RawImage full(size);
    ASSERT_TRUE(document->renderWindowView(heading, pitch, nominal, full));
    frame.prepare(true, heading, pitch, size);
    EXPECT_FALSE(frame.showsPreview());
    EXPECT_EQ(std::memcmp(frame.viewPicture()->pixels, full.pixels, full.byteCount()), 0);

    RawImage half(ViewPictures::previewSizeFor(size));
    ASSERT_TRUE(document->renderWindowView(heading, pitch, nominal, half));
    frame.setPreviewMode(true);
    frame.prepare(true, heading, pitch, size);
    EXPECT_TRUE(frame.showsPreview());
    ASSERT_EQ(frame.previewPicture()->size(), half.size());
    int wrong = 0;
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            wrong += pixelAt(*frame.previewPicture(), x, y) != pixelAt(half, x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
    const PositionIndicatorValues values = frame.indicatorValues();
    EXPECT_FLOAT_EQ(values.horizontal, -0.7f / pi);
    EXPECT_FLOAT_EQ(values.vertical, -0.2f / halfPi);
}

TEST(ViewFrame, TheDocumentsFieldOfViewWinsOnlyWhenBothAnglesAreSet) {
    auto document = makeTellingPanorama(64);
    ViewFrame frame;
    frame.setDocument(document.get());
    const IntSize size{100, 80};
    const FieldOfView nominal = calculateNominalFOV(*document, size);
    document->setFieldOfView({1.0f, 0.0f});
    EXPECT_EQ(frame.fieldOfViewFor(size), nominal);
    document->setFieldOfView({1.0f, 0.8f});
    EXPECT_EQ(frame.fieldOfViewFor(size), (FieldOfView{1.0f, 0.8f}));
    // Nothing to show: an empty view, black, also after a document was shown.
    frame.prepare(true, 0, 0, {4, 4});
    ASSERT_NE(pixelAt(*frame.viewPicture(), 3, 3), (Pixel{0, 0, 0}));
    frame.setDocument(nullptr);
    EXPECT_EQ(frame.prepare(true, 0, 0, {4, 4}), ViewFrame::Outcome::Rendered);
    EXPECT_EQ(pixelAt(*frame.viewPicture(), 3, 3), (Pixel{0, 0, 0}));
}

TEST(ViewFrame, AFloatDocumentIsShownThroughTheExposureAndAnotherRendersAgain) {
    auto document = makeFloatNoisePanorama(32);
    const IntSize size{40, 30};
    const FieldOfView nominal = calculateNominalFOV(*document, size);
    ViewFrame frame;
    frame.setDocument(document.get());
    EXPECT_EQ(frame.exposure(), Exposure{});
    ASSERT_EQ(frame.prepare(false, 0.3f, 0.1f, size), ViewFrame::Outcome::Rendered);
    const Exposure exposures[] = {{1.5f}, {1.5f, ToneCurve::filmic}, {-2.0f}};
    for (const Exposure& exposure : exposures) {
        frame.setExposure(exposure);
        ASSERT_EQ(frame.prepare(false, 0.3f, 0.1f, size), ViewFrame::Outcome::Rendered);
        RawImage expected(size);
        ASSERT_TRUE(document->renderWindowView(0.3f, 0.1f, nominal, expected, exposure));
        EXPECT_EQ(std::memcmp(frame.viewPicture()->pixels, expected.pixels, expected.byteCount()),
                  0)
            << exposure.stops;
        // The same exposure again is no change.
        frame.setExposure(exposure);
        EXPECT_EQ(frame.prepare(false, 0.3f, 0.1f, size), ViewFrame::Outcome::Kept);
    }
}
