#include "program_icon.h"

#include "base/io_exception.h"

#include <cairo-svg.h>

#include <cmath>

namespace {

// The icon on a square of side s; small icons keep their shapes on whole pixels and skip the
// finer strokes.
void paintProgramIcon(cairo_t* cr, double s, bool small) {
    const double inset = small ? 0.5 : s * 0.04;
    const double tile = s - 2 * inset;
    auto tileShape = [=](cairo_t* c) {
        roundedRectangle(c, inset, inset, tile, tile, tile * 0.22);
    };
    tileShape(cr);
    setVerticalGradient(cr, inset, inset + tile, palette::slateLight, palette::slateDark);
    cairo_fill(cr);

    const double cx = s / 2;
    const double cy = s / 2;
    const double r = tile * (small ? 0.40 : 0.36);
    const double horizon = cy + r * 0.18;
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_clip(cr);
    setVerticalGradient(cr, cy - r, horizon, palette::skyDark, palette::skyLight);
    cairo_paint(cr);
    cairo_arc(cr, cx + r * 0.3, horizon - r * 0.02, r * 0.34, 0, 2 * M_PI);
    setColour(cr, palette::amber);
    cairo_fill(cr);
    // The ground curves like a horizon seen through a wide lens.
    cairo_move_to(cr, cx - r, horizon + r * 0.06);
    cairo_curve_to(cr, cx - r * 0.4, horizon - r * 0.06, cx + r * 0.4, horizon - r * 0.06, cx + r,
                   horizon + r * 0.06);
    cairo_line_to(cr, cx + r, cy + r);
    cairo_line_to(cr, cx - r, cy + r);
    cairo_close_path(cr);
    setVerticalGradient(cr, horizon, cy + r, palette::earth, palette::earthDark);
    cairo_fill(cr);
    cairo_restore(cr);

    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_line_width(cr, std::max(1.0, s / 24));
    setColour(cr, palette::cream);
    cairo_stroke(cr);
    if (!small) {
        // The cube the view lies in, hinted by its corners around the disc.
        cairo_set_line_width(cr, s / 40);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColour(cr, palette::amberLight, 0.9);
        const double d = r * 1.2;
        const double arm = r * 0.3;
        for (double sx : {-1.0, 1.0}) {
            for (double sy : {-1.0, 1.0}) {
                cairo_move_to(cr, cx + sx * d, cy + sy * (d - arm));
                cairo_line_to(cr, cx + sx * d, cy + sy * d);
                cairo_line_to(cr, cx + sx * (d - arm), cy + sy * d);
            }
        }
        cairo_stroke(cr);
    }
    tileShape(cr);
    cairo_set_line_width(cr, std::max(1.0, s / 64));
    setColour(cr, palette::ink, 0.9);
    cairo_stroke(cr);
}

} // namespace

std::unique_ptr<PictureCanvas> drawProgramIcon(int size) {
    auto canvas = std::make_unique<PictureCanvas>(size, size);
    paintProgramIcon(canvas->context(), size, size <= 24);
    return canvas;
}

void writeProgramIconSvg(const std::string& path) {
    // The large icon's drawing as vector paths, for the icon theme's scalable folder.
    constexpr double side = 256;
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), side, side);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    paintProgramIcon(cr, side, false);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw ioException(path, ioException::Writing, cairo_status_to_string(status));
    }
}
