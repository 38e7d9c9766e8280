// What the control bar's widgets do to the frame buffer they are drawn on: read a rectangle
// back, draw a rectangle of pixels, fill triangles. Coordinates are window pixels with the
// origin at the lower-left corner and y upward. Two implementations give the same pixels:
// GLPixelTransfer in whatever GL context is current, SoftwareFrameBuffer in memory.
#pragma once

#include "base/int_point.h"
#include "image/bgr_image.h"

#include <array>

// A colour with components from 0 to 1; a filled triangle shows it rounded to bytes.
struct RGBColour {
    float red = 0;
    float green = 0;
    float blue = 0;
};

struct TriangleCorner {
    float x = 0;
    float y = 0;
};

// Three corners in model-view coordinates (window pixels before the model-view translation).
using Triangle = std::array<TriangleCorner, 3>;

// The model-view translation the view window starts from: it moves pixel coordinates by
// 3/8 of a pixel so that integer positions fall inside the pixels they name.
inline constexpr float windowModelViewOffset = 0.375f;

class PixelTransfer {
public:
    virtual ~PixelTransfer() = default;

    // Reads the rectangle with its lower-left pixel at origin and the picture's size into
    // the picture, as red, green, blue bytes in the picture's rows (bottom row first, its
    // stride). Pixels outside the frame buffer are left undefined by GL; read them as black.
    virtual void readRGB(IntPoint origin, BGRImage& into) = 0;

    // Draws the whole picture with its lower-left pixel at origin, its bytes taken as red,
    // green, blue (drawRGB) or blue, green, red (drawBGR). What falls outside is clipped.
    virtual void drawRGB(IntPoint origin, const BGRImage& picture) = 0;
    virtual void drawBGR(IntPoint origin, const BGRImage& picture) = 0;

    // Draws the picture (blue, green, red) enlarged twice by nearest pixel: pixel (c, r) from
    // origin shows picture pixel (c / 2, r / 2), for c and r below shown, which is cut to
    // twice the picture's size. A half-size picture of an odd side thus fills it exactly.
    virtual void drawBGRDoubled(IntPoint origin, const BGRImage& picture, IntSize shown) = 0;

    // Covers the rectangle from (0, 0) to area with copies of the picture (blue, green, red)
    // side by side, the first with its lower-left pixel at (0, 0), the last ones cut off at
    // area's far edges.
    virtual void tileBGR(IntSize area, const BGRImage& picture) = 0;

    // Fills a triangle with a flat colour, without anti-aliasing, through the model-view
    // translation: a pixel is filled when its centre lies inside.
    virtual void fillTriangle(const Triangle& triangle, RGBColour colour) = 0;

    // Saves the model-view translation and moves it by (x, y); popTranslation restores it.
    virtual void pushTranslation(float x, float y) = 0;
    virtual void popTranslation() = 0;
};
