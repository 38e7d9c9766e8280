// The pixel transfers of the widgets in the GL context that is current when they are called
// (the view window's, or an offscreen one): pixel drawing and reading at window positions,
// immediate-mode triangles through the current matrices. It keeps no GL objects between
// calls, so it serves whatever context is current, and it puts back every setting it
// changes.
//
// Reading back right after drawing makes GL finish all it was given first, which costs far
// more than the transfer (half a millisecond a read on Mesa's llvmpipe, a dozen in one
// repaint of the control bar). So the transfer keeps a copy of what it drew, drawing every
// picture and triangle also on a SoftwareFrameBuffer of the viewport's size (the same
// pixels, as the tests check), and answers a read from that copy wherever everything under
// the rectangle was drawn through it; elsewhere it reads GL and keeps what it read. A
// viewport of another size starts a new copy; whoever draws into the frame buffer past the
// transfer calls forgetFrame. The copy takes the window coordinates of
// setUpWindowCoordinates (a viewport from the origin, a model-view of translations only). Pixels
// cross as four bytes each, which GL moves without converting them one by one (three-byte transfers
// cost ten times as much on Mesa), and are drawn by a framebuffer blit from a texture.
#pragma once

#include "base/int_size.h"
#include "view/toolkit/pixel_transfer.h"
#include "view/toolkit/software_frame_buffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class GLPixelTransfer : public PixelTransfer {
public:
    GLPixelTransfer();
    ~GLPixelTransfer() override;

    // The window coordinates the widgets expect, in the current context: the viewport over
    // the whole client area, an orthographic projection of one unit a pixel with y upward,
    // and the model-view translated by windowModelViewOffset.
    static void setUpWindowCoordinates(IntSize clientSize);

    // Something else drew into the frame buffer: the next reads ask GL.
    void forgetFrame();

    void readRGB(IntPoint origin, BGRImage& into) override;
    void drawRGB(IntPoint origin, const BGRImage& picture) override;
    void drawBGR(IntPoint origin, const BGRImage& picture) override;
    void fillTriangle(const Triangle& triangle, RGBColour colour) override;
    void pushTranslation(float x, float y) override;
    void popTranslation() override;

private:
    void drawPixels(IntPoint origin, const BGRImage& picture, bool redFirst);
    // The copy for the current viewport, new (and all unknown) when its size changed.
    SoftwareFrameBuffer& copyForViewport();
    // Whether every pixel of the rectangle inside the frame was drawn (or read) through the
    // transfer; markKnown records that it was.
    bool known(IntPoint origin, IntSize size) const;
    void markKnown(IntPoint origin, IntSize size);

    std::vector<std::uint8_t> scratch_;
    std::unique_ptr<SoftwareFrameBuffer> copy_;
    // One flag a pixel of the copy: it holds what the frame buffer holds.
    std::vector<std::uint8_t> known_;
};
