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
    PcxRunExpander expander(bytes, position, out.size());
    const bool filled = expander.fill(out);
    position = expander.position();
    return filled;
}

bool PcxRunExpander::fill(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        if (pending_ > 0) {
            const std::size_t n = std::min(pending_, out.size() - filled);
            std::fill_n(out.begin() + std::ptrdiff_t(filled), n, value_);
            filled += n;
            pending_ -= n;
            continue;
        }
        if (position_ >= bytes_.size()) {
            return false;
        }
        const std::uint8_t b = bytes_[position_++];
        if ((b & 0xC0) != 0xC0) {
            out[filled++] = b;
            --left_;
            continue;
        }
        const std::size_t count = b & 0x3F;
        if (position_ >= bytes_.size() || count > left_) {
            return false;
        }
        value_ = bytes_[position_++];
        pending_ = count;
        left_ -= count;
    }
    return true;
}
