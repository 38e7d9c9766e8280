// Giving the cube faces a new pixel size by nearest-pixel copying (Resize Panorama).
#pragma once

#include "base/int_size.h"
#include "face_store/tiled_face.h"

class PaintedSixImage;
class SixImage;

// A face of either format at the new size, new pixel (x, y) taking old pixel (x × old width /
// new width, y × old height / new height): the nearest-pixel stretch of BGRImage::copyRect,
// for the work that squares a face before a quarter turn. Throws std::bad_alloc when the
// memory cannot hold it.
TiledFace resizedFace(const TiledFace& old, IntSize newSize);

// Gives every face the new size: new pixel (x, y) takes old pixel (x × old width / new
// width, y × old height / new height). A face that has the size already is kept as it is.
// All new faces are made before any is installed, so a failure (std::bad_alloc) leaves the
// document as it was. The modified
// flag is not changed. False, changing nothing, for a size of zero or less or a document
// without faces.
bool resizeFaces(SixImage& document, IntSize newSize);

// What the Resize Panorama command does after its dialog: resizes the faces as one step of
// the history, marks the GL set-up of the paint-back as pending and gives the sent canvas
// the field of view its size has at the new resolution, so that the canvas keeps its size.
bool resizeDocumentFaces(PaintedSixImage& document, IntSize newSize);
