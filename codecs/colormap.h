// A palette of at most 256 colours with a precomputed nearest-colour table over a
// luminance/chrominance cube of 32 × 32 × 32 cells, so that mapping a pixel costs a few
// integer operations and one lookup instead of a palette search.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using Bgr = std::array<std::uint8_t, 3>;
using ColourError = std::array<std::int32_t, 3>; // blue, green, red

class Colormap {
public:
    static constexpr int maxColours = 256;
    static constexpr int tableCells = 32 * 32 * 32;

    // Builds the map from count colours (clamped to 0 … 256) given as blue, green, red.
    Colormap(int count, const std::uint8_t* bgr);

    int count() const { return int(colours_.size()); }
    // The colour of an entry; black for an index beyond the map.
    Bgr entry(int index) const;

    // The entry nearest to a pixel (blue, green, red).
    std::uint8_t mapPixel(const std::uint8_t* bgr) const;
    // The entry for a pixel with the error carried to it added; error receives what this
    // pixel passes on: nothing when the adjusted pixel is brighter than strength, otherwise
    // the pixel's difference from the chosen colour.
    std::uint8_t mapPixelDithered(const std::uint8_t* bgr, const ColourError& carried, int strength,
                                  ColourError& error) const;
    // The entry nearest to a point of the luminance/chrominance space; 0 for an empty map.
    std::uint8_t nearestEntry(int y, int u, int v) const;

    // The luminance/chrominance coordinates of a colour, each 0 … 255.
    static std::array<int, 3> yuv(int blue, int green, int red);
    static int cellOf(int y, int u, int v) { return (y >> 3) * 1024 + (u >> 3) * 32 + (v >> 3); }

private:
    // nearestEntry with the chroma length of the query already known.
    std::uint8_t nearest(int y, int u, int v, float queryChroma) const;

    std::vector<Bgr> colours_;
    std::vector<std::array<int, 3>> yuv_;
    std::vector<float> chroma_; // length of each entry's chroma vector
    std::array<std::uint8_t, tableCells> table_{};
};
