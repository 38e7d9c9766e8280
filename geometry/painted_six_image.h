// The document the application holds: the cube together with the record of the canvas last
// rendered for the paint program (its pixels, size and view) and the state the paint-back
// consumes. The canvas is red, green, blue and a mark byte per pixel, top row first, rows
// packed; the mark is 255 for a pixel that is still a paint-back candidate.
#pragma once

#include "base/int_point.h"
#include "base/int_size.h"
#include "geometry/field_of_view.h"
#include "geometry/six_image.h"
#include "image/exposure.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GLDIBImage;

class PaintedSixImage : public SixImage {
public:
    static constexpr int canvasBytesPerPixel = 4;

    // All six faces absent: the document a file is read into.
    PaintedSixImage();
    // Six white faces of the given sizes, as SixImage.
    PaintedSixImage(IntSize sideSize, IntSize capSize, PixelFormat format = PixelFormat::bgr8);
    ~PaintedSixImage() override;

    // 0 × 0 until the first canvas.
    IntSize canvasSize() const { return canvasSize_; }
    // canvasSize width × height × 4 bytes; null while there is no canvas.
    std::uint8_t* canvasPixels() { return canvasPixels_.empty() ? nullptr : canvasPixels_.data(); }
    const std::uint8_t* canvasPixels() const {
        return canvasPixels_.empty() ? nullptr : canvasPixels_.data();
    }

    // The view the canvas shows.
    float heading() const { return heading_; }
    void setHeading(float heading) { heading_ = heading; }
    float pitch() const { return pitch_; }
    void setPitch(float pitch) { pitch_ = pitch; }
    void setView(float heading, float pitch) {
        heading_ = heading;
        pitch_ = pitch;
    }
    FieldOfView fieldOfView() const { return fov_; }
    void setFieldOfView(FieldOfView fov) { fov_ = fov; }

    // The exposure a canvas of float faces is rendered through and its paint taken back at
    // (8-bit faces ignore it). A change holds from the next render on: paint on a canvas
    // already rendered is taken back at the exposure that canvas was rendered through.
    const Exposure& canvasExposure() const { return canvasExposure_; }
    void setCanvasExposure(const Exposure& exposure) { canvasExposure_ = exposure; }

    // Painted pixels were recorded in the canvas but not yet projected onto the faces.
    bool paintPending() const { return paintPending_; }
    void setPaintPending(bool pending) { paintPending_ = pending; }
    // The paint-back's GL context needs its state before the next projection.
    bool glSetupPending() const { return glSetupPending_; }
    void setGlSetupPending(bool pending) { glSetupPending_ = pending; }

    // Renders the region of the sent view (the document's heading, pitch and field of view)
    // whose top-left pixel is origin, y counted from the top, on a canvas of canvasSize,
    // into destination (regionSize.width × bytesPerPixel bytes a row, top row first; red,
    // green, blue and with 4 bytes a fourth byte 255). When destination is not the canvas,
    // the region is also copied into the canvas with its marks set to 255; pixels outside the
    // canvas are left out of that copy. Returns false, writing nothing, when bytesPerPixel
    // is not 3 or 4, canvasSize is not positive or the document has no faces. Float faces
    // are shown through canvasExposure().
    bool renderViewRegion(IntPoint origin, IntSize regionSize, IntSize canvasSize,
                          int bytesPerPixel, std::uint8_t* destination);

    // Makes the canvas one of that size (reallocating only when the size changes) and
    // renders the whole sent view into it, float faces through canvasExposure(). An empty or
    // negative size changes nothing.
    void renderSentView(IntSize size);

    // Replaces the canvas by a white one of that size with every mark 255, rendering nothing.
    // A negative size changes nothing.
    void resetCanvas(IntSize size);

    // Paint-back: recording what the paint program returned and projecting it onto the
    // faces (paint_back.cpp). The canvas file is read and written in documents/canvas_file.h.

    // Compares a returned tile (origin y from the top; rows top first, packed, red first)
    // with the canvas and records the pixels that differ as painted. A canvas of another
    // size is first rendered afresh at the returned size.
    void recordPaintedTile(IntPoint origin, IntSize tileSize, IntSize canvasSize, int bytesPerPixel,
                           const std::uint8_t* source);
    // Leaves the top row (a command canvas's payload) out of the paint, until the canvas is
    // rendered afresh.
    void excludeTopRow();
    // Leaves the four watermarked corner pixels out of the paint, as excludeTopRow.
    void excludeCorners();
    // Projects the recorded paint onto all six faces; nothing to do without recorded paint.
    // A float face pixel takes the light that shows as its painted bytes where the paint
    // changed them, and keeps its floats exactly everywhere else.
    void paintBack();

private:
    // The comparison rule of the recording: an unchanged pixel drops out (mark 0), a changed
    // one takes the new colour and becomes a candidate. A pixel found unchanged before is
    // compared again, so that paint made on the same canvas after an exchange still lands.
    void recordPixel(std::uint8_t* canvasPixel, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue);
    // Whether an exclusion leaves the pixel (y from the top) out of the paint.
    bool excluded(int x, int y) const;
    void ensureCanvasOfSize(IntSize size);
    // The image the paint-back renders a piece of a face in, of the largest piece any face
    // has; null without GL.
    GLDIBImage* paintTarget();
    void copyRegionIntoCanvas(IntPoint origin, IntSize regionSize, int bytesPerPixel,
                              const std::uint8_t* region);

    IntSize canvasSize_;
    std::vector<std::uint8_t> canvasPixels_;
    float heading_ = 0.0f;
    float pitch_ = 0.0f;
    FieldOfView fov_;
    Exposure canvasExposure_;
    // The exposure the canvas was last rendered through.
    Exposure renderedExposure_;
    bool paintPending_ = false;
    bool glSetupPending_ = true;
    std::unique_ptr<GLDIBImage> paintTarget_;
    // The exclusions made since the canvas was last rendered as a whole.
    bool topRowExcluded_ = false;
    bool cornersExcluded_ = false;
};
