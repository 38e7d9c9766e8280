// The pixel transfers of the widgets in the GL context that is current when they are called
// (the view window's, or an offscreen one): pixel drawing and reading at window positions,
// immediate-mode triangles through the current matrices. It puts back every setting it
// changes. By default it keeps no GL objects between calls, so it serves whatever context is
// current; a transfer that always draws in one context (a window's) keeps its texture there.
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
#include <span>
#include <vector>

class GLPixelTransfer : public PixelTransfer {
public:
    enum class GLObjects {
        // Made and deleted in each transfer: any context may be current.
        PerTransfer,
        // Made in the first transfer and kept for the next ones, which must find the same
        // context current; releaseGLObjects deletes them in it.
        KeptInOneContext,
    };

    explicit GLPixelTransfer(GLObjects objects = GLObjects::PerTransfer);
    // Deletes no GL objects (no context need be current): release them before.
    ~GLPixelTransfer() override;
    GLPixelTransfer(const GLPixelTransfer&) = delete;
    GLPixelTransfer& operator=(const GLPixelTransfer&) = delete;

    // Deletes the kept GL objects; call it with their context current before that context
    // goes or before the transfer draws in another one.
    void releaseGLObjects();

    // The window coordinates the widgets expect, in the current context: the viewport over
    // the whole client area, an orthographic projection of one unit a pixel with y upward,
    // and the model-view translated by windowModelViewOffset.
    static void setUpWindowCoordinates(IntSize clientSize);

    // Something else drew into the frame buffer: the next reads ask GL.
    void forgetFrame();

    void readRGB(IntPoint origin, BGRImage& into) override;
    void drawRGB(IntPoint origin, const BGRImage& picture) override;
    void drawBGR(IntPoint origin, const BGRImage& picture) override;
    void drawBGRDoubled(IntPoint origin, const BGRImage& picture, IntSize shown) override;
    void tileBGR(IntSize area, const BGRImage& picture) override;
    void fillTriangle(const Triangle& triangle, RGBColour colour) override;
    void pushTranslation(float x, float y) override;
    void popTranslation() override;

private:
    struct Rectangle {
        IntPoint origin;
        IntSize size;
    };

    void drawPixels(IntPoint origin, const BGRImage& picture, bool redFirst);
    // The picture's pixels in scratch_ as four bytes each, red first and opaque.
    void convertToScratch(const BGRImage& picture, bool redFirst);
    void drawScratch(IntSize size, std::span<const IntPoint> origins, Rectangle clip);
    static void clipWithScissor(Rectangle clip);
    // The copy for the current viewport, new (and all unknown) when its size changed.
    SoftwareFrameBuffer& copyForViewport();
    // Whether every pixel of the rectangle inside the frame was drawn (or read) through the
    // transfer; markKnown records that it was (or, with false, that it no longer is).
    bool known(IntPoint origin, IntSize size) const;
    void markKnown(IntPoint origin, IntSize size, bool isKnown = true);

    GLObjects objects_;
    // The texture the pixels cross in, the framebuffer GL copies them from, and the
    // texture's size (none while 0).
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    IntSize textureSize_;
    std::vector<std::uint8_t> scratch_;
    std::unique_ptr<SoftwareFrameBuffer> copy_;
    // One flag a pixel of the copy: it holds what the frame buffer holds.
    std::vector<std::uint8_t> known_;
};
