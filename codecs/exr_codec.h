// OpenEXR pictures of high dynamic range: the R, G and B channels (or a Y channel, as grey)
// of any scanline or tiled file that OpenEXR reads, at full precision, as linear light; pictures
// are written as half floats, RGB, ZIP-compressed, as engines and paint programs take skies.
#pragma once

#include "codecs/float_rows.h"

#include <string>

// Reads the file's data window into the sink, row by row. Throws ioException: Opening when
// the file cannot be opened or is no regular file, Reading with OpenEXR's reason for a file
// it cannot read, a picture larger than the machine can hold (checkFloatPictureSize) or one
// the sink refuses.
void readExrFile(const std::string& fileName, FloatRowSink& sink);

// Writes the source's rows; the file is written beside its target and put in its place when
// complete. Throws ioException Opening or Writing.
void writeExrFile(const std::string& fileName, const FloatRowSource& source);
