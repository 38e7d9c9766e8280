// A 24-bit image that OpenGL can render into. Its pixels are ordinary memory in the layout
// of BGRImage; its GL context (an offscreen EGL context of the platform layer) draws into a
// framebuffer that is loaded from those pixels by makeCurrent and read back into them by
// finish, so that every other part of the program reads and writes the same pixels.
// The context and the framebuffer are made on the first makeCurrent, so that building a
// cube of faces costs no GL work.
#pragma once

#include "image/bgr_image.h"

#include <cstdint>
#include <memory>

class GLDIBImage : public BGRImage {
public:
    // A white image (every byte 255, padding included). With shareWith, the new image uses
    // the same pixel format and shares display lists and textures with that image. When the
    // pixel memory cannot be had, the failure is reported and std::bad_alloc thrown.
    explicit GLDIBImage(IntSize size, const GLDIBImage* shareWith = nullptr);
    ~GLDIBImage() override;

    // Makes the image's GL context current with its framebuffer bound and filled from the
    // pixels; false when no GL context could be made (no context is current then, so that
    // rendering changes nothing).
    bool makeCurrent();

    // Waits for GL to finish and reads the framebuffer back into the pixels. Does nothing
    // before the first successful makeCurrent; whatever context was current stays current.
    void finish();

    // The index chosen by the pixel-format chooser for this image (0: none acceptable).
    int pixelFormatIndex() const;

    // The largest side of an image GL renders into here (its largest texture, renderbuffer
    // and viewport), asked once; 0 without GL.
    static int largestSide();

private:
    bool makeCurrentAndLoad();

    struct GLState;
    std::unique_ptr<std::uint8_t[]> memory_;
    std::unique_ptr<GLState> gl_;
};
