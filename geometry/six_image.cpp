#include "geometry/six_image.h"

#include "geometry/window_view_renderer.h"

#include <algorithm>

SixImage::SixImage() = default;

SixImage::SixImage(IntSize sideSize, IntSize capSize) {
    faces_[0] = std::make_unique<GLDIBImage>(sideSize);
    const GLDIBImage* front = faces_[0].get();
    for (CubeFace face : {CubeFace::Back, CubeFace::Left, CubeFace::Right}) {
        faces_[faceIndex(face)] = std::make_unique<GLDIBImage>(sideSize, front);
    }
    for (CubeFace face : {CubeFace::Up, CubeFace::Down}) {
        faces_[faceIndex(face)] = std::make_unique<GLDIBImage>(capSize, front);
    }
}

SixImage::~SixImage() = default;

FaceImages SixImage::faceImages() const {
    FaceImages images{};
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        images[i] = faces_[i].get();
    }
    return images;
}

IntSize SixImage::faceSize(CubeFace face) const {
    const GLDIBImage* image = faces_[faceIndex(face)].get();
    return image != nullptr ? image->size() : IntSize{};
}

bool SixImage::replaceFaces(Faces faces) {
    const auto present =
        std::count_if(faces.begin(), faces.end(), [](const auto& face) { return face != nullptr; });
    if (present != 0 && present != std::ptrdiff_t(cubeFaceCount)) {
        return false;
    }
    faces_.swap(faces);
    return true;
}

bool SixImage::replaceFace(CubeFace face, std::unique_ptr<GLDIBImage> newFace) {
    if (!hasFaces() || newFace == nullptr) {
        return false;
    }
    faces_[faceIndex(face)] = std::move(newFace);
    return true;
}

bool SixImage::renderWindowView(float heading, float pitch, FieldOfView fov,
                                RawImage& target) const {
    return ::renderWindowView(faceImages(), heading, pitch, fov, target);
}

bool SixImage::setFileName(std::string_view fileName) {
    if (fileName.size() > maxFileNameLength || fileName.find('\0') != std::string_view::npos) {
        return false;
    }
    fileName_ = fileName;
    return true;
}
