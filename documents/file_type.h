// One panorama file convention: the names it uses, the codec of its pictures and the layout
// of the cube in its files. A row of the FileTypeTable.
#pragma once

#include "base/image_io.h"
#include "documents/cube_convention.h"
#include "documents/panorama_layout.h"

#include <cstdint>
#include <string>

class FloatRowSink;
class FloatRowSource;
enum class FloatSamples : std::uint8_t;

struct FileType {
    // Short stable name for scripts and the command line ("vrml-png").
    std::string id;
    // Shown in the dialogs' file-type lists.
    std::string description;
    // Names this type recognises: alternatives separated by ";", each may start with "*".
    // Empty: the type cannot be opened.
    std::string openPattern;
    // The pattern of the save dialog; empty: the type cannot be saved.
    std::string savePattern;
    // Extension of the pictures of the types that also write a scene file; else empty.
    std::string imageExtension;
    ImageReadFn reader = nullptr;
    ImageWriteFn writer = nullptr;
    // The name of the dialog that the save dialog's "Options..." button opens; else empty.
    std::string optionsDialog;
    PanoramaLayout layout = PanoramaLayout::VrmlBackground;
    // Where the faces are in the files, for the ConventionFaces and ConventionGrid layouts.
    const CubeConvention* convention = nullptr;
    // The writer's form that takes row addresses, which faces are written through without a
    // copy into one block; nullptr when the writer has none.
    ImageRowsWriteFn rowsWriter = nullptr;
    // The reader and writer of a type whose pictures hold float light (OpenEXR, Radiance),
    // in place of reader and writer; it opens into float faces.
    void (*floatReader)(const std::string& fileName, FloatRowSink& sink) = nullptr;
    void (*floatWriter)(const std::string& fileName, const FloatRowSource& source,
                        FloatSamples samples) = nullptr;

    bool holdsFloat() const { return floatReader != nullptr || floatWriter != nullptr; }
};
