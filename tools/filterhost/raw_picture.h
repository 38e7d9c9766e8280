// Pictures as bare pixels, the way a paint program that runs the host hands its layer over:
// rows top first, packed, in one of a few byte orders, with the size given beside the file
// (the file has no header).
#pragma once

#include "base/int_size.h"
#include "filter_host/filter_run.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The byte orders: red, green, blue; blue, green, red; and blue, green, red, alpha, whose
// alpha stays out of the filter and is written opaque.
enum class RawLayout { Rgb, Bgr, Bgra };

// The layout of a name ("rgb", "bgr", "bgra"), or none.
std::optional<RawLayout> rawLayoutNamed(std::string_view name);

std::size_t rawBytesPerPixel(RawLayout layout);

// "WIDTHxHEIGHT" with both sides from 1 to the largest the filter interface describes
// (32767), or none.
std::optional<IntSize> rawSizeNamed(std::string_view text);

// Reads the file into the host's layout; the size is the image's. Throws ioException for a
// file that cannot be read or whose length is not that of the size and layout.
void readRawPicture(const std::string& fileName, RawLayout layout, HostImage& image);

// Writes the image in the layout, beside the target and renamed over it. Throws ioException.
void writeRawPicture(const std::string& fileName, RawLayout layout, const HostImage& image);
