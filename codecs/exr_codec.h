// OpenEXR pictures of high dynamic range: the R, G and B channels (or a Y channel, as grey)
// of any scanline or tiled file that OpenEXR reads, at full precision, as linear light; pictures
// are written RGB, ZIP-compressed, as half floats (as engines and paint programs take skies) or
// as whole floats.
#pragma once

#include "codecs/float_rows.h"

#include <string>
#include <vector>

// Reads the file's data window into the sink, row by row. Throws ioException: Opening when
// the file cannot be opened or is no regular file, Reading with OpenEXR's reason for a file
// it cannot read, a picture larger than the machine can hold (checkFloatPictureSize) or one
// the sink refuses.
void readExrFile(const std::string& fileName, FloatRowSink& sink);

// Writes the source's rows as halves or whole floats (as halves, light beyond ±65504, the
// largest half, is written as ±65504 rather than infinite); the file is written beside its
// target and put in its place when complete. Throws ioException Opening or Writing.
void writeExrFile(const std::string& fileName, const FloatRowSource& source,
                  FloatSamples samples = FloatSamples::half);

// What the header of an OpenEXR file says, for showing it.
struct ExrFileInfo {
    IntSize size;        // of the data window
    IntSize displaySize; // of the display window
    bool tiled = false;
    std::string compression; // "ZIP", "DWAB", ...
    // Each channel as name and sample type: "R half", "A float".
    std::vector<std::string> channels;
};

// Reads the header; the same errors as readExrFile.
ExrFileInfo readExrFileInfo(const std::string& fileName);
