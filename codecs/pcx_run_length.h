// The run-length coding of PCX pixel data: a byte 0xC0 + k (k up to 63) repeats the next
// byte k times; any byte below 0xC0 stands for itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Appends one coded line: runs longer than 63 are split into runs of 63 and a rest; a
// single byte below 0xC0 is written alone.
void encodePcxLine(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out);

// Fills out from the coded bytes starting at position, which moves past what was used.
// False when the input ends first or a run would carry past the end of out.
bool expandPcxRuns(std::span<const std::uint8_t> bytes, std::size_t& position,
                   std::span<std::uint8_t> out);
