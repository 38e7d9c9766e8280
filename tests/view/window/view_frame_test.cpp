#include "base/angles.h"
#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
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

// Fills the preview with a pixel that names its own column and row.
void fillPreview(ViewPictures& pictures) {
    RawImage& preview = *pictures.preview();
    for (int y = 0; y < preview.height; ++y) {
        for (int x = 0; x < preview.width; ++x) {
            std::uint8_t* p = preview.pixel(x, y);
            p[0] = std::uint8_t(x);
            p[1] = std::uint8_t(y);
            p[2] = 200;
        }
    }
}

} // namespace

TEST(ViewPictures, PreviewIsHalfTheViewRoundedUpAndExpandsInPlace) {
    const struct {
        IntSize view, preview;
    } cases[] = {{{1, 1}, {1, 1}}, {{5, 3}, {3, 2}}, {{2, 2}, {1, 1}}, {{97, 64}, {49, 32}}};
    for (const auto& c : cases) {
        ViewPictures pictures;
        EXPECT_TRUE(pictures.ensureSize(c.view));
        EXPECT_FALSE(pictures.ensureSize(c.view));
        ASSERT_EQ(pictures.preview()->size(), c.preview);
        // The preview lives in the view's memory.
        EXPECT_EQ(pictures.preview()->pixels, pictures.view()->pixels);
        fillPreview(pictures);
        pictures.expandPreview();
        const RawImage& view = *pictures.view();
        int wrong = 0;
        for (int y = 0; y < view.height; ++y) {
            for (int x = 0; x < view.width; ++x) {
                if (pixelAt(view, x, y) != Pixel{std::uint8_t(x / 2), std::uint8_t(y / 2), 200}) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.view.width << " x " << c.view.height;
    }
    ViewPictures pictures;
    pictures.ensureSize({5, 3});
    fillPreview(pictures);
    pictures.expandPreview();
    EXPECT_EQ(pixelAt(*pictures.view(), 4, 2), (Pixel{2, 1, 200}));
    EXPECT_EQ(pixelAt(*pictures.view(), 3, 2), (Pixel{1, 1, 200}));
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
    int wrong = 0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            wrong += pixelAt(*frame.viewPicture(), x, y) != pixelAt(half, x / 2, y / 2);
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
    // Nothing to show: an empty view, black.
    frame.setDocument(nullptr);
    EXPECT_EQ(frame.prepare(true, 0, 0, {4, 4}), ViewFrame::Outcome::Rendered);
    EXPECT_EQ(pixelAt(*frame.viewPicture(), 3, 3), (Pixel{0, 0, 0}));
}
