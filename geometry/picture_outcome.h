// What became of one picture file that opening a panorama read: a face of a six-face set or
// the single picture of a sphere, strip or cylinder. Opening goes on past a face it could not
// read (the face is left blank) and past a picture its reader could not decode to its end;
// a caller that must say so, or refuse such a panorama, learns it from these, and the
// document keeps them (SixImage::picturesRead) so that saving over such a file asks first.
#pragma once

#include "base/int_size.h"

#include <optional>
#include <string>

struct PictureOutcome {
    enum class Kind {
        Read,
        // Read, but the reader could not decode it to its end (text says why).
        Incomplete,
        // Not read although the file is there: the face was left blank (text is the file
        // error).
        Unreadable,
        // No such file: the face was left blank, as a set may leave faces out.
        Missing,
    };

    std::string fileName;
    Kind kind = Kind::Read;
    // The cube face a face file went into; none for a single picture.
    std::optional<int> face;
    // Read and Incomplete: the picture's size.
    IntSize size;
    std::string text;
};
