// The pictures the host opens and saves, through the project's codecs, chosen by the file
// name's extension (pictureFormatOfFile): BMP, Targa, PCX, PNG and JPEG.
#pragma once

#include "codecs/picture_formats.h"
#include "filter_host/filter_run.h"

#include <string>

// Reads the picture into the host's layout. Throws ioException for a file that cannot be
// read, and for a picture the format's reader declined or that is empty.
HostImage readHostPicture(const std::string& fileName, const PictureFormat& format);

// Writes the host's image in the format. Throws ioException.
void writeHostPicture(const std::string& fileName, const PictureFormat& format,
                      const HostImage& image);
