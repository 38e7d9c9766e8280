// What one frame of the view window shows in its view area: the view picture of the
// document, rendered again only when the frame is a full one or the view changed, at half
// resolution while the view moves (the preview, which the drawing doubles), and not at all
// while a resize settles. The drawing itself is the window's (the control bar draws the
// picture with the other widgets).
#pragma once

#include "base/int_size.h"
#include "geometry/field_of_view.h"
#include "geometry/painted_six_image.h"
#include "image/exposure.h"
#include "view/window/position_indicator_values.h"
#include "view/window/view_pictures.h"
#include "view/window/view_zoom.h"

#include <optional>

class ViewFrame {
public:
    // The document shown; none shows a black view. The frame does not own it.
    // Another document starts at actual pixels.
    void setDocument(const PaintedSixImage* document);
    const PaintedSixImage* document() const { return document_; }

    // The exposure a float document is shown through (an 8-bit one ignores it); another
    // exposure renders the view again.
    void setExposure(const Exposure& exposure) {
        viewChanged_ = viewChanged_ || exposure != exposure_;
        exposure_ = exposure;
    }
    const Exposure& exposure() const { return exposure_; }

    // While the view moves, pictures are rendered at half resolution and shown doubled.
    void setPreviewMode(bool on) { previewMode_ = on; }
    bool previewMode() const { return previewMode_; }

    // A resize happened less than the settle time ago: frames draw nothing but the
    // background.
    void setResizePending(bool pending) { resizePending_ = pending; }
    bool resizePending() const { return resizePending_; }

    // The screen's pixels per unit: the sizes the zoom and the field of view go by are the
    // view's in units (its pixels over the scale), so a view on a screen of 2 pixels per
    // unit shows what it shows at 1, with twice the pixels along each side. The functions
    // below that take a view size take it in units; prepare takes the view's pixels.
    void setPixelScale(int scale) {
        viewChanged_ = viewChanged_ || scale != pixelScale_;
        pixelScale_ = scale;
    }
    int pixelScale() const { return pixelScale_; }

    // The view (or the indicator) must be rendered again in the next frame.
    void markViewChanged() { viewChanged_ = true; }
    bool viewChanged() const { return viewChanged_; }

    // The field of view a frame of that view size shows: the document's while it has one that
    // the user has not zoomed away from since it was set (the view sent to the paint
    // program), else the zoom's. The zoom starts at actual pixels (one view pixel per Front
    // pixel at the centre) of the size the window was last sized for, else of viewSize.
    FieldOfView fieldOfViewFor(IntSize viewSize);
    // The same field of view fitted to a canvas of that size: the zoom's angle across the
    // longer side, or the document's own field of view while the frame shows it.
    FieldOfView fieldOfViewForCanvas(IntSize viewSize, IntSize canvasSize);
    // Whether the frame shows the document's own field of view.
    bool showsDocumentFieldOfView(IntSize viewSize);

    // The window is being sized for a view of that size: the zoom starts again at actual
    // pixels of it (the window may not reach that size, or only later).
    void sizeForView(IntSize viewSize);
    // Zooms by factor (above 1 closer) from what a view of that size shows, or to actual
    // pixels; false when nothing changed (no document, or at a limit).
    bool zoomBy(float factor, IntSize viewSize);
    bool zoomToActualPixels(IntSize viewSize);
    // View pixels per face pixel in a view of that size.
    float zoomScale(IntSize viewSize);

    enum class Outcome {
        // A resize is settling: draw nothing.
        Suspended,
        // The view picture and the indicator values are as they were.
        Kept,
        // The view picture was rendered afresh (and the indicator values with it).
        Rendered,
    };

    // Prepares the frame for a view area of viewSize with the view (heading, pitch): makes
    // the pictures of that size and renders the view when full is set, the pictures were
    // made anew or the view changed. Clears the changed mark.
    Outcome prepare(bool full, float heading, float pitch, IntSize viewSize);

    // The full-size view picture and the half-size preview in its memory; none before the
    // first prepare.
    const RawImage* viewPicture() const { return pictures_.view(); }
    const RawImage* previewPicture() const { return pictures_.preview(); }
    PositionIndicatorValues indicatorValues() const { return indicator_; }
    // Whether the last rendering went into the preview, to be shown doubled (the view
    // picture then holds it in its first rows, the rest is stale).
    bool showsPreview() const { return showsPreview_; }

private:
    IntSize faceSize() const;
    // Takes a new field of view of the document as the one shown, and the zoom back when
    // the document no longer has one; fixes the zoom if it is not yet.
    void followDocument(IntSize viewSize);
    // Leaves the document's field of view for the zoom, from what is shown now.
    void leaveDocumentFieldOfView(IntSize viewSize);

    const PaintedSixImage* document_ = nullptr;
    ViewZoom zoom_;
    std::optional<IntSize> sizedFor_;
    // The document's field of view last seen, and whether the frame shows it.
    FieldOfView documentFieldOfView_;
    bool showsDocumentFieldOfView_ = false;
    ViewPictures pictures_;
    Exposure exposure_;
    PositionIndicatorValues indicator_;
    bool previewMode_ = false;
    bool resizePending_ = false;
    bool viewChanged_ = true;
    bool showsPreview_ = false;
    int pixelScale_ = 1;
};
