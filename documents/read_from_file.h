// Reading a panorama from its files, in any convention of the file-type table, into a
// document that has no faces yet. Six-face sets tolerate missing faces (they come out white);
// spheres, strips, grids of faces and cylinders are converted to six faces. The faces of a
// convention record are placed back as its record says; their sets must be of one square
// size, their grids whole grids of square faces. OpenEXR and Radiance records open into float
// faces, 8-bit pictures into 8-bit faces; light in a float file that is not a number or is
// infinite is replaced (float_picture_rows.h) and the prompts are told of each such file.
#pragma once

#include "documents/document_prompts.h"
#include "geometry/six_image.h"

#include <string>

// Reads the panorama named by fileName as the open type openIndex (−1: found from the name)
// and gives the document its six faces. A cylinder asks the prompts for its
// vertical field of view. The document's file name, save type and title are left to the
// caller; modified is set only by the sphere and cylinder conversions. File errors are
// thrown as ioException: Opening for a name of no known type, Reading with the name
// stem + "_*" + extension when no face of a six-face set can be read, else the codec's.
// The prompts are told what became of each picture file read (DocumentPrompts::pictureRead).
// A save in the panorama's folder that was killed half way is settled first.
void readFromFile(SixImage& document, DocumentPrompts& prompts, int openIndex,
                  const std::string& fileName);

// Whole degrees as the field-of-view question proposes them: rounded to nearest, halves up.
int proposedDegrees(double radians);
