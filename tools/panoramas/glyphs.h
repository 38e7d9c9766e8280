// A 5 × 7 pixel font of the capital letters the generated panoramas write on their faces.
#pragma once

#include <array>

struct Glyph {
    char letter;
    // Seven rows of five columns, top row first; '#' is ink.
    std::array<const char*, 7> rows;
};

// The glyph of a capital letter, or null for a letter the font does not have (drawn blank).
const Glyph* findGlyph(char letter);
