// What the view window's view area must show, for the view tests and the window tests:
// renderWindowView's picture of the view at the nominal field of view of the area (at half
// size with every pixel doubled while the view moves), with the position indicator's markers
// over it. A float document is shown through the exposure given.
#pragma once

#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"
#include "image/exposure.h"
#include "view/toolkit/software_frame_buffer.h"
#include "view/toolkit/tick_widget.h"
#include "view/window/position_indicator_values.h"
#include "view/window/view_pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

// Draws the expected view area, of that size with its lower-left pixel at at, into the frame;
// the rest of the frame stays as it is. A window that zoomed (or kept its zoom through a
// resize) gives the field of view it shows.
inline void drawExpectedView(SoftwareFrameBuffer& frame, const PaintedSixImage& document,
                             IntPoint at, IntSize size, float heading, float pitch,
                             bool preview = false, std::optional<FieldOfView> shown = {},
                             const Exposure& exposure = {}) {
    RawImage view(preview ? ViewPictures::previewSizeFor(size) : size);
    EXPECT_TRUE(document.renderWindowView(
        heading, pitch, shown.value_or(calculateNominalFOV(document, size)), view, exposure));
    for (int r = 0; r < size.height; ++r) {
        for (int c = 0; c < size.width; ++c) {
            const std::uint8_t* from = preview ? view.pixel(c / 2, r / 2) : view.pixel(c, r);
            std::memcpy(frame.pixels().pixel(at.x + c, at.y + r), from, 3);
        }
    }
    TickWidget indicator(at, size);
    const PositionIndicatorValues values = positionIndicatorValues(heading, pitch);
    indicator.setValues(values.horizontal, values.vertical);
    indicator.draw(frame, frame.pixels().size(), true);
}
