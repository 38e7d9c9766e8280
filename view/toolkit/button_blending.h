// The integer blending of a button picture channel B with alpha a over a background channel
// G, with weights out of 256, for each look of a button.
#pragma once

#include <algorithm>
#include <cstdint>

namespace buttonBlending {

// The weight of an alpha: one more above 128, so that 255 would weigh the full 256.
constexpr int weightOf(int alpha) {
    return alpha > 128 ? alpha + 1 : alpha;
}

constexpr std::uint8_t mix(int picture, int background, int weight) {
    return std::uint8_t((picture * weight + background * (256 - weight)) >> 8);
}

constexpr std::uint8_t brightened(int picture) {
    return std::uint8_t(std::min(picture + 32, 255));
}

constexpr std::uint8_t normal(int picture, int background, int alpha) {
    if (alpha == 255) {
        return std::uint8_t(picture);
    }
    if (alpha == 0) {
        return std::uint8_t(background);
    }
    return mix(picture, background, weightOf(alpha));
}

// Opaque pixels brighten; partly transparent ones blend the picture, or its inverse.
constexpr std::uint8_t highlighted(int picture, int background, int alpha, bool invert) {
    if (alpha == 255) {
        return brightened(picture);
    }
    if (alpha == 0) {
        return std::uint8_t(background);
    }
    return mix(invert ? 255 - picture : picture, background, weightOf(alpha));
}

// The pressed picture (already moved by 2 pixels): below half alpha nothing shows, opaque
// pixels brighten, and between them the weight rises twice as fast as the alpha.
constexpr std::uint8_t pressed(int picture, int background, int alpha) {
    if (alpha < 128) {
        return std::uint8_t(background);
    }
    if (alpha == 255) {
        return brightened(picture);
    }
    return mix(picture, background, std::min(2 * alpha - 224, 255));
}

} // namespace buttonBlending
