// The files that saving a document under a name and a save type writes, worked out before
// anything is written: the writer follows the plan, and the command line shows it.
#pragma once

#include "base/int_size.h"
#include "documents/face_placement.h"
#include "documents/file_type.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct PlannedFile {
    enum class Content {
        Face,       // one cube face, as face says
        Sphere,     // the spherical picture of the whole cube
        Strip,      // the six faces one above the other
        Scene,      // the scene file, written only when no file of its name exists
        PlacedFace, // one cube face of a convention record, square, placed as placement says
        Grid,       // one picture of a convention record's grid of square faces
    };

    std::string fileName;
    Content content = Content::Face;
    // The cube face a Face file holds.
    int face = 0;
    // The size of the picture written; 0 × 0 for the scene.
    IntSize size;
    // A Face file that holds its face turned a quarter turn: counter-clockwise when set.
    std::optional<bool> turnedCounterClockwise;
    // How a PlacedFace file holds its face.
    FacePlacement placement;
};

struct SavePlan {
    std::string stem;
    std::string pictureExtension;
    std::vector<PlannedFile> files;
};

// The plan for saving faces of the given sizes (cube face order) under fileName as the save
// type saveIndex of the standard table; the index must be valid.
SavePlan planSave(const std::string& fileName, int saveIndex,
                  const std::array<IntSize, 6>& faceSizes);
