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

// The same a line at a time, so that no buffer of the whole picture is needed: the expanded
// data are total bytes, handed out in consecutive spans; a run may carry on from one span
// into the next but not past the total.
class PcxRunExpander {
public:
    PcxRunExpander(std::span<const std::uint8_t> bytes, std::size_t position, std::size_t total)
        : bytes_(bytes), position_(position), left_(total) {}

    // Fills out with the next bytes; false when the input ends first or a run would carry
    // past the total. out must not reach past the total.
    bool fill(std::span<std::uint8_t> out);
    // Where the coded bytes continue.
    std::size_t position() const { return position_; }
    // Whether every byte of the total has been handed out.
    bool finished() const { return left_ == 0 && pending_ == 0; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
    // Bytes of the total not yet decoded; the pending run's bytes are decoded already.
    std::size_t left_;
    std::size_t pending_ = 0;
    std::uint8_t value_ = 0;
};
