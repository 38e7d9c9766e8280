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
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPixelZoom(1.0f, 1.0f);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    ~PlainDrawingState() { glPopAttrib(); }
    PlainDrawingState(const PlainDrawingState&) = delete;
    PlainDrawingState& operator=(const PlainDrawingState&) = delete;
};

void drawPixels(IntPoint origin, const BGRImage& picture, GLenum format) {
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels == nullptr) {
        return;
    }
    PlainDrawingState drawing;
    ImageTransferState transfer;
    glWindowPos2i(origin.x, origin.y);
    glDrawPixels(picture.width, picture.height, format, GL_UNSIGNED_BYTE, picture.pixels);
}

} // namespace

void GLPixelTransfer::setUpWindowCoordinates(IntSize clientSize) {
    glViewport(0, 0, clientSize.width, clientSize.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, double(clientSize.width), 0.0, double(clientSize.height), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(windowModelViewOffset, windowModelViewOffset, windowModelViewOffset);
}

void GLPixelTransfer::readRGB(IntPoint origin, BGRImage& into) {
    if (into.width <= 0 || into.height <= 0 || into.pixels == nullptr) {
        return;
    }
    // GL leaves pixels outside the frame buffer undefined: read only what lies inside the
    // viewport (the client area) and give the rest as black.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int left = std::max(origin.x, viewport[0]);
    const int bottom = std::max(origin.y, viewport[1]);
    const int right = std::min(origin.x + into.width, viewport[0] + viewport[2]);
    const int top = std::min(origin.y + into.height, viewport[1] + viewport[3]);
    const bool whole = left == origin.x && bottom == origin.y && right == origin.x + into.width &&
                       top == origin.y + into.height;
    if (!whole) {
        std::memset(into.pixels, 0, into.byteCount());
    }
    if (left >= right || bottom >= top) {
        return;
    }
    ImageTransferState transfer;
    glPixelStorei(GL_PACK_ROW_LENGTH, into.width);
    glPixelStorei(GL_PACK_SKIP_PIXELS, left - origin.x);
    glPixelStorei(GL_PACK_SKIP_ROWS, bottom - origin.y);
    glReadPixels(left, bottom, right - left, top - bottom, GL_RGB, GL_UNSIGNED_BYTE, into.pixels);
}

void GLPixelTransfer::drawRGB(IntPoint origin, const BGRImage& picture) {
    drawPixels(origin, picture, GL_RGB);
}

void GLPixelTransfer::drawBGR(IntPoint origin, const BGRImage& picture) {
    drawPixels(origin, picture, GL_BGR);
}

void GLPixelTransfer::fillTriangle(const Triangle& triangle, RGBColour colour) {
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
