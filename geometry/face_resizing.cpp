#include "geometry/face_resizing.h"

#include "geometry/nominal_resolution.h"
#include "geometry/painted_six_image.h"

#include <memory>

bool resizeFaces(SixImage& document, IntSize newSize) {
    if (newSize.width <= 0 || newSize.height <= 0 || !document.hasFaces()) {
        return false;
    }
    std::array<std::unique_ptr<GLDIBImage>, cubeFaceCount> resized;
    for (CubeFace face : allCubeFaces) {
        const GLDIBImage& old = *document.face(face);
        if (old.size() == newSize) {
            continue;
        }
        auto image = std::make_unique<GLDIBImage>(newSize, &old);
        image->copyRect(old, {0, 0}, old.size(), {0, 0}, newSize);
        resized[faceIndex(face)] = std::move(image);
    }
    for (CubeFace face : allCubeFaces) {
        if (resized[faceIndex(face)] != nullptr) {
            document.replaceFace(face, std::move(resized[faceIndex(face)]));
        }
    }
    return true;
}

bool resizeDocumentFaces(PaintedSixImage& document, IntSize newSize) {
    if (!resizeFaces(document, newSize)) {
        return false;
    }
    document.setGlSetupPending(true);
    document.setFieldOfView(calculateNominalFOV(document, document.canvasSize()));
    return true;
}
