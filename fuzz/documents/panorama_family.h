// The open types each panorama fuzz target reads, shared by the targets and the seed maker:
// an input's first byte picks one of its family by position in this list.
#pragma once

#include <vector>

enum class PanoramaFamily {
    // The conventions of today's engines: six-file sets, grids and crosses, equirectangular.
    Conventions = 1,
    // The original table: the scene-file types (.wrl, .ivr: VRML and LivePicture sets,
    // spheres and strips), the sky boxes and the cylinders.
    Scenes = 2,
};

// The open indexes of the family, in table order.
const std::vector<int>& panoramaFamily(PanoramaFamily family);

// The separator between the face pictures of a six-file set in an input.
inline constexpr char faceSeparator[] = "FACE";
