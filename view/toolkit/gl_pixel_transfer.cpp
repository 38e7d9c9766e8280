#include "view/toolkit/gl_pixel_transfer.h"

#include "image/image_transfer_state.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Pixels and triangles reach the frame buffer unchanged: no blending, tests, texturing,
// lighting, fog, logic operation or dithering, filled polygons of both windings. The
// caller's settings and its raster position and colour come back at the end of the scope.
class PlainDrawingState {
public:
    PlainDrawingState() {
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT |
                     GL_PIXEL_MODE_BIT);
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

// Four-byte pixels, red first, of a rectangle onto the draw framebuffer at origin: copied by
// the GPU from a texture made for this one transfer (Mesa's glDrawPixels costs more than ten
// times as much and makes the next glFinish wait), or drawn with glDrawPixels where GL cannot
// read from such a texture. Nothing of it outlives the call, so it serves any context.
void drawRGBA(IntPoint origin, IntSize size, const std::uint8_t* pixels) {
    PlainDrawingState drawing;
    ImageTransferState transfer;
    GLint previousRead = 0;
    GLint previousTexture = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glGenFramebuffers(1, &framebuffer);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool readable = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (readable) {
        glBlitFramebuffer(0, 0, size.width, size.height, origin.x, origin.y, origin.x + size.width,
                          origin.y + size.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    if (!readable) {
        glWindowPos2i(origin.x, origin.y);
        glDrawPixels(size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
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

} // namespace

GLPixelTransfer::GLPixelTransfer() = default;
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

void GLPixelTransfer::markKnown(IntPoint origin, IntSize size) {
    const IntSize frame = copy_->pixels().size();
    const Span span = clipped(origin, size, frame);
    for (int y = span.bottom; y < span.top; ++y) {
        std::uint8_t* row = &known_[std::size_t(y) * std::size_t(frame.width)];
        std::fill(row + span.left, row + span.right, std::uint8_t(1));
    }
}

void GLPixelTransfer::drawPixels(IntPoint origin, const BGRImage& picture, bool redFirst) {
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels == nullptr) {
        return;
    }
    SoftwareFrameBuffer& copy = copyForViewport();
    if (redFirst) {
        copy.drawRGB(origin, picture);
    } else {
        copy.drawBGR(origin, picture);
    }
    markKnown(origin, picture.size());

    scratch_.resize(std::size_t(picture.width) * std::size_t(picture.height) * 4);
    std::uint8_t* to = scratch_.data();
    const int red = redFirst ? 0 : 2;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* from = picture.row(y);
        for (int x = 0; x < picture.width; ++x, from += 3, to += 4) {
            to[0] = from[red];
            to[1] = from[1];
            to[2] = from[2 - red];
            to[3] = 255;
        }
    }
    drawRGBA(origin, picture.size(), scratch_.data());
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
