// Colour map files chosen for PCX writing: ".act" (binary red, green, blue triples) and
// ".pal" (a text palette), and the built-in QuakeII palette when neither applies.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Colours as blue, green, red triples; at most 256 of them.
struct ColourList {
    std::vector<std::uint8_t> bgr;

    int count() const { return int(bgr.size() / 3); }
};

// An ".act" file's bytes: up to 768 bytes of red, green, blue; a trailing partial triple
// is ignored. Nothing when no whole colour is present.
std::optional<ColourList> parseActColours(std::span<const std::uint8_t> bytes);

// A ".pal" file's text: two words, a decimal count (above 256 taken as 256), then that many
// lines "red green blue" of which each value keeps its low 8 bits. The colours are those
// read before the text ends or stops matching; nothing when there is none or no count.
std::optional<ColourList> parsePalColours(std::string_view text);

// Reads a colour map file by the ending of its name (".act" or ".pal", compared exactly);
// nothing when the name has neither ending, the file cannot be read or holds no colour.
std::optional<ColourList> readColormapFile(const std::string& fileName);

// The QuakeII palette as blue, green, red.
ColourList quakeColours();

// The colours a "PCXColormap" setting stands for: a name of at most 3 characters, any name
// without a colour map ending and any file that cannot be read give the QuakeII palette.
ColourList coloursForSetting(const std::string& setting);
