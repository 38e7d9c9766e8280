// What one frame of the view window shows in its view area: the view picture of the
// document, rendered again only when the frame is a full one or the view changed, at half
// resolution while the view moves (the preview, which the drawing doubles), and not at all
// while a resize settles. The drawing itself is the window's (the control bar draws the
// picture with the other widgets).
#pragma once

#include "base/int_size.h"
#include "geometry/field_of_view.h"
#include "geometry/painted_six_image.h"
#include "view/window/position_indicator_values.h"
#include "view/window/view_pictures.h"

class ViewFrame {
public:
    // The document shown; none shows a black view. The frame does not own it.
    void setDocument(const PaintedSixImage* document) {
        document_ = document;
        viewChanged_ = true;
    }
    const PaintedSixImage* document() const { return document_; }

    // While the view moves, pictures are rendered at half resolution and shown doubled.
    void setPreviewMode(bool on) { previewMode_ = on; }
    bool previewMode() const { return previewMode_; }

    // A resize happened less than the settle time ago: frames draw nothing but the
    // background.
    void setResizePending(bool pending) { resizePending_ = pending; }
    bool resizePending() const { return resizePending_; }

    // The view (or the indicator) must be rendered again in the next frame.
    void markViewChanged() { viewChanged_ = true; }
    bool viewChanged() const { return viewChanged_; }

    // The field of view a frame of that view size shows: the document's, or while it has
    // none, the nominal one of the view area (one view pixel per Front pixel at the centre).
    FieldOfView fieldOfViewFor(IntSize viewSize) const;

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
    const PaintedSixImage* document_ = nullptr;
    ViewPictures pictures_;
    PositionIndicatorValues indicator_;
    bool previewMode_ = false;
    bool resizePending_ = false;
    bool viewChanged_ = true;
    bool showsPreview_ = false;
};
