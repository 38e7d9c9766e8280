#include "picture_canvas.h"

#include "codecs/tga_codec.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

void setColour(cairo_t* cr, Colour colour, double alpha) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, alpha);
}

void setVerticalGradient(cairo_t* cr, double top, double bottom, Colour topColour,
                         Colour bottomColour) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(gradient, 0, topColour.red, topColour.green, topColour.blue);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottomColour.red, bottomColour.green,
                                     bottomColour.blue);
    cairo_set_source(cr, gradient);
    cairo_pattern_destroy(gradient);
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    const double r = std::min({radius, width / 2, height / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + width - r, y + height - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + height - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

PictureCanvas::PictureCanvas(int width, int height, int scale)
    : width_(width * scale), height_(height * scale), scale_(scale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
    cairo_scale(cr_, scale, scale);
}

PictureCanvas::~PictureCanvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {

// One pass of a box blur of the given radius over every channel of premultiplied pixels,
// along rows (step 1) or columns (step width).
void boxBlur(std::vector<double>& values, int width, int height, int radius, bool alongRows) {
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    std::vector<double> line(std::size_t(length) * 4);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> double* {
            const int x = alongRows ? i : l;
            const int y = alongRows ? l : i;
            return &values[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
        };
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int j = i + k;
                    if (j >= 0 && j < length) {
                        sum += at(j)[c];
                    }
                }
                line[std::size_t(i) * 4 + std::size_t(c)] = sum / (2 * radius + 1);
            }
        }
        for (int i = 0; i < length; ++i) {
            std::copy_n(&line[std::size_t(i) * 4], 4, at(i));
        }
    }
}

} // namespace

void PictureCanvas::shadow(const std::function<void(cairo_t*)>& path, double dx, double dy,
                           double radius, double alpha) {
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    cairo_t* cr = cairo_create(layer);
    cairo_scale(cr, scale_, scale_);
    cairo_translate(cr, dx, dy);
    path(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(layer);

    // Three box passes make a blur close to a Gaussian.
    const int stride = cairo_image_surface_get_stride(layer);
    unsigned char* data = cairo_image_surface_get_data(layer);
    std::vector<double> values(std::size_t(width_) * std::size_t(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_ * 4; ++x) {
            values[std::size_t(y) * std::size_t(width_) * 4 + std::size_t(x)] =
                data[std::size_t(y) * std::size_t(stride) + std::size_t(x)];
        }
    }
    const int passRadius = std::max(1, int(std::lround(radius * scale_ / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(values, width_, height_, passRadius, true);
        boxBlur(values, width_, height_, passRadius, false);
    }
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_ * 4; ++x) {
            data[std::size_t(y) * std::size_t(stride) + std::size_t(x)] =
                static_cast<unsigned char>(std::clamp(
                    std::lround(values[std::size_t(y) * std::size_t(width_) * 4 + std::size_t(x)]),
                    0L, 255L));
        }
    }
    cairo_surface_mark_dirty(layer);

    // Under what is there already.
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OVER);
    cairo_set_source_surface(cr_, layer, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(layer);
}

std::vector<std::uint8_t> PictureCanvas::bgraBottomUp() const {
    cairo_surface_flush(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    std::vector<std::uint8_t> out(std::size_t(width_) * std::size_t(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            data + std::size_t(height_ - 1 - y) * std::size_t(stride));
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];
            const int a = int(p >> 24);
            std::uint8_t* o = &out[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
            // Cairo keeps colours premultiplied; the files hold them straight.
            auto straight = [a](std::uint32_t c) {
                return std::uint8_t(
                    a == 0 ? 0
                           : std::min<std::uint32_t>(255, (c * 255 + a / 2) / std::uint32_t(a)));
            };
            o[0] = straight(p & 0xff);
            o[1] = straight((p >> 8) & 0xff);
            o[2] = straight((p >> 16) & 0xff);
            o[3] = std::uint8_t(a);
        }
    }
    return out;
}

void PictureCanvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path);
    }
}

void writeTarga(const std::string& path, int width, int height,
                const std::vector<std::uint8_t>& bgra) {
    writeTgaFile(path, {width, height}, width * 4, 4, bgra.data());
}
