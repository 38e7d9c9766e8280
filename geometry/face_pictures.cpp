#include "geometry/face_pictures.h"

#include "face_store/face_rows.h"
#include "image/exposure.h"

#include <cstring>

namespace {

// Copies the rows of from into to, whole rows of the face's format.
template <typename From, typename To>
void copyRows(const From& from, To&& to, int height, std::size_t rowBytes) {
    for (int y = 0; y < height; ++y) {
        std::memcpy(to.row(y), from.row(y), rowBytes);
    }
}

} // namespace

TiledFace faceOfPicture(const BGRImage& picture) {
    TiledFace face(picture.size(), PixelFormat::bgr8, {});
    copyRows(picture, FaceWriter(face), face.size().height, face.rowBytes());
    return face;
}

std::unique_ptr<RawImage> pictureOfFace(const TiledFace& face) {
    auto picture = std::make_unique<RawImage>(face.size());
    const FaceReader rows(face);
    if (face.format() == PixelFormat::bgr8) {
        copyRows(rows, *picture, face.size().height, face.rowBytes());
        return picture;
    }
    for (int y = 0; y < rows.height(); ++y) {
        showPixels(reinterpret_cast<const float*>(rows.row(y)), rows.width(), Exposure{},
                   picture->row(y), 3);
    }
    return picture;
}

TiledFace faceOfFloatPicture(const FloatImage& picture) {
    TiledFace face(picture.size(), PixelFormat::rgbFloat32, {});
    copyRows(picture, FaceWriter(face), face.size().height, face.rowBytes());
    return face;
}

FloatImage floatPictureOfFace(const TiledFace& face) {
    if (face.format() != PixelFormat::rgbFloat32) {
        return {};
    }
    FloatImage picture(face.size());
    copyRows(FaceReader(face), picture, face.size().height, face.rowBytes());
    return picture;
}

std::unique_ptr<RawImage> whitePicture(IntSize size) {
    auto picture = std::make_unique<RawImage>(size);
    std::memset(picture->pixels, 255, picture->byteCount());
    return picture;
}
