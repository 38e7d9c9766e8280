#include "view/toolkit/bevel_widget.h"

#include <cmath>

namespace {

// The main colour of a strip and its left and right corner colours, per style.
struct StripColours {
    BevelColour main;
    BevelColour leftCorner;
    BevelColour rightCorner;
};

StripColours coloursOf(BevelWidget::Strip strip, int style) {
    using namespace bevelColours;
    const bool raised = style != BevelWidget::sunken;
    switch (strip) {
    case BevelWidget::bottom:
        return raised ? StripColours{darkStrong, darkLight, darkMedium}
                      : StripColours{light, darkMedium, darkLight};
    case BevelWidget::top:
        return raised ? StripColours{light, darkLight, darkMedium}
                      : StripColours{darkStrong, darkMedium, darkLight};
    case BevelWidget::right:
        return raised ? StripColours{darkMedium, {}, {}} : StripColours{darkLight, {}, {}};
    case BevelWidget::left:
        break;
    }
    return raised ? StripColours{darkLight, {}, {}} : StripColours{darkMedium, {}, {}};
}

// One colour's factors, computed once for a whole run of pixels.
struct Shading {
    int keep = 256;
    int addend[3] = {};

    explicit Shading(const BevelColour& colour) {
        const int k = int(colour.alpha * 256.0f);
        keep = 256 - k;
        const float components[3] = {colour.red, colour.green, colour.blue};
        for (int c = 0; c < 3; ++c) {
            addend[c] = int(float(k) * components[c] * 255.0f);
        }
    }

    void apply(std::uint8_t* rgb) const {
        for (int c = 0; c < 3; ++c) {
            rgb[c] = std::uint8_t((rgb[c] * keep + addend[c]) >> 8);
        }
    }
};

} // namespace

BevelWidget::BevelWidget(IntPoint position, IntSize size, int bevelWidth, int bevelHeight,
                         int style)
    : Widget(position, size), bevelWidth_(bevelWidth), bevelHeight_(bevelHeight), style_(style) {}

BevelWidget::~BevelWidget() = default;

bool BevelWidget::hitTest(IntSize, IntPoint) const {
    return false;
}

std::uint8_t BevelWidget::shade(int value, float component, float alpha) {
    const Shading shading(BevelColour{component, component, component, alpha});
    return std::uint8_t((value * shading.keep + shading.addend[0]) >> 8);
}

void BevelWidget::shadeStrip(RawImage& strip, Strip kind, int bevelWidth, const BevelColour& main,
                             const BevelColour& leftCorner, const BevelColour& rightCorner) {
    const Shading mainShading(main);
    const int n = strip.width;
    const bool alongRow = kind == bottom || kind == top;
    const int c0 = alongRow ? bevelWidth : 0;
    for (int y = 0; y < strip.height; ++y) {
        for (int x = c0; x < n - c0; ++x) {
            mainShading.apply(strip.pixel(x, y));
        }
    }
    if (!alongRow) {
        return;
    }
    const Shading leftShading(leftCorner);
    const Shading rightShading(rightCorner);
    // The diagonal of each corner: the bottom strip gives the side colour below it, the top
    // strip above it, so that the side strips meet both in a mitre.
    for (int i = 0; i < strip.height; ++i) {
        for (int j = 0; j < bevelWidth && j < n; ++j) {
            const bool mainPart = kind == bottom ? j > i : j > bevelWidth - i;
            (mainPart ? mainShading : leftShading).apply(strip.pixel(j, i));
            (mainPart ? mainShading : rightShading).apply(strip.pixel(n - 1 - j, i));
        }
    }
}

void BevelWidget::draw(PixelTransfer& target, IntSize windowSize, bool force) {
    const IntPoint p = resolvePosition(windowSize);
    const IntSize s = size();
    const int bx = bevelWidth_;
    const int by = bevelHeight_;
    const IntPoint corners[4] = {
        {p.x, p.y}, {p.x, p.y + s.height - by}, {p.x + s.width - bx, p.y + by}, {p.x, p.y + by}};
    const IntSize sizes[4] = {
        {s.width, by}, {s.width, by}, {bx, s.height - 2 * by}, {bx, s.height - 2 * by}};
    for (int index = 0; index < 4; ++index) {
        const auto kind = Strip(index);
        std::unique_ptr<RawImage>& kept = strips_[std::size_t(index)];
        if (!kept || force) {
            kept.reset();
            if (sizes[index].width <= 0 || sizes[index].height <= 0) {
                continue;
            }
            kept = std::make_unique<RawImage>(sizes[index]);
            target.readRGB(corners[index], *kept);
            const StripColours colours = coloursOf(kind, style_);
            shadeStrip(*kept, kind, bx, colours.main, colours.leftCorner, colours.rightCorner);
        }
        target.drawRGB(corners[index], *kept);
    }
}
