// Recording what was painted on the returned canvas and projecting it onto the faces: the
// paint-back half of PaintedSixImage.
#include "geometry/face_projection.h"
#include "geometry/painted_six_image.h"

#include <algorithm>
#include <array>

namespace {

constexpr int canvasBytes = PaintedSixImage::canvasBytesPerPixel;

// The order in which the faces receive the paint.
constexpr std::array<CubeFace, cubeFaceCount> projectionOrder = {
    CubeFace::Front, CubeFace::Back, CubeFace::Left, CubeFace::Right, CubeFace::Down, CubeFace::Up};

} // namespace

void PaintedSixImage::recordPixel(std::uint8_t* canvasPixel, std::uint8_t red, std::uint8_t green,
                                  std::uint8_t blue) {
    if (canvasPixel[0] == red && canvasPixel[1] == green && canvasPixel[2] == blue) {
        canvasPixel[3] = 0;
        return;
    }
    canvasPixel[0] = red;
    canvasPixel[1] = green;
    canvasPixel[2] = blue;
    canvasPixel[3] = 255;
    setPaintPending(true);
    setModified(true);
}

void PaintedSixImage::ensureCanvasOfSize(IntSize size) {
    if (canvasPixels() == nullptr || canvasSize() != size) {
        renderSentView(size);
    }
}

void PaintedSixImage::recordPaintedTile(IntPoint origin, IntSize tileSize, IntSize canvas,
                                        int bytesPerPixel, const std::uint8_t* source) {
    ensureCanvasOfSize(canvas);
    if (canvasPixels() == nullptr || canvasSize() != canvas || bytesPerPixel < 3) {
        return;
    }
    // A tile reaching outside the canvas is recorded only where it overlaps it.
    const int columns = std::min(tileSize.width, canvas.width - origin.x);
    const int rows = std::min(tileSize.height, canvas.height - origin.y);
    if (origin.x < 0 || origin.y < 0 || columns <= 0 || rows <= 0) {
        return;
    }
    std::uint8_t* pixels = canvasPixels();
    for (int i = 0; i < rows; ++i) {
        const std::uint8_t* from = source + std::ptrdiff_t(i) * tileSize.width * bytesPerPixel;
        std::uint8_t* to =
            pixels + (std::ptrdiff_t(origin.y + i) * canvas.width + origin.x) * canvasBytes;
        for (int j = 0; j < columns; ++j, from += bytesPerPixel, to += canvasBytes) {
            if (!excluded(origin.x + j, origin.y + i)) {
                recordPixel(to, from[0], from[1], from[2]);
            }
        }
    }
}

bool PaintedSixImage::excluded(int x, int y) const {
    const int w = canvasSize().width, h = canvasSize().height;
    return (topRowExcluded_ && y == 0) ||
           (cornersExcluded_ && (x == 0 || x == w - 1) && (y == 0 || y == h - 1));
}

void PaintedSixImage::excludeTopRow() {
    std::uint8_t* pixels = canvasPixels();
    if (pixels == nullptr) {
        return;
    }
    topRowExcluded_ = true;
    for (int x = 0; x < canvasSize().width; ++x) {
        pixels[std::ptrdiff_t(x) * canvasBytes + 3] = 0;
    }
}

void PaintedSixImage::excludeCorners() {
    std::uint8_t* pixels = canvasPixels();
    if (pixels == nullptr) {
        return;
    }
    cornersExcluded_ = true;
    const int w = canvasSize().width, h = canvasSize().height;
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
        pixels[(std::ptrdiff_t(y) * w + x) * canvasBytes + 3] = 0;
    }
}

void PaintedSixImage::paintBack() {
    if (paintPending() && hasFaces()) {
        const CanvasRecord canvas{canvasPixels(), canvasSize(), fieldOfView(),
                                  viewRotation(heading(), pitch())};
        FaceProjection projection;
        for (CubeFace f : projectionOrder) {
            GLDIBImage& image = *face(f);
            if (image.makeCurrent()) {
                projection.project(image, faceRotation(f), canvas, glSetupPending());
            }
        }
        setGlSetupPending(false);
    }
    setPaintPending(false);
}
