// Radiance RGBE pictures (.hdr, .pic) of high dynamic range: the header, the resolution line
// in any of its eight orientations ("-Y H +X W", top row first, nearly everywhere; "+Y H +X W"
// bottom row first; "+X W -Y H" by columns; ...), and scanlines flat, in the old run-length
// form or in the new one of four runs of channels. Written "-Y H +X W" in the new run-length
// form.
#pragma once

#include "codecs/float_rows.h"

#include <string>

// Reads the picture into the sink, row by row. Throws ioException: Opening when the file
// cannot be opened or is no regular file, Reading with the reason for a file that is not
// a Radiance picture, names another pixel format, has no resolution line, is damaged or ends early,
// for a picture larger than the machine can hold or one the sink refuses.
void readRadianceFile(const std::string& fileName, FloatRowSink& sink);

// Writes the source's rows; the file is written beside its target and put in its place when
// complete. Throws ioException Opening or Writing.
void writeRadianceFile(const std::string& fileName, const FloatRowSource& source);
