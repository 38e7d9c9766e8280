// Faces turned into the other pixel format for a file of that format: float light shown in
// 8 bits through an exposure, for a float panorama saved as 8-bit pictures; sRGB bytes as
// the linear light they show at exposure 0, for an 8-bit panorama saved as float pictures.
#pragma once

#include "geometry/six_image.h"
#include "image/exposure.h"

#include <string>

// 8-bit faces of the float faces as the exposure shows them.
SixImage::Faces facesShownAt(const SixImage::Faces& faces, const Exposure& exposure);

// Float faces of the 8-bit faces: each byte the linear value that shows as it at 0 stops,
// so that saving them in 8 bits again at 0 stops gives the same bytes.
SixImage::Faces facesInLinearLight(const SixImage::Faces& faces);

// What saving tells the user when a float panorama went into the 8-bit pictures of fileName.
std::string toneMappedMessage(const std::string& fileName, const Exposure& exposure);
