#include "geometry/face_projection.h"

#include "base/angles.h"
#include "image/gl_dib_image.h"
#include "link/tile_iterator.h"
#include "platform/message_sink.h"
#include "platform/runtime_debugging.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

bool brightnessCorrectionOn = false;

constexpr int texelBytes = 4;
// The paint-back walks the canvas in the link's tiles.
static_assert(FaceProjection::tileSide == tileSide);

constexpr int textureRowBytes = FaceProjection::textureSide * texelBytes;

// The state every face context needs before it projects: back faces culled, textures
// replacing the colour, and only texels whose mark exceeds 0.1 drawn.
void setUpPaintBackState() {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glDisable(GL_DITHER);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    auto startsWith = [](GLenum name, std::string_view prefix) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        return text != nullptr && std::string_view(text).starts_with(prefix);
    };
    if (startsWith(GL_VENDOR, "Microsoft") && startsWith(GL_VERSION, "1.1.0")) {
        brightnessCorrectionOn = true;
    }
}

// The texture the tiles are uploaded into, for one projection: filtered linearly and, since
// the margin is inside the texture, clamped to its edge so no border colour is ever reached.
class TileTexture {
public:
    TileTexture() {
        glGenTextures(1, &name_);
        glBindTexture(GL_TEXTURE_2D, name_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    ~TileTexture() {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name_);
    }
    TileTexture(const TileTexture&) = delete;
    TileTexture& operator=(const TileTexture&) = delete;

private:
    GLuint name_ = 0;
};

void rotateBy(const Quaternion& q) {
    const AxisAngle a = toAxisAngle(q);
    glRotatef(a.angle * radiansToDegrees, a.axis.x, a.axis.y, a.axis.z);
}

// Whether any canvas pixel of the tile or its margin is marked: a tile without a mark
// passes no fragment through the alpha test and need not be drawn.
bool anyMarked(const CanvasRecord& canvas, int x0, int y0, int x1, int y1) {
    const int w = canvas.size.width;
    const int left = std::max(x0 - 1, 0), right = std::min(x1 + 1, w);
    const int top = std::max(y0 - 1, 0), bottom = std::min(y1 + 1, canvas.size.height);
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* p = canvas.pixels + (std::ptrdiff_t(y) * w + left) * texelBytes + 3;
        for (int x = left; x < right; ++x, p += texelBytes) {
            if (*p != 0) {
                return true;
            }
        }
    }
    return false;
}

// The part of the face's 90° frustum a piece covers, as slopes x/−z and y/−z at its edges:
// −1 and 1 at the face's own edges, exactly.
struct FrustumWindow {
    float left, right, bottom, top;
};

FrustumWindow windowOf(const FacePiece& piece) {
    auto slope = [](int at, int side) {
        return at == 0 ? -1.0f : at == side ? 1.0f : float(-1.0 + 2.0 * at / side);
    };
    const IntSize face = piece.faceSize;
    return {slope(piece.origin.x, face.width), slope(piece.origin.x + piece.size.width, face.width),
            slope(piece.origin.y, face.height),
            slope(piece.origin.y + piece.size.height, face.height)};
}

// Whether the four corners of a quadrilateral, in the face's eye space, all lie outside one
// plane of the window's frustum (or behind its near plane): then it covers no pixel there.
bool outsideFrustum(const std::array<Vec3, 4>& corners, const FrustumWindow& window) {
    auto allOutside = [&](auto outside) {
        return std::all_of(corners.begin(), corners.end(), outside);
    };
    return allOutside([&](Vec3 e) { return e.x > window.right * -e.z; }) ||
           allOutside([&](Vec3 e) { return e.x < window.left * -e.z; }) ||
           allOutside([&](Vec3 e) { return e.y > window.top * -e.z; }) ||
           allOutside([&](Vec3 e) { return e.y < window.bottom * -e.z; }) ||
           allOutside([](Vec3 e) { return e.z > -0.2f; });
}

// A canvas tile as a quadrilateral on the canvas plane z = −0.5 of the sent view's camera.
struct TileQuad {
    int x0, y0, x1, y1;
    float xl, yb, dx, dy;
};

// Calls draw with every tile of the canvas that holds paint and that the window of the face
// can see.
template <typename Draw>
void forEachTileInView(const Quaternion& faceTurn, const CanvasRecord& canvas,
                       const FrustumWindow& window, Draw&& draw) {
    const float tx = std::tan(canvas.fov.horizontal / 2);
    const float ty = std::tan(canvas.fov.vertical / 2);
    const int w = canvas.size.width, h = canvas.size.height;
    // Canvas camera space to the face's eye space, as the modelview matrix turns it.
    const Quaternion toFace = multiply(faceTurn, canvas.view);
    TileRect tile;
    firstTile(canvas.size, tile);
    if (canvas.pixels == nullptr || tileWidth(tile) <= 0 || tileHeight(tile) <= 0) {
        return;
    }
    do {
        const int x0 = tile.left, y0 = tile.top, x1 = tile.right, y1 = tile.bottom;
        // The tile's own area of the canvas plane.
        const float xl = (float(x0) / float(w) - 0.5f) * tx;
        const float yb = (0.5f - float(y1) / float(h)) * ty;
        const float dx = float(x1 - x0) * tx / float(w);
        const float dy = float(y1 - y0) * ty / float(h);
        const std::array<Vec3, 4> corners = {
            rotate(toFace, {xl, yb, -0.5f}), rotate(toFace, {xl + dx, yb, -0.5f}),
            rotate(toFace, {xl + dx, yb + dy, -0.5f}), rotate(toFace, {xl, yb + dy, -0.5f})};
        // Tiles this face cannot see, or that hold no paint, would draw nothing.
        if (outsideFrustum(corners, window) || !anyMarked(canvas, x0, y0, x1, y1)) {
            continue;
        }
        if (!draw(TileQuad{x0, y0, x1, y1, xl, yb, dx, dy})) {
            return;
        }
    } while (nextTile(canvas.size, tile));
}

