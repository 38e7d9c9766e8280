#include "codecs/pcx_run_length.h"

#include <algorithm>

namespace {
constexpr std::size_t longestRun = 63;
}

void encodePcxLine(std::span<const std::uint8_t> line, std::vector<std::uint8_t>& out) {
    std::size_t x = 0;
    while (x < line.size()) {
        const std::uint8_t v = line[x];
        std::size_t k = 1;
        while (x + k < line.size() && line[x + k] == v) {
            ++k;
        }
        x += k;
        for (; k > longestRun; k -= longestRun) {
            out.push_back(std::uint8_t(0xC0 + longestRun));
            out.push_back(v);
        }
        if (k > 1 || v >= 0xC0) {
            out.push_back(std::uint8_t(0xC0 + k));
        }
        out.push_back(v);
    }
}

bool expandPcxRuns(std::span<const std::uint8_t> bytes, std::size_t& position,
                   std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        if (position >= bytes.size()) {
            return false;
        }
        const std::uint8_t b = bytes[position++];
        if ((b & 0xC0) != 0xC0) {
            out[filled++] = b;
            continue;
        }
        const std::size_t count = b & 0x3F;
        if (position >= bytes.size() || count > out.size() - filled) {
            return false;
        }
        std::fill_n(out.begin() + std::ptrdiff_t(filled), count, bytes[position++]);
        filled += count;
    }
    return true;
}
