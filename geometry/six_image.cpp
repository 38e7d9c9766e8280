#include "geometry/six_image.h"

#include "geometry/window_view_renderer.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr std::array<std::uint8_t, 3> white = {255, 255, 255};

std::atomic<std::uint64_t> historyLimit = SixImage::defaultHistoryBytes;

FaceHistory::FaceSet setOf(const SixImage::Faces& faces) {
    return {faces.begin(), faces.end()};
}

} // namespace

bool SixImage::sameTiles(const Faces& a, const Faces& b) {
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        if (a[i].size() != b[i].size() || a[i].format() != b[i].format() ||
            a[i].bytesNotSharedWith(b[i]) != 0) {
            return false;
        }
    }
    return true;
}

SixImage::SixImage() = default;

SixImage::SixImage(IntSize sideSize, IntSize capSize, PixelFormat format) {
    const std::array<float, 3> whiteLight = {1.0f, 1.0f, 1.0f};
    const auto fill =
        format == PixelFormat::bgr8
            ? std::span<const std::uint8_t>(white)
            : std::span<const std::uint8_t>(
                  reinterpret_cast<const std::uint8_t*>(whiteLight.data()), sizeof whiteLight);
    for (CubeFace face : {CubeFace::Front, CubeFace::Back, CubeFace::Left, CubeFace::Right}) {
        faces_[faceIndex(face)] = TiledFace(sideSize, format, fill);
    }
    for (CubeFace face : {CubeFace::Up, CubeFace::Down}) {
        faces_[faceIndex(face)] = TiledFace(capSize, format, fill);
    }
}

SixImage::~SixImage() = default;

FaceImages SixImage::faceImages() const {
    FaceImages images;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        images[i] = FaceReader(faces_[i]);
    }
    return images;
}

FaceTargets SixImage::faceTargets() {
    FaceTargets targets;
    for (std::size_t i = 0; i < cubeFaceCount; ++i) {
        targets[i] = FaceWriter(faces_[i]);
    }
    return targets;
}

bool SixImage::replaceFaces(Faces faces) {
    const auto present =
        std::count_if(faces.begin(), faces.end(), [](const auto& face) { return !face.empty(); });
    if (present != 0 && (present != std::ptrdiff_t(cubeFaceCount) || !facesFormat(faces))) {
        return false;
    }
    faces_.swap(faces);
    return true;
}

bool SixImage::replaceFace(CubeFace face, TiledFace newFace) {
    if (!hasFaces() || newFace.empty() || newFace.format() != format()) {
        return false;
    }
    faces_[faceIndex(face)] = std::move(newFace);
    return true;
}

void SixImage::setModified(bool modified) {
    modified_ = modified;
    if (!modified) {
        history_.markSaved();
    }
}

void SixImage::recordChange(std::string name, const Faces& before) {
    if (sameTiles(before, faces_)) {
        return;
    }
    const FaceHistory::FaceSet now = setOf(faces_);
    history_.setMemoryLimit(historyMemoryLimit(), now);
    history_.record(std::move(name), setOf(before), now);
}

bool SixImage::undo() {
    return takeStep(false);
}

bool SixImage::redo() {
    return takeStep(true);
}

bool SixImage::takeStep(bool forward) {
    std::optional<FaceHistory::FaceSet> faces =
        forward ? history_.redo(setOf(faces_)) : history_.undo(setOf(faces_));
    if (!faces || faces->size() != cubeFaceCount) {
        return false;
    }
    std::move(faces->begin(), faces->end(), faces_.begin());
    modified_ = !history_.atSaved();
    return true;
}

void SixImage::setHistoryMemoryLimit(std::uint64_t bytes) {
    historyLimit = bytes;
}

std::uint64_t SixImage::historyMemoryLimit() {
    return historyLimit;
}

bool SixImage::renderWindowView(float heading, float pitch, FieldOfView fov, RawImage& target,
                                const Exposure& exposure) const {
    return ::renderWindowView(faceImages(), heading, pitch, fov, target, exposure);
}

bool SixImage::setFileName(std::string_view fileName) {
    if (fileName.size() > maxFileNameLength || fileName.find('\0') != std::string_view::npos) {
        return false;
    }
    fileName_ = fileName;
    return true;
}
