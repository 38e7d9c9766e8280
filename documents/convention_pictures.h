// The pictures of a convention record and the cube's faces, both ways: a grid picture cut
// into its square faces and put together from them, and the common square side the faces
// are written at.
#pragma once

#include "base/int_size.h"
#include "documents/cube_convention.h"
#include "geometry/face_images.h"
#include "image/float_image.h"
#include "image/raw_image.h"

#include <memory>

// The side of the square faces of a grid picture of that size, or 0 when the picture is not
// a whole grid of columns × rows square faces.
int gridFaceSide(const CubeConvention& convention, IntSize pictureSize);

// The size of the grid picture of faces of that side.
IntSize gridSizeFor(const CubeConvention& convention, int side);

// The lower-left pixel of a face's cell in a grid picture of faces of that side.
IntPoint gridCellOrigin(const CubeConvention& convention, const FacePlacement& placement, int side);

// Fills the six faces (side × side each, indexed by CubeFace) from the grid picture.
void facesFromGrid(const CubeConvention& convention, const BGRImage& picture, int side,
                   const std::array<BGRImage*, cubeFaceCount>& faces);

// The pictures of the six faces, indexed by CubeFace.
using FacePictures = std::array<const BGRImage*, cubeFaceCount>;

// Fills the grid picture from six faces of one square side; empty cells are left as they are.
void gridFromFaces(const CubeConvention& convention, const FacePictures& faces, BGRImage& picture);

// The square side a convention writes faces of these sizes at: the largest side of any, so
// that no face loses pixels.
int commonSquareSide(const FaceSizes& sizes);

// The face as a square of that side: the face itself when it is one, else a copy stretched
// to it (held in keep).
const BGRImage& squareFace(const BGRImage& face, int side, std::unique_ptr<RawImage>& keep);

// The same for float pictures: the grid cut into faces and put together, and a float face
// stretched to a square of that side (each pixel the nearest, as copyRect takes it).
void facesFromGrid(const CubeConvention& convention, const FloatImage& picture, int side,
                   const std::array<FloatImage*, cubeFaceCount>& faces);
using FloatFacePictures = std::array<const FloatImage*, cubeFaceCount>;
void gridFromFaces(const CubeConvention& convention, const FloatFacePictures& faces,
                   FloatImage& picture);
FloatImage squareFloatFace(const FloatImage& face, int side);
