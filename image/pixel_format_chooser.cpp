#include "image/pixel_format_chooser.h"

#include <bit>
#include <cstdlib>

namespace {

// The draw and support flags a candidate must have whenever the wanted format asks for them.
constexpr std::uint32_t requiredFlags =
    PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;

// A channel's bits: fewer than wanted cost 2, as many as wanted earn 1, more are free.
int channelScore(int wanted, int candidate) {
    if (candidate < wanted) {
        return -2;
    }
    return candidate == wanted ? 1 : 0;
}

// A buffer's bits: an exact match earns the bonus, any difference costs |d| ÷ divisor.
int bufferScore(int wanted, int candidate, int bonus, int divisor) {
    const int d = wanted - candidate;
    return d == 0 ? bonus : -(std::abs(d) / divisor);
}

} // namespace

int pixelFormatScore(const PixelFormatDescriptor& wanted, const PixelFormatDescriptor& candidate) {
    int s = 113;
    s -= 30 * std::popcount(wanted.flags ^ candidate.flags);
    if (wanted.pixelType != candidate.pixelType) {
        s -= 100;
    }
    if (wanted.layerMask != 0 && wanted.layerMask != candidate.layerMask) {
        s -= 100;
    }

    const int d = int(wanted.colorBits) - int(candidate.colorBits);
    if (d == 0) {
        s += 30;
    } else if (d > 0) {
        s -= d;
    } else {
        s -= -d / 8;
    }

    // Colour channels count only where the wanted format names a size.
    for (auto channel : {&PixelFormatDescriptor::redBits, &PixelFormatDescriptor::greenBits,
                         &PixelFormatDescriptor::blueBits, &PixelFormatDescriptor::alphaBits}) {
        if (wanted.*channel > 0) {
            s += channelScore(wanted.*channel, candidate.*channel);
        }
    }

    s += bufferScore(wanted.accumBits, candidate.accumBits, 4, 8);
    // Accumulation channels count also where the wanted size is 0.
    for (auto channel :
         {&PixelFormatDescriptor::accumRedBits, &PixelFormatDescriptor::accumGreenBits,
          &PixelFormatDescriptor::accumBlueBits, &PixelFormatDescriptor::accumAlphaBits}) {
        s += channelScore(wanted.*channel, candidate.*channel);
    }

    s += bufferScore(wanted.depthBits, candidate.depthBits, 2, 8);
    s += bufferScore(wanted.stencilBits, candidate.stencilBits, 1, 4);
    if (wanted.auxBuffers == candidate.auxBuffers) {
        s += 1;
    }
    return s;
}

int choosePixelFormatByScore(std::span<const PixelFormatDescriptor> candidates,
                             const PixelFormatDescriptor& wanted) {
    int bestScore = 0;
    int result = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const PixelFormatDescriptor& candidate = candidates[i];
        if ((wanted.flags & requiredFlags & ~candidate.flags) != 0) {
            continue;
        }
        const int s = pixelFormatScore(wanted, candidate);
        if (s > bestScore) {
            bestScore = s;
            result = int(i) + 1;
        }
    }
    return result;
}
