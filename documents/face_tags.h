// The names by which the files of a panorama refer to its faces, in the cube's face order
// (front, back, left, right, up, down).
#pragma once

#include <array>

// "sky_FR.png": the tags of the VRML, LivePicture background and 3DStudio sets.
inline constexpr std::array<const char*, 6> faceTags = {"_FR", "_BK", "_LF", "_RT", "_UP", "_DN"};

// "skyft.tga": the tags of QuakeII sky boxes.
inline constexpr std::array<const char*, 6> quakeFaceTags = {"ft", "bk", "lf", "rt", "up", "dn"};

// The fields of a VRML Background node that name the face pictures.
inline constexpr std::array<const char*, 6> backgroundFields = {"frontUrl", "backUrl", "leftUrl",
                                                                "rightUrl", "topUrl",  "bottomUrl"};

// Position i of a LivePicture cube strip, counted from the bottom of the picture, holds face
// stripOrder[i]; read from the top down the strip is front, right, back, left, up, down.
inline constexpr std::array<int, 6> stripOrder = {5, 4, 2, 1, 3, 0};
