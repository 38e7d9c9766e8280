// The picture writer a file name asks for by its extension, for the single pictures the
// command line writes (rendered views).
#pragma once

#include "base/image_io.h"

#include <string>

// The writer for ".bmp", ".tga", ".png", ".jpg", ".jpeg" or ".pcx" (any letter case), or
// null for any other name.
ImageWriteFn pictureWriterFor(const std::string& fileName);

// The extensions pictureWriterFor knows, for usage texts.
inline constexpr const char* pictureExtensions = ".bmp, .tga, .png, .jpg, .jpeg or .pcx";
