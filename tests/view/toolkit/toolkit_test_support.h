// Frame buffers and pictures for the toolkit's tests: a patterned background that makes
// every blend visible, 32-bit pictures made pixel by pixel, and an offscreen GL frame that
// starts from the same pixels as a SoftwareFrameBuffer.
#pragma once

#include "image/bgra_image.h"
#include "image/gl_dib_image.h"
#include "image/raw_image.h"
#include "view/toolkit/software_frame_buffer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using Rgb = std::array<std::uint8_t, 3>;

// The colour of a frame-buffer pixel as red, green, blue.
Rgb colourAt(const BGRImage& frame, int x, int y);

// Fills a frame with a pattern that differs from pixel to pixel in every channel.
void fillPattern(BGRImage& frame);
// Fills a frame with one colour.
void fillColour(BGRImage& frame, Rgb colour);

// A picture of that size whose pixel (x, y) is given as blue, green, red, alpha.
std::unique_ptr<BGRAImage>
makePicture(IntSize size, const std::function<std::array<std::uint8_t, 4>(int, int)>& pixel);

// The first pixel where two frames of one size differ, as text, or empty when they match.
std::string firstDifference(const BGRImage& a, const BGRImage& b);

// Writes a frame as a PNG file under the build folder's test output, for a person to look
// at; returns the path.
std::string savePicture(const BGRImage& frame, const std::string& name);

// An offscreen GL frame in window coordinates: the framebuffer of a GLDIBImage, loaded from
// given pixels, with the projection and model-view the view window sets up. Drawing happens
// between begin and end; end reads the framebuffer back into pixels().
class OffscreenGLFrame {
public:
    explicit OffscreenGLFrame(const BGRImage& start);
    ~OffscreenGLFrame();

    // False when no GL context could be made current.
    bool begin();
    void end();
    const BGRImage& pixels() const { return image_; }

private:
    GLDIBImage image_;
};
