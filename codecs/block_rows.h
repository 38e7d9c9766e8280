// A picture held in one block seen as the table of its rows, for the row form of the writers.
#pragma once

#include "base/int_size.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The address of every row, bottom row first, of pixels at stride bytes a row. Throws
// ioException Writing of fileName for a negative size or a stride too small for rows of
// pixelBytes a pixel.
std::vector<const std::uint8_t*> blockRows(const std::string& fileName, IntSize size, int stride,
                                           int pixelBytes, const std::uint8_t* pixels);

// Writes rowBytes from each of height rows, one call for each run of rows that follow each
// other in memory (a block, the rows of one tile), so that a picture in one block is written
// in one call. False when the stream takes fewer bytes.
bool writeRowRuns(std::FILE* file, const std::uint8_t* const* rows, int height,
                  std::size_t rowBytes);
