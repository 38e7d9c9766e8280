#include "geometry/face_resizing.h"

#include "face_store/face_rows.h"
#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"

#include <cstring>

TiledFace resizedFace(const TiledFace& old, IntSize newSize) {
    if (old.empty() || newSize.width <= 0 || newSize.height <= 0) {
        return {};
    }
    TiledFace resized(newSize, old.format(), {});
    const FaceReader from(old);
    const FaceWriter to(resized);
    const std::int64_t ow = old.size().width, oh = old.size().height;
    const int pixelBytes = bytesPerPixel(old.format());
    std::vector<std::ptrdiff_t> columns(std::size_t(newSize.width));
    for (int j = 0; j < newSize.width; ++j) {
        columns[std::size_t(j)] =
            std::ptrdiff_t((std::int64_t(j) * ow) / newSize.width) * pixelBytes;
    }
    for (int i = 0; i < newSize.height; ++i) {
        const std::uint8_t* source = from.row(int((std::int64_t(i) * oh) / newSize.height));
        std::uint8_t* target = to.row(i);
        if (ow == newSize.width) {
            std::memcpy(target, source, std::size_t(newSize.width) * std::size_t(pixelBytes));
            continue;
        }
        for (int j = 0; j < newSize.width; ++j, target += pixelBytes) {
            std::memcpy(target, source + columns[std::size_t(j)], std::size_t(pixelBytes));
        }
    }
    return resized;
}

bool resizeFaces(SixImage& document, IntSize newSize) {
    if (newSize.width <= 0 || newSize.height <= 0 || !document.hasFaces()) {
        return false;
    }
    SixImage::Faces resized = document.faces();
    for (CubeFace face : allCubeFaces) {
        if (document.faceSize(face) != newSize) {
            resized[faceIndex(face)] = resizedFace(document.face(face), newSize);
        }
    }
    return document.replaceFaces(std::move(resized));
}

bool resizeDocumentFaces(PaintedSixImage& document, IntSize newSize) {
    const SixImage::Faces before = document.faces();
    if (!resizeFaces(document, newSize)) {
        return false;
    }
    document.recordChange("Resize Panorama", before);
    document.setGlSetupPending(true);
    document.setFieldOfView(calculateNominalFOV(document, document.canvasSize()));
    return true;
}
