// A cairo drawing surface for the editor's pictures, with the few things cairo lacks: soft
// shadows, and straight-alpha pixels in the bottom-up layout the Targa and BMP files hold.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// The palette every picture draws from.
namespace palette {
inline constexpr Colour ink{0.07, 0.09, 0.11};
inline constexpr Colour slateDark{0.13, 0.16, 0.20};
inline constexpr Colour slate{0.22, 0.27, 0.33};
inline constexpr Colour slateLight{0.36, 0.43, 0.51};
inline constexpr Colour rim{0.60, 0.68, 0.76};
inline constexpr Colour cream{0.96, 0.94, 0.89};
inline constexpr Colour amberDark{0.62, 0.34, 0.05};
inline constexpr Colour amber{0.95, 0.62, 0.20};
inline constexpr Colour amberLight{1.00, 0.84, 0.50};
inline constexpr Colour skyDark{0.16, 0.42, 0.70};
inline constexpr Colour sky{0.38, 0.66, 0.90};
inline constexpr Colour skyLight{0.70, 0.87, 1.00};
inline constexpr Colour earthDark{0.33, 0.23, 0.14};
inline constexpr Colour earth{0.55, 0.40, 0.25};
} // namespace palette

void setColour(cairo_t* cr, Colour colour, double alpha = 1.0);
// A vertical gradient from top to bottom colour between the two y values.
void setVerticalGradient(cairo_t* cr, double top, double bottom, Colour topColour,
                         Colour bottomColour);
void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);

class PictureCanvas {
public:
    // A canvas drawn in units of width x height whose pixels are scale times as many along
    // each side: the same drawing, sharp on a screen of that pixel ratio.
    PictureCanvas(int width, int height, int scale = 1);
    ~PictureCanvas();
    PictureCanvas(const PictureCanvas&) = delete;
    PictureCanvas& operator=(const PictureCanvas&) = delete;

    cairo_t* context() const { return cr_; }
    // In pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    int scale() const { return scale_; }

    // A shadow of whatever path the function makes: the path filled in black at that
    // alpha, moved by (dx, dy) and blurred over about radius units, drawn under what is
    // there.
    void shadow(const std::function<void(cairo_t*)>& path, double dx, double dy, double radius,
                double alpha);

    // Blue, green, red, alpha bytes with straight alpha, bottom row first.
    std::vector<std::uint8_t> bgraBottomUp() const;

    void writePng(const std::string& path) const;

private:
    int width_;
    int height_;
    int scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Writes blue, green, red, alpha rows (bottom first) as a 32-bit Targa file.
void writeTarga(const std::string& path, int width, int height,
                const std::vector<std::uint8_t>& bgra);
