#include "view/toolkit/software_frame_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The part of a rectangle at origin of a size that lies inside the frame: its offsets from
// origin and its extent.
struct Overlap {
    int skipX = 0;
    int skipY = 0;
    int width = 0;
    int height = 0;
};

Overlap overlap(IntPoint origin, IntSize size, IntSize frame) {
    const int left = std::max(origin.x, 0);
    const int bottom = std::max(origin.y, 0);
    const int right = std::min(origin.x + size.width, frame.width);
    const int top = std::min(origin.y + size.height, frame.height);
    if (left >= right || bottom >= top) {
        return {};
    }
    return {left - origin.x, bottom - origin.y, right - left, top - bottom};
}

// Copies a run of 3-byte pixels, turning red-first into blue-first (or back) when asked.
void copyRun(const std::uint8_t* from, std::uint8_t* to, int count, bool swapRedAndBlue) {
    if (!swapRedAndBlue) {
        std::memcpy(to, from, std::size_t(count) * 3);
        return;
    }
    for (int x = 0; x < count; ++x, from += 3, to += 3) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
    }
}

std::uint8_t colourByte(float component) {
    return std::uint8_t(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

// Triangle corners in fixed point, 1/256 pixel, as GL rasterizers snap them.
constexpr int subpixelBits = 8;
constexpr std::int64_t subpixelOne = std::int64_t(1) << subpixelBits;

struct FixedPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

FixedPoint snapped(TriangleCorner corner, TriangleCorner translation) {
    return {std::llround(double(corner.x + translation.x) * double(subpixelOne)),
            std::llround(double(corner.y + translation.y) * double(subpixelOne))};
}

// Twice the signed area of a, b, p: positive when p lies left of the way from a to b.
std::int64_t edgeValue(FixedPoint a, FixedPoint b, FixedPoint p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A centre exactly on an edge belongs to the triangle when the edge is a left edge (it runs
// downward in a counter-clockwise triangle) or a bottom edge (horizontal, running right),
// so that triangles sharing an edge fill each such pixel once.
bool ownsEdge(FixedPoint a, FixedPoint b) {
    return b.y < a.y || (b.y == a.y && b.x > a.x);
}

} // namespace

SoftwareFrameBuffer::SoftwareFrameBuffer(IntSize size)
    : frame_({std::max(size.width, 0), std::max(size.height, 0)}) {}

void SoftwareFrameBuffer::readRGB(IntPoint origin, BGRImage& into) {
    if (into.pixels == nullptr) {
        return;
    }
    const Overlap part = overlap(origin, into.size(), frame_.size());
    if (part.width != into.width || part.height != into.height) {
        std::memset(into.pixels, 0, into.byteCount());
    }
    for (int y = 0; y < part.height; ++y) {
        copyRun(frame_.pixel(origin.x + part.skipX, origin.y + part.skipY + y),
                into.pixel(part.skipX, part.skipY + y), part.width, true);
    }
}

void SoftwareFrameBuffer::drawRGB(IntPoint origin, const BGRImage& picture) {
    drawPixels(origin, picture, true, frame_.size());
}

void SoftwareFrameBuffer::drawBGR(IntPoint origin, const BGRImage& picture) {
    drawPixels(origin, picture, false, frame_.size());
}

void SoftwareFrameBuffer::drawBGRDoubled(IntPoint origin, const BGRImage& picture, IntSize shown) {
    if (picture.pixels == nullptr) {
        return;
    }
    shown = {std::min(shown.width, 2 * picture.width), std::min(shown.height, 2 * picture.height)};
    const Overlap part = overlap(origin, shown, frame_.size());
    for (int y = 0; y < part.height; ++y) {
        const int r = part.skipY + y;
        std::uint8_t* to = frame_.pixel(origin.x + part.skipX, origin.y + r);
        for (int c = part.skipX; c < part.skipX + part.width; ++c, to += 3) {
            std::memcpy(to, picture.pixel(c / 2, r / 2), 3);
        }
    }
}

void SoftwareFrameBuffer::tileBGR(IntSize area, const BGRImage& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        return;
    }
    const IntSize limit{std::min(area.width, frame_.width), std::min(area.height, frame_.height)};
    for (int y = 0; y < limit.height; y += picture.height) {
        for (int x = 0; x < limit.width; x += picture.width) {
            drawPixels({x, y}, picture, false, limit);
        }
    }
}

void SoftwareFrameBuffer::drawPixels(IntPoint origin, const BGRImage& picture, bool redFirst,
                                     IntSize limit) {
    if (picture.pixels == nullptr) {
        return;
    }
    const Overlap part =
        overlap(origin, picture.size(),
                {std::min(limit.width, frame_.width), std::min(limit.height, frame_.height)});
    for (int y = 0; y < part.height; ++y) {
        copyRun(picture.pixel(part.skipX, part.skipY + y),
                frame_.pixel(origin.x + part.skipX, origin.y + part.skipY + y), part.width,
                redFirst);
    }
}

void SoftwareFrameBuffer::fillTriangle(const Triangle& triangle, RGBColour colour) {
    FixedPoint a = snapped(triangle[0], translation_);
    FixedPoint b = snapped(triangle[1], translation_);
    FixedPoint c = snapped(triangle[2], translation_);
    const std::int64_t area = edgeValue(a, b, c);
    if (area == 0) {
        return;
    }
    if (area < 0) {
        std::swap(b, c);
    }
    const std::uint8_t bgr[3] = {colourByte(colour.blue), colourByte(colour.green),
                                 colourByte(colour.red)};
    auto firstPixel = [](std::int64_t low) {
        // The first pixel whose centre (x + 1/2) is not below low.
        return int(
            std::max<std::int64_t>(0, (low - subpixelOne / 2 + subpixelOne - 1) >> subpixelBits));
    };
    auto endPixel = [](std::int64_t high, int limit) {
        // One past the last pixel whose centre is not above high.
        return int(
            std::clamp<std::int64_t>(((high - subpixelOne / 2) >> subpixelBits) + 1, 0, limit));
    };
    const int x0 = firstPixel(std::min({a.x, b.x, c.x}));
    const int x1 = endPixel(std::max({a.x, b.x, c.x}), frame_.width);
    const int y0 = firstPixel(std::min({a.y, b.y, c.y}));
    const int y1 = endPixel(std::max({a.y, b.y, c.y}), frame_.height);
    const FixedPoint corners[3] = {a, b, c};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const FixedPoint centre{x * subpixelOne + subpixelOne / 2,
                                    y * subpixelOne + subpixelOne / 2};
            bool inside = true;
            for (int e = 0; e < 3 && inside; ++e) {
                const FixedPoint from = corners[e];
                const FixedPoint to = corners[(e + 1) % 3];
                const std::int64_t value = edgeValue(from, to, centre);
                inside = value > 0 || (value == 0 && ownsEdge(from, to));
            }
            if (inside) {
                std::memcpy(frame_.pixel(x, y), bgr, 3);
            }
        }
    }
}

void SoftwareFrameBuffer::pushTranslation(float x, float y) {
    savedTranslations_.push_back(translation_);
    translation_.x += x;
    translation_.y += y;
}

void SoftwareFrameBuffer::popTranslation() {
    if (!savedTranslations_.empty()) {
        translation_ = savedTranslations_.back();
        savedTranslations_.pop_back();
    }
}
