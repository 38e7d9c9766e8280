// A raised or sunken frame: four strips along the edges of its rectangle that darken or
// lighten what lies under them, meeting in mitred corners. Each strip keeps its shaded
// pixels for partial repaints. A bevel never takes pointer input.
#pragma once

#include "image/raw_image.h"
#include "view/toolkit/widget.h"

#include <array>
#include <memory>

// A shading colour, red, green, blue and alpha from 0 to 1.
struct BevelColour {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
};

namespace bevelColours {
inline constexpr BevelColour darkStrong{0, 0, 0, 0.7f};
inline constexpr BevelColour darkMedium{0, 0, 0, 0.4f};
inline constexpr BevelColour darkLight{0, 0, 0, 0.2f};
inline constexpr BevelColour light{1, 1, 1, 0.2f};
} // namespace bevelColours

class BevelWidget : public Widget {
public:
    enum Style : int { raised = 0, sunken = 1 };
    // The strips in drawing order, which is also the order of their shade kinds.
    enum Strip : int { bottom = 0, top = 1, right = 2, left = 3 };

    // bevelWidth is the width of the left and right strips, bevelHeight the height of the
    // bottom and top strips.
    BevelWidget(IntPoint position, IntSize size, int bevelWidth, int bevelHeight, int style);
    ~BevelWidget() override;

    void draw(PixelTransfer& target, IntSize windowSize, bool force) override;
    bool hitTest(IntSize windowSize, IntPoint point) const override;

    int style() const { return style_; }

    // Shades a channel value with a colour's component: v (256 - k) + trunc(k c 255), out of
    // 256, where k = trunc(alpha 256).
    static std::uint8_t shade(int value, float component, float alpha);

    // Shades a strip's pixels (red, green, blue) of the given kind: the main colour along
    // it, and for the bottom and top strips the two corners split along a diagonal.
    static void shadeStrip(RawImage& strip, Strip kind, int bevelWidth, const BevelColour& main,
                           const BevelColour& leftCorner, const BevelColour& rightCorner);

private:
    int bevelWidth_;
    int bevelHeight_;
    int style_;
    std::array<std::unique_ptr<RawImage>, 4> strips_;
};
