// Pictures filled from outside: a RawImage from a BMP file, a RawImage from a "BITMAP24"
// resource, a BGRAImage from a "TARGA32" or "BITMAP24" resource. These are the only places
// where the image buffers call the BMP and Targa decoders. Resources come from the module's
// bundle (platform/module_resources.h) unless a bundle is given.
#pragma once

#include "image/bgra_image.h"
#include "image/raw_image.h"
#include "platform/resource_bundle.h"

#include <memory>
#include <string>
#include <string_view>

// Reads a BMP file (4, 8 or 24 bits). Every failure of the reader reaches the caller as its
// ioException (Opening, Reading, Closing) with the file name; an unsupported pixel format
// shows its message box and gives the picture as allocated.
std::unique_ptr<RawImage> loadRawImage(const std::string& fileName);

// The "BITMAP24" resource of that name, a complete BMP file of 4, 8 or 24 bits, as a 24-bit
// picture. A missing resource gives a 0 × 0 image without pixels and no message; a damaged
// one throws ioException Reading named "BITMAP24/<name>"; an unsupported pixel format shows
// its message box and gives a black picture of the resource's size.
std::unique_ptr<RawImage> loadRawImageResource(std::string_view name);
std::unique_ptr<RawImage> loadRawImageResource(const ResourceBundle& bundle, std::string_view name);

// The resource of that name and type as a 32-bit picture: "TARGA32" holds a complete Targa
// file and keeps its alpha; "BITMAP24" is loaded as above and made transparent exactly where
// it is black. A missing resource or another type gives an image without pixels, 0 × 0, and
// no message; a damaged one throws ioException Reading named "<type>/<name>".
std::unique_ptr<BGRAImage> loadBGRAImageResource(std::string_view name, std::string_view type);
std::unique_ptr<BGRAImage> loadBGRAImageResource(const ResourceBundle& bundle,
                                                 std::string_view name, std::string_view type);