void reportGLErrors() {
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        const auto* text = reinterpret_cast<const char*>(gluErrorString(error));
        showMessage({.text = text != nullptr ? text : "unknown GL error",
                     .caption = "GL Error",
                     .icon = MessageIcon::Warning});
    }
}

} // namespace

bool brightnessCorrection() {
    return brightnessCorrectionOn;
}

void brightenPaintedTexels(std::vector<std::uint8_t>& texels) {
    for (std::size_t i = 0; i < texels.size(); i += texelBytes) {
        if (texels[i + 3] == 0) {
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            if (texels[i + k] < 255) {
                ++texels[i + k];
            }
        }
    }
}

Quaternion faceRotation(CubeFace face) {
    // Front, Back, Left, Right, Up, Down: each face's turn about y (sides) or x (caps).
    struct Turn {
        Vec3 axis;
        float degrees;
    };
    static constexpr Turn turns[6] = {{{0, 1, 0}, 0.0f},  {{0, 1, 0}, 180.0f}, {{0, 1, 0}, -90.0f},
                                      {{0, 1, 0}, 90.0f}, {{1, 0, 0}, -90.0f}, {{1, 0, 0}, 90.0f}};
    const Turn& turn = turns[faceIndex(face)];
    return fromAxisAngle(turn.axis, turn.degrees * degreesToRadians);
}

FaceProjection::FaceProjection() : texels_(std::size_t(textureRowBytes) * textureSide, 0) {}

const std::vector<std::uint8_t>& FaceProjection::fillTileTexture(const CanvasRecord& canvas, int x0,
                                                                 int y0, int x1, int y1) {
    const int w = canvas.size.width, h = canvas.size.height;
    const int columns = x1 - x0 + 2, rows = y1 - y0 + 2;
    for (int r = 0; r < rows; ++r) {
        const int y = std::clamp(y0 - 1 + r, 0, h - 1);
        const std::uint8_t* canvasRow = canvas.pixels + std::ptrdiff_t(y) * w * texelBytes;
        std::uint8_t* texelRow = texels_.data() + std::ptrdiff_t(r) * textureRowBytes;
        // The interior is one block copy; only the two margin columns are clamped.
        std::memcpy(texelRow + texelBytes, canvasRow + std::ptrdiff_t(x0) * texelBytes,
                    std::size_t(columns - 2) * texelBytes);
        const int left = std::max(x0 - 1, 0), right = std::min(x1, w - 1);
        std::memcpy(texelRow, canvasRow + std::ptrdiff_t(left) * texelBytes, texelBytes);
        std::memcpy(texelRow + std::ptrdiff_t(columns - 1) * texelBytes,
                    canvasRow + std::ptrdiff_t(right) * texelBytes, texelBytes);
    }
    return texels_;
}

bool FaceProjection::reaches(const Quaternion& faceTurn, const CanvasRecord& canvas,
                             const FacePiece& piece) const {
    bool reached = false;
    forEachTileInView(faceTurn, canvas, windowOf(piece), [&reached](const TileQuad&) {
        reached = true;
        return false;
    });
    return reached;
}

void FaceProjection::project(GLDIBImage& target, const FacePiece& piece, const Quaternion& faceTurn,
                             const CanvasRecord& canvas, bool setupState) {
    if (setupState) {
        setUpPaintBackState();
    }
    const FrustumWindow window = windowOf(piece);
    glViewport(0, 0, piece.size.width, piece.size.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(0.2 * window.left, 0.2 * window.right, 0.2 * window.bottom, 0.2 * window.top, 0.2,
              2000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    rotateBy(faceTurn);
    rotateBy(canvas.view);

    constexpr float side = float(textureSide);
    const TileTexture texture;
    forEachTileInView(faceTurn, canvas, window, [&](const TileQuad& q) {
        fillTileTexture(canvas, q.x0, q.y0, q.x1, q.y1);
        if (brightnessCorrectionOn) {
            brightenPaintedTexels(texels_);
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureSide, textureSide, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texels_.data());

        // Texture coordinates address the interior texels, inside the one-texel margin.
        const float s0 = 1.0f / side, s1 = float(1 + q.x1 - q.x0) / side;
        const float t0 = 1.0f / side, t1 = float(1 + q.y1 - q.y0) / side;
        glBegin(GL_QUADS);
        glTexCoord2f(s0, t1);
        glVertex3f(q.xl, q.yb, -0.5f);
        glTexCoord2f(s1, t1);
        glVertex3f(q.xl + q.dx, q.yb, -0.5f);
        glTexCoord2f(s1, t0);
        glVertex3f(q.xl + q.dx, q.yb + q.dy, -0.5f);
        glTexCoord2f(s0, t0);
        glVertex3f(q.xl, q.yb + q.dy, -0.5f);
        glEnd();
        return true;
    });

    target.finish();
    if (runtimeDebugging()) {
        reportGLErrors();
    }
}

std::vector<FacePiece> facePieces(IntSize faceSize, int side) {
    std::vector<FacePiece> pieces;
    for (int y = 0; y < faceSize.height; y += side) {
        for (int x = 0; x < faceSize.width; x += side) {
            pieces.push_back(
                {faceSize,
                 {x, y},
                 {std::min(side, faceSize.width - x), std::min(side, faceSize.height - y)}});
        }
    }
    return pieces;
}
