/*
 * Fills the row tables from pinned tiles; a writer first gives the face its own bands, so that the
 * addresses it pins are those of unshared tiles.
 */
#include "face_store/face_rows.h"

FaceReader::FaceReader(const TiledFace& face) {
    pinBands(face, pins_, [](const TiledFace& f, int b) { return f.readBand(b); });
}

FaceWriter::FaceWriter(TiledFace& face) {
    face.ownEveryBand();
    pinBands(face, pins_, [](TiledFace& f, int b) { return f.writeBand(b); });
}
