// Recording what was painted on the returned canvas and projecting it onto the faces: the
// paint-back half of PaintedSixImage.
#include "geometry/face_projection.h"
#include "geometry/painted_six_image.h"
#include "image/exposure.h"
#include "image/gl_dib_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr int canvasBytes = PaintedSixImage::canvasBytesPerPixel;

// The order in which the faces receive the paint.
constexpr std::array<CubeFace, cubeFaceCount> projectionOrder = {
    CubeFace::Front, CubeFace::Back, CubeFace::Left, CubeFace::Right, CubeFace::Down, CubeFace::Up};

// The largest piece of a face projected at once: a 1024-pixel face goes whole, as one
// rendering; a 16384-pixel one in pieces that GL and the memory take.
constexpr int largestPiece = 4096;

// The rows of a piece of a face as the paint program sees them: 8-bit faces as they are,
// float faces shown through the canvas's exposure. Paint comes back into it as bytes: a
// float pixel whose shown bytes the paint changed takes the light that shows as the new
// bytes; every other float stays exactly as it was.
class ShownPiece {
public:
    ShownPiece(TiledFace& face, const FacePiece& piece, const Exposure& exposure)
        : face_(face), piece_(piece), exposure_(exposure),
          shown_(std::size_t(piece.size.width) * 3),
          light_(face.format() == PixelFormat::rgbFloat32 ? shown_.size() : 0) {}

    // Row r of the piece, shown: 3 bytes a pixel, blue, green, red.
    const std::uint8_t* row(int r) {
        std::uint8_t* into = light_.empty() ? shown_.data() : bytesOf(light_);
        face_.readRow(piece_.origin.y + r, piece_.origin.x, piece_.size.width, into);
        if (!light_.empty()) {
            showPixels(light_.data(), piece_.size.width, exposure_, shown_.data(), 3);
        }
        return shown_.data();
    }

    // Writes row r of the piece where painted differs from what it shows now; a row without
    // change is not written, so that its tile stays shared with the history and the snapshots.
    void paint(int r, const std::uint8_t* painted) {
        const std::uint8_t* now = row(r);
        const std::size_t rowBytes = shown_.size();
        if (std::memcmp(now, painted, rowBytes) == 0) {
            return;
        }
        if (!light_.empty()) {
            if (!linear_) {
                linear_.emplace(exposure_);
            }
            const ShownToLinear& linear = *linear_;
            for (std::size_t k = 0; k < rowBytes; k += 3) {
                if (std::memcmp(now + k, painted + k, 3) != 0) {
                    light_[k] = linear[painted[k + 2]];
                    light_[k + 1] = linear[painted[k + 1]];
                    light_[k + 2] = linear[painted[k]];
                }
            }
            painted = bytesOf(light_);
        }
        face_.writeRow(piece_.origin.y + r, piece_.origin.x, piece_.size.width, painted);
    }

private:
    static std::uint8_t* bytesOf(std::vector<float>& light) {
        return reinterpret_cast<std::uint8_t*>(light.data());
    }

    TiledFace& face_;
    const FacePiece& piece_;
    const Exposure& exposure_;
    std::vector<std::uint8_t> shown_;
    // The float row last read, for float faces.
    std::vector<float> light_;
    std::optional<ShownToLinear> linear_;
};

// The piece of the face, shown, into the bottom-left corner of the target.
void loadPiece(ShownPiece& shown, const FacePiece& piece, GLDIBImage& target) {
    const std::size_t rowBytes = std::size_t(piece.size.width) * 3;
    for (int r = 0; r < piece.size.height; ++r) {
        std::memcpy(target.row(r), shown.row(r), rowBytes);
    }
}

// The rendered piece back into the face.
void storePiece(const GLDIBImage& target, const FacePiece& piece, ShownPiece& shown) {
    for (int r = 0; r < piece.size.height; ++r) {
        shown.paint(r, target.row(r));
    }
}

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

GLDIBImage* PaintedSixImage::paintTarget() {
    const int side = std::min(largestPiece, GLDIBImage::largestSide());
    if (side <= 0) {
        return nullptr;
    }
    IntSize extent;
    for (CubeFace f : allCubeFaces) {
        extent.width = std::max(extent.width, std::min(side, faceSize(f).width));
        extent.height = std::max(extent.height, std::min(side, faceSize(f).height));
    }
    if (!paintTarget_ || paintTarget_->size() != extent) {
        paintTarget_.reset();
        paintTarget_ = std::make_unique<GLDIBImage>(extent);
        glSetupPending_ = true;
    }
    return paintTarget_.get();
}

void PaintedSixImage::paintBack() {
    if (paintPending() && hasFaces()) {
        // The faces before the paint, for the history: a snapshot, which copies no pixel.
        const Faces before = faces();
        const CanvasRecord canvas{canvasPixels(), canvasSize(), fieldOfView(),
                                  viewRotation(heading(), pitch())};
        FaceProjection projection;
        GLDIBImage* target = paintTarget();
        for (CubeFace f : projectionOrder) {
            if (target == nullptr) {
                break;
            }
            const Quaternion turn = faceRotation(f);
            for (const FacePiece& piece : facePieces(faceSize(f), largestPiece)) {
                if (piece.size.width > target->width || piece.size.height > target->height ||
                    !projection.reaches(turn, canvas, piece)) {
                    continue;
                }
                ShownPiece shown(face(f), piece, renderedExposure_);
                loadPiece(shown, piece, *target);
                if (target->makeCurrent()) {
                    projection.project(*target, piece, turn, canvas, glSetupPending());
                    setGlSetupPending(false);
                    storePiece(*target, piece, shown);
                }
            }
        }
        recordChange("Paint", before);
    }
    setPaintPending(false);
}
