#include "geometry/face_pictures.h"

#include "face_store/face_rows.h"

#include <cstring>

TiledFace faceOfPicture(const BGRImage& picture) {
    TiledFace face(picture.size(), PixelFormat::bgr8, {});
    const FaceWriter rows(face);
    for (int y = 0; y < rows.height(); ++y) {
        std::memcpy(rows.row(y), picture.row(y), face.rowBytes());
    }
    return face;
}

std::unique_ptr<RawImage> pictureOfFace(const TiledFace& face) {
    auto picture = std::make_unique<RawImage>(face.size());
    const FaceReader rows(face);
    for (int y = 0; y < rows.height(); ++y) {
        std::memcpy(picture->row(y), rows.row(y), face.rowBytes());
    }
    return picture;
}

std::unique_ptr<RawImage> whitePicture(IntSize size) {
    auto picture = std::make_unique<RawImage>(size);
    std::memset(picture->pixels, 255, picture->byteCount());
    return picture;
}
