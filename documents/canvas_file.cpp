#include "documents/canvas_file.h"

#include "base/io_exception.h"
#include "codecs/bmp_codec.h"
#include "geometry/painted_six_image.h"
#include "image/bgr_image.h"
#include "image_loading/image_loaders.h"
#include "link/canvas_mark.h"

#include <memory>
#include <vector>

namespace {

constexpr int canvasBytes = PaintedSixImage::canvasBytesPerPixel;

} // namespace

void loadCanvasFile(PaintedSixImage& document, const std::string& fileName) {
    std::unique_ptr<RawImage> picture;
    try {
        picture = loadRawImage(fileName);
    } catch (const ioException&) {
        // A canvas the paint program never saved, or cannot be read: nothing to paint back.
        return;
    }
    const IntSize size = picture->size();
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    if (document.canvasPixels() == nullptr || document.canvasSize() != size) {
        document.renderSentView(size);
    }
    if (document.canvasPixels() == nullptr || document.canvasSize() != size) {
        return;
    }
    // The watermarked corners are no paint; they drop out before anything is compared.
    document.excludeCorners();
    // The file's rows run bottom up, blue first; the canvas's top down, red first.
    std::vector<std::uint8_t> row(std::size_t(size.width) * 3);
    for (int y = 0; y < size.height; ++y) {
        const std::uint8_t* from = picture->row(size.height - 1 - y);
        for (std::size_t x = 0; x < std::size_t(size.width); ++x) {
            row[3 * x] = from[3 * x + 2];
            row[3 * x + 1] = from[3 * x + 1];
            row[3 * x + 2] = from[3 * x];
        }
        document.recordPaintedTile({0, y}, {size.width, 1}, size, 3, row.data());
    }
    picture.reset();
    document.paintBack();
}

void writeCanvasFile(const PaintedSixImage& document, const std::string& fileName) {
    const IntSize size = document.canvasSize();
    const int stride = BGRImage::strideFor(size.width);
    std::vector<std::uint8_t> buffer(std::size_t(stride) * std::size_t(size.height));
    const std::uint8_t* pixels = document.canvasPixels();
    for (int r = 0; r < size.height && pixels != nullptr; ++r) {
        const std::uint8_t* from =
            pixels + std::ptrdiff_t(size.height - 1 - r) * size.width * canvasBytes;
        std::uint8_t* to = buffer.data() + std::ptrdiff_t(r) * stride;
        for (int x = 0; x < size.width; ++x, from += canvasBytes, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    const PixelRows rows{.data = buffer.data(),
                         .width = size.width,
                         .height = size.height,
                         .rowStride = std::size_t(stride),
                         .order = ByteOrder::BlueGreenRed};
    if (rows.valid()) {
        stampCanvasMark(rows, canvasMark(document.heading(), document.pitch()));
    }
    writeBmpFile(fileName, size, stride, 3, buffer.data());
}
