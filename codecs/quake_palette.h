// The published 256-colour palette of the game QuakeII: 256 red, green, blue triples in
// index order. It is built into the program from data/quake2.act.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::uint8_t, 768> quakePalette;
