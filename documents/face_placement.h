// How a convention stores one cube face in its picture: mirrored left to right or not, then
// turned by whole quarter turns, as seen with the picture's bottom row at the bottom.
// Copying through a placement is one pass over the pixels, a row copy where rows stay rows.
#pragma once

#include "base/int_point.h"
#include "geometry/cube_face.h"
#include "image/bgr_image.h"
#include "image/float_image.h"

struct FacePlacement {
    CubeFace face = CubeFace::Front; // the cube face the file or cell holds
    int quarterTurns = 0;            // clockwise quarter turns of the stored picture, 0 to 3
    bool mirrored = false;           // mirrored left to right before turning
    // For a picture of several faces, the cell: column from the left, row from the top.
    int column = 0;
    int row = 0;
};

// The pixel of the stored square picture of that side that holds the face pixel (x, y);
// rows count from the bottom, as in every image.
IntPoint storedPixelOf(const FacePlacement& placement, int side, IntPoint facePixel);

// The face pixel a pixel of the stored picture holds: the inverse of storedPixelOf.
IntPoint facePixelOf(const FacePlacement& placement, int side, IntPoint storedPixel);

// Copies the face (side × side at faceOrigin of face) into the stored picture's square at
// storedOrigin, placed as the placement says.
void storeFace(const FacePlacement& placement, int side, const BGRImage& face, IntPoint faceOrigin,
               BGRImage& stored, IntPoint storedOrigin);

// Copies the stored square at storedOrigin back into the face at faceOrigin.
void restoreFace(const FacePlacement& placement, int side, const BGRImage& stored,
                 IntPoint storedOrigin, BGRImage& face, IntPoint faceOrigin);

// The same for float pictures.
void storeFace(const FacePlacement& placement, int side, const FloatImage& face,
               IntPoint faceOrigin, FloatImage& stored, IntPoint storedOrigin);
void restoreFace(const FacePlacement& placement, int side, const FloatImage& stored,
                 IntPoint storedOrigin, FloatImage& face, IntPoint faceOrigin);
