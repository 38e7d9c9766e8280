// One engine's or viewer's way of laying the cube out, as data: six face files with tags,
// or one picture of a grid of faces, and where and how each of our faces sits in them.
// One reader and one writer (read_from_file, write_to_file) serve every such record.
#pragma once

#include "documents/face_placement.h"

#include <array>
#include <span>

struct CubeConvention {
    // Six files: the tag each file's name ends with before the extension, in the
    // convention's own order, written in its case. Null for a single picture.
    std::array<const char*, 6> tags{};
    // What each file (or each face of the grid) holds, in the same order as the tags.
    std::array<FacePlacement, 6> placements{};
    // A single picture of columns × rows square faces; 0 × 0 for six files.
    int columns = 0;
    int rows = 0;

    bool isGrid() const { return columns > 0 && rows > 0; }
};

// The tags of every convention of six files, for recognising any face file of a set.
std::span<const std::array<const char*, 6>> conventionTagFamilies();
