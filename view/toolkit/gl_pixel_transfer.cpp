#include "view/toolkit/gl_pixel_transfer.h"

#include "image/image_transfer_state.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <span>

namespace {

// Pixels and triangles reach the frame buffer unchanged: no blending, tests, texturing,
// lighting, fog, logic operation or dithering, filled polygons of both windings. The
// caller's settings and its raster position and colour come back at the end of the scope.
class PlainDrawingState {
public:
    PlainDrawingState() {
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT |
                     GL_PIXEL_MODE_BIT | GL_SCISSOR_BIT);
        for (GLenum capability :
             {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_TEXTURE_1D, GL_TEXTURE_2D,
              GL_LIGHTING, GL_FOG, GL_COLOR_LOGIC_OP, GL_DITHER, GL_CULL_FACE, GL_POLYGON_SMOOTH,
              GL_POLYGON_STIPPLE}) {
            glDisable(capability);
        }
        glDisable(GL_FRAMEBUFFER_SRGB);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPixelZoom(1.0f, 1.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    ~PlainDrawingState() { glPopAttrib(); }
    PlainDrawingState(const PlainDrawingState&) = delete;
    PlainDrawingState& operator=(const PlainDrawingState&) = delete;
};

// One row of three-byte pixels (red first or blue first) as four-byte ones, red first and
// opaque, at to; returns the end of what it wrote. Each pixel is read as one 32-bit word with
// the next pixel's first byte in its top, which the alpha replaces (blue first: the bytes
// reversed and the top one shifted out): a handful of operations a pixel instead of a load
// and a store a byte. The last pixel of a row may end the picture's memory, so its bytes are
// taken one by one.
std::uint8_t* opaqueRGBARow(const std::uint8_t* from, int width, bool redFirst, std::uint8_t* to) {
    static_assert(std::endian::native == std::endian::little);
    const int whole = width - 1;
    if (redFirst) {
        for (int x = 0; x < whole; ++x, from += 3, to += 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, from, 4);
            word |= 0xFF000000u;
            std::memcpy(to, &word, 4);
        }
    } else {
        for (int x = 0; x < whole; ++x, from += 3, to += 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, from, 4);
            word = (__builtin_bswap32(word) >> 8) | 0xFF000000u;
            std::memcpy(to, &word, 4);
        }
    }
    if (width > 0) {
        const int red = redFirst ? 0 : 2;
        to[0] = from[red];
        to[1] = from[1];
        to[2] = from[2 - red];
        to[3] = 255;
        to += 4;
    }
    return to;
}

// The part of a rectangle inside a frame of that size, as lower-left and upper-right
// corners (empty when they do not enclose anything).
struct Span {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    bool empty() const { return left >= right || bottom >= top; }
};

Span clipped(IntPoint origin, IntSize size, IntSize frame) {
    return {std::max(origin.x, 0), std::max(origin.y, 0),
            std::min(origin.x + size.width, frame.width),
            std::min(origin.y + size.height, frame.height)};
}

bool drawable(const BGRImage& picture) {
    return picture.width > 0 && picture.height > 0 && picture.pixels != nullptr;
}

} // namespace

