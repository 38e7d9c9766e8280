// What a panorama opened by name is called: its title after the file, and the file name and
// save type of the paired save type, so that Save writes back to the files it came from.
#pragma once

#include "geometry/six_image.h"

#include <string>

// Names the document read from fileName as the open type openIndex (−1: found from the name)
// and clears modified, as an open does. Without a paired save type, or when the save name does
// not fit, the document has no file name and no save type, and Save asks for both.
void nameAfterOpenedFile(SixImage& document, const std::string& fileName, int openIndex);
