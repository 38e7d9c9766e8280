#include "documents/convention_pictures.h"

#include <algorithm>

int gridFaceSide(const CubeConvention& convention, IntSize pictureSize) {
    if (!convention.isGrid() || pictureSize.width <= 0 || pictureSize.height <= 0 ||
        pictureSize.width % convention.columns != 0 || pictureSize.height % convention.rows != 0) {
        return 0;
    }
    const int side = pictureSize.width / convention.columns;
    return pictureSize.height / convention.rows == side ? side : 0;
}

IntSize gridSizeFor(const CubeConvention& convention, int side) {
    return {convention.columns * side, convention.rows * side};
}

IntPoint gridCellOrigin(const CubeConvention& convention, const FacePlacement& placement,
                        int side) {
    // Cells count their rows from the top; the picture's rows from the bottom.
    return {placement.column * side, (convention.rows - 1 - placement.row) * side};
}

namespace {

template <typename Picture>
void cutGrid(const CubeConvention& convention, const Picture& picture, int side,
             const std::array<Picture*, cubeFaceCount>& faces) {
    for (const FacePlacement& placement : convention.placements) {
        restoreFace(placement, side, picture, gridCellOrigin(convention, placement, side),
                    *faces[faceIndex(placement.face)], {0, 0});
    }
}

template <typename Picture>
void joinGrid(const CubeConvention& convention,
              const std::array<const Picture*, cubeFaceCount>& faces, Picture& picture, int side) {
    for (const FacePlacement& placement : convention.placements) {
        storeFace(placement, side, *faces[faceIndex(placement.face)], {0, 0}, picture,
                  gridCellOrigin(convention, placement, side));
    }
}

} // namespace

void facesFromGrid(const CubeConvention& convention, const BGRImage& picture, int side,
                   const std::array<BGRImage*, cubeFaceCount>& faces) {
    cutGrid(convention, picture, side, faces);
}

void gridFromFaces(const CubeConvention& convention, const FacePictures& faces, BGRImage& picture) {
    joinGrid(convention, faces, picture, picture.width / convention.columns);
}

void facesFromGrid(const CubeConvention& convention, const FloatImage& picture, int side,
                   const std::array<FloatImage*, cubeFaceCount>& faces) {
    cutGrid(convention, picture, side, faces);
}

void gridFromFaces(const CubeConvention& convention, const FloatFacePictures& faces,
                   FloatImage& picture) {
    joinGrid(convention, faces, picture, picture.width() / convention.columns);
}

int commonSquareSide(const FaceSizes& sizes) {
    int side = 0;
    for (const IntSize size : sizes) {
        side = std::max({side, size.width, size.height});
    }
    return side;
}

const BGRImage& squareFace(const BGRImage& face, int side, std::unique_ptr<RawImage>& keep) {
    if (face.width == side && face.height == side) {
        return face;
    }
    keep = std::make_unique<RawImage>(IntSize{side, side});
    keep->copyRect(face, {0, 0}, face.size(), {0, 0}, keep->size());
    return *keep;
}

FloatImage squareFloatFace(const FloatImage& face, int side) {
    FloatImage square({side, side});
    const int w = face.width(), h = face.height();
    for (int y = 0; y < side; ++y) {
        const int sourceRow = int((std::int64_t(y) * h) / side);
        for (int x = 0; x < side; ++x) {
            const float* from = face.pixel(int((std::int64_t(x) * w) / side), sourceRow);
            std::copy(from, from + FloatImage::channels, square.pixel(x, y));
        }
    }
    return square;
}