// Lets GL draw only inside clip, and inside the caller's scissor box if it set one (the
// scissor comes back with the rest of PlainDrawingState).
void GLPixelTransfer::clipWithScissor(Rectangle clip) {
    Span span{clip.origin.x, clip.origin.y, clip.origin.x + clip.size.width,
              clip.origin.y + clip.size.height};
    if (glIsEnabled(GL_SCISSOR_TEST)) {
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        span = {std::max(span.left, box[0]), std::max(span.bottom, box[1]),
                std::min(span.right, box[0] + box[2]), std::min(span.top, box[1] + box[3])};
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(span.left, span.bottom, std::max(span.right - span.left, 0),
              std::max(span.top - span.bottom, 0));
}

GLPixelTransfer::GLPixelTransfer(GLObjects objects) : objects_(objects) {}
GLPixelTransfer::~GLPixelTransfer() = default;

void GLPixelTransfer::setUpWindowCoordinates(IntSize clientSize) {
    glViewport(0, 0, clientSize.width, clientSize.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, double(clientSize.width), 0.0, double(clientSize.height), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(windowModelViewOffset, windowModelViewOffset, windowModelViewOffset);
}

void GLPixelTransfer::forgetFrame() {
    std::fill(known_.begin(), known_.end(), std::uint8_t(0));
}

SoftwareFrameBuffer& GLPixelTransfer::copyForViewport() {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const IntSize size{std::max(viewport[0] + viewport[2], 0),
                       std::max(viewport[1] + viewport[3], 0)};
    if (!copy_ || copy_->pixels().size() != size) {
        copy_ = std::make_unique<SoftwareFrameBuffer>(size);
        known_.assign(std::size_t(size.width) * std::size_t(size.height), 0);
    }
    return *copy_;
}

bool GLPixelTransfer::known(IntPoint origin, IntSize size) const {
    const IntSize frame = copy_->pixels().size();
    const Span span = clipped(origin, size, frame);
    for (int y = span.bottom; y < span.top; ++y) {
        const std::uint8_t* row = &known_[std::size_t(y) * std::size_t(frame.width)];
        if (std::find(row + span.left, row + span.right, 0) != row + span.right) {
            return false;
        }
    }
    return true;
}

void GLPixelTransfer::markKnown(IntPoint origin, IntSize size, bool isKnown) {
    const IntSize frame = copy_->pixels().size();
    const Span span = clipped(origin, size, frame);
    for (int y = span.bottom; y < span.top; ++y) {
        std::uint8_t* row = &known_[std::size_t(y) * std::size_t(frame.width)];
        std::fill(row + span.left, row + span.right, std::uint8_t(isKnown));
    }
}

void GLPixelTransfer::convertToScratch(const BGRImage& picture, bool redFirst) {
    scratch_.resize(std::size_t(picture.width) * std::size_t(picture.height) * 4);
    std::uint8_t* to = scratch_.data();
    for (int y = 0; y < picture.height; ++y) {
        to = opaqueRGBARow(picture.row(y), picture.width, redFirst, to);
    }
}

void GLPixelTransfer::drawPixels(IntPoint origin, const BGRImage& picture, bool redFirst) {
    if (!drawable(picture)) {
        return;
    }
    SoftwareFrameBuffer& copy = copyForViewport();
    if (redFirst) {
        copy.drawRGB(origin, picture);
    } else {
        copy.drawBGR(origin, picture);
    }
    markKnown(origin, picture.size());
    convertToScratch(picture, redFirst);
    const IntPoint origins[] = {origin};
    drawScratch(picture.size(), origins, {origin, picture.size()});
}

void GLPixelTransfer::drawBGRDoubled(IntPoint origin, const BGRImage& picture, IntSize shown) {
    shown = {std::min(shown.width, 2 * picture.width), std::min(shown.height, 2 * picture.height)};
    if (!drawable(picture) || shown.width <= 0 || shown.height <= 0) {
        return;
    }
    // Doubling it into the copy as well would cost as much again, so the copy forgets that
    // rectangle and reads there ask GL.
    copyForViewport();
    markKnown(origin, shown, false);
    // Doubled while it becomes four-byte pixels, and drawn unscaled: llvmpipe enlarges by
    // drawing a textured rectangle, which costs more than the doubling.
    const std::size_t rowBytes = std::size_t(shown.width) * 4;
    scratch_.resize(rowBytes * std::size_t(shown.height));
    std::vector<std::uint32_t> half(std::size_t(picture.width));
    for (int r = 0; r < shown.height; ++r) {
        std::uint8_t* to = scratch_.data() + rowBytes * std::size_t(r);
        if (r % 2 == 1) {
            std::memcpy(to, to - rowBytes, rowBytes);
            continue;
        }
        opaqueRGBARow(picture.row(r / 2), picture.width, false,
                      reinterpret_cast<std::uint8_t*>(half.data()));
        for (int c = 0; c < shown.width; ++c, to += 4) {
            std::memcpy(to, &half[std::size_t(c / 2)], 4);
        }
    }
    const IntPoint origins[] = {origin};
    drawScratch(shown, origins, {origin, shown});
}

void GLPixelTransfer::tileBGR(IntSize area, const BGRImage& picture) {
    area = {std::max(area.width, 0), std::max(area.height, 0)};
    if (!drawable(picture) || area.width == 0 || area.height == 0) {
        return;
    }
    copyForViewport().tileBGR(area, picture);
    markKnown({0, 0}, area);
    std::vector<IntPoint> origins;
    for (int y = 0; y < area.height; y += picture.height) {
        for (int x = 0; x < area.width; x += picture.width) {
            origins.push_back({x, y});
        }
    }
    // One upload for all the copies.
    convertToScratch(picture, false);
    drawScratch(picture.size(), origins, {{0, 0}, area});
}

// The four-byte pixels of scratch_, a picture of size, onto the draw framebuffer at each
// origin, nothing outside clip. Copied by
// the GPU from a texture (Mesa's glDrawPixels costs more than ten times as much and makes the
// next glFinish wait), or drawn with glDrawPixels where GL cannot read from such a texture.
// The texture and its framebuffer are made for this one transfer, or kept between transfers in
// one context, grown to the largest picture so far (a new texture costs more than filling it:
// Mesa clears its memory first).
void GLPixelTransfer::drawScratch(IntSize size, std::span<const IntPoint> origins, Rectangle clip) {
    PlainDrawingState drawing;
    ImageTransferState transfer;
    clipWithScissor(clip);
    GLint previousRead = 0;
    GLint previousTexture = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    if (objects_ == GLObjects::PerTransfer || texture_ == 0) {
        glGenTextures(1, &texture_);
        glGenFramebuffers(1, &framebuffer_);
        textureSize_ = {};
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    if (size.width > textureSize_.width || size.height > textureSize_.height) {
        textureSize_ = {std::max(size.width, textureSize_.width),
                        std::max(size.height, textureSize_.height)};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureSize_.width, textureSize_.height, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_,
                               0);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    scratch_.data());
    const bool readable = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (readable) {
        for (IntPoint origin : origins) {
            glBlitFramebuffer(0, 0, size.width, size.height, origin.x, origin.y,
                              origin.x + size.width, origin.y + size.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    if (objects_ == GLObjects::PerTransfer) {
        releaseGLObjects();
    }
    if (!readable) {
        for (IntPoint origin : origins) {
            glWindowPos2i(origin.x, origin.y);
            glDrawPixels(size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
        }
    }
}

void GLPixelTransfer::releaseGLObjects() {
    if (texture_ != 0) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
    }
    texture_ = 0;
    framebuffer_ = 0;
    textureSize_ = {};
}

void GLPixelTransfer::readRGB(IntPoint origin, BGRImage& into) {
    if (into.width <= 0 || into.height <= 0 || into.pixels == nullptr) {
        return;
    }
    SoftwareFrameBuffer& copy = copyForViewport();
    if (known(origin, into.size())) {
        copy.readRGB(origin, into);
        return;
    }
    // GL leaves pixels outside the frame buffer undefined: read only what lies inside the
    // viewport (the client area) and give the rest as black, as the copy does.
    const Span span = clipped(origin, into.size(), copy.pixels().size());
    if (span.left != origin.x || span.bottom != origin.y || span.right != origin.x + into.width ||
        span.top != origin.y + into.height) {
        std::memset(into.pixels, 0, into.byteCount());
    }
    if (span.empty()) {
        return;
    }
    const int width = span.right - span.left;
    const int height = span.top - span.bottom;
    scratch_.resize(std::size_t(width) * std::size_t(height) * 4);
    {
        ImageTransferState transfer;
        glReadPixels(span.left, span.bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                     scratch_.data());
    }
    const std::uint8_t* from = scratch_.data();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* to = into.pixel(span.left - origin.x, span.bottom - origin.y + y);
        for (int x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    // What was read is known from now on.
    copy.drawRGB(origin, into);
    markKnown(origin, into.size());
}

void GLPixelTransfer::drawRGB(IntPoint origin, const BGRImage& picture) {
    drawPixels(origin, picture, true);
}

void GLPixelTransfer::drawBGR(IntPoint origin, const BGRImage& picture) {
    drawPixels(origin, picture, false);
}

void GLPixelTransfer::fillTriangle(const Triangle& triangle, RGBColour colour) {
    // The copy draws it where GL puts it: through the model-view's translation (the window
    // coordinates have no other transformation), less the copy's own starting offset.
    GLfloat modelView[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    Triangle moved = triangle;
    for (TriangleCorner& corner : moved) {
        corner.x += modelView[12] - windowModelViewOffset;
        corner.y += modelView[13] - windowModelViewOffset;
    }
    copyForViewport().fillTriangle(moved, colour);

    PlainDrawingState drawing;
    glColor3f(colour.red, colour.green, colour.blue);
    glBegin(GL_TRIANGLES);
    for (const TriangleCorner& corner : triangle) {
        glVertex2f(corner.x, corner.y);
    }
    glEnd();
}

void GLPixelTransfer::pushTranslation(float x, float y) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
}

void GLPixelTransfer::popTranslation() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
