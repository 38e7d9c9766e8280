// The two face routines of the "QuakeII, Targa & PCX" file type: each face is written both
// as a true-colour Targa file and as an 8-bit palette PCX file, and read from either.
#pragma once

#include "base/image_alloc_callback.h"
#include "base/int_size.h"

#include <cstdint>
#include <string>

// readPcxFile for a name ending in ".pcx" (letter case ignored), readTgaFile otherwise.
void readQuakeFace(const std::string& fileName, ImageAllocCallback allocate, void* context);

// Writes the face as NAME.pcx and then as NAME.tga, NAME being the file name without the
// extension of its last path component. A name whose last component has no "." throws
// ioException Opening.
void writeQuakeFace(const std::string& fileName, IntSize size, int stride, int channels,
                    const std::uint8_t* pixels);
// The same from the rows' addresses, bottom row first.
void writeQuakeFaceRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                        int channels);
