// PCX face pictures: run-length coded files of 1, 3 or 4 planes of 1, 2, 4 or 8 bits are
// read; 8-bit single-plane files with a 256-colour palette are written, the face mapped to
// the colour map (optionally dithered) and optionally scaled to 256 × 256 first.
#pragma once

#include "base/image_alloc_callback.h"
#include "base/int_size.h"
#include "codecs/pcx_settings.h"

#include <cstdint>
#include <span>
#include <string>

// Reads a PCX file. Throws ioException Opening, Reading (any header check, run-length data
// past the picture or ending early, lines too short for the width, a missing 256-colour
// palette) or Closing.
void readPcxFile(const std::string& fileName, ImageAllocCallback allocate, void* context);

// Decodes a whole PCX file held in memory; errors as readPcxFile, with fileName.
void decodePcx(const std::string& fileName, std::span<const std::uint8_t> bytes,
               ImageAllocCallback allocate, void* context);

// Writes 3-byte pixels as an 8-bit PCX file under the stored PCX settings; channels is not
// consulted. Throws ioException Writing or Closing; the target is replaced only when the
// whole file is written.
void writePcxFile(const std::string& fileName, IntSize size, int stride, int channels,
                  const std::uint8_t* pixels);

// The same with the settings given.
void writePcxFile(const std::string& fileName, IntSize size, int stride, const std::uint8_t* pixels,
                  const PcxSettings& settings);

// The two forms from the rows' addresses, bottom row first.
void writePcxRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                  int channels);
void writePcxRows(const std::string& fileName, IntSize size, const std::uint8_t* const* rows,
                  const PcxSettings& settings);
