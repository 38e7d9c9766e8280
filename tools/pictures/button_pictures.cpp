#include "button_pictures.h"

#include <cmath>

namespace {

// Where shadows fall: down and to the right, where the pressed look moves the picture.
constexpr double shadowX = 1.5;
constexpr double shadowY = 2.0;
constexpr double shadowBlur = 4.0;
constexpr double shadowAlpha = 0.75;

// A slate plate: a gradient body with a light upper edge and a dark outline.
void plate(cairo_t* cr, const std::function<void(cairo_t*)>& shape, double top, double bottom) {
    shape(cr);
    setVerticalGradient(cr, top, bottom, palette::slateLight, palette::slateDark);
    cairo_fill_preserve(cr);
    setColour(cr, palette::ink, 0.95);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The light catches the upper rim.
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_translate(cr, 0, 1.3);
    shape(cr);
    cairo_translate(cr, 0, -1.3);
    cairo_rectangle(cr, -100, -100, 400, 400);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColour(cr, palette::rim, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
}

void label(cairo_t* cr, const char* text, double centreX, double centreY, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Every label stands on the same baseline, its capitals centred, descenders or not.
    cairo_text_extents_t capital;
    cairo_text_extents(cr, "H", &capital);
    const double x = centreX - extents.width / 2 - extents.x_bearing;
    const double y = centreY + capital.height / 2;
    setColour(cr, palette::ink, 0.7);
    cairo_move_to(cr, x, y + 1);
    cairo_show_text(cr, text);
    setColour(cr, palette::cream);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

// The rounded plate of a button over its top plateHeight rows, with room for its shadow
// at the right and below.
struct Plate {
    double x = 2.5;
    double y = 3.0;
    double width = 0;
    double height = 0;

    Plate(int pictureWidth, int plateHeight)
        : width(pictureWidth - 7.0), height(plateHeight - 8.5) {}
    void path(cairo_t* cr) const { roundedRectangle(cr, x, y, width, height, 8); }
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
};

// A canvas with a plate drawn; finish with its shadow once the plate's face is drawn.
std::unique_ptr<PictureCanvas> platedCanvas(int width, int height, const Plate& p, int scale) {
    auto canvas = std::make_unique<PictureCanvas>(width, height, scale);
    plate(
        canvas->context(), [&p](cairo_t* c) { p.path(c); }, p.y, p.y + p.height);
    return canvas;
}

void plateShadow(PictureCanvas& canvas, const Plate& p) {
    canvas.shadow([&p](cairo_t* c) { p.path(c); }, shadowX, shadowY, shadowBlur, shadowAlpha);
}

std::unique_ptr<PictureCanvas> menuButton(int width, int height, const char* text, int scale) {
    const Plate p(width, height);
    auto canvas = platedCanvas(width, height, p, scale);
    label(canvas->context(), text, p.centreX(), p.centreY(), 14);
    plateShadow(*canvas, p);
    return canvas;
}

// A broad arrow pointing along +x in a unit box centred on the origin, then turned.
void arrowPath(cairo_t* cr, double centreX, double centreY, double size, double angle) {
    cairo_save(cr);
    cairo_translate(cr, centreX, centreY);
    cairo_rotate(cr, angle);
    cairo_scale(cr, size, size);
    const double points[][2] = {{-0.5, -0.16}, {0.02, -0.16}, {0.02, -0.42}, {0.5, 0},
                                {0.02, 0.42},  {0.02, 0.16},  {-0.5, 0.16}};
    cairo_new_path(cr);
    for (const auto& p : points) {
        cairo_line_to(cr, p[0], p[1]);
    }
    cairo_close_path(cr);
    cairo_restore(cr);
}

void amberGlyph(cairo_t* cr, const std::function<void(cairo_t*)>& path, double top, double bottom) {
    path(cr);
    setVerticalGradient(cr, top, bottom, palette::amberLight, palette::amber);
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 1.3);
    setColour(cr, palette::amberDark);
    cairo_stroke(cr);
}

// An arrow button: a plate over the top plateHeight rows with an arrow turned by angle.
std::unique_ptr<PictureCanvas> arrowButton(int width, int height, int plateHeight, double angle,
                                           int scale) {
    const Plate p(width, plateHeight);
    auto canvas = platedCanvas(width, height, p, scale);
    const double size = std::min(p.width, p.height) * 0.78;
    amberGlyph(
        canvas->context(), [&](cairo_t* c) { arrowPath(c, p.centreX(), p.centreY(), size, angle); },
        p.centreY() - size / 2, p.centreY() + size / 2);
    plateShadow(*canvas, p);
    return canvas;
}

// The centre a click is measured from: the pixel at half the size from the lower-left
// corner, in cairo's top-down coordinates.
struct Centre {
    double x;
    double y;
};

Centre clickCentre(int width, int height) {
    return {width / 2 + 0.5, (height - 1 - height / 2) + 0.5};
}

// A small triangle pointing away from the centre along angle (0: right, pi/2: down).
void pointer(cairo_t* cr, Centre c, double distance, double length, double angle) {
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, distance + length, 0);
    cairo_line_to(cr, distance, -length * 0.8);
    cairo_line_to(cr, distance, length * 0.8);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The wedge of a dial around angle (a quarter turn wide), as clicks divide it.
void wedge(cairo_t* cr, Centre c, double radius, double angle) {
    cairo_new_path(cr);
    cairo_move_to(cr, c.x, c.y);
    cairo_arc(cr, c.x, c.y, radius, angle - M_PI / 4, angle + M_PI / 4);
    cairo_close_path(cr);
}

void dialRim(cairo_t* cr, Centre c, double radius) {
    // Dividers along the diagonals, where the quarters meet.
    cairo_set_line_width(cr, 1.0);
    setColour(cr, palette::ink, 0.85);
    for (int k = 0; k < 4; ++k) {
        const double a = M_PI / 4 + k * M_PI / 2;
        cairo_move_to(cr, c.x, c.y);
        cairo_line_to(cr, c.x + radius * std::cos(a), c.y + radius * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_arc(cr, c.x, c.y, radius, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.4);
    setColour(cr, palette::ink, 0.95);
    cairo_stroke(cr);
    cairo_arc(cr, c.x, c.y, radius - 1.3, M_PI * 1.05, M_PI * 1.95);
    cairo_set_line_width(cr, 1.0);
    setColour(cr, palette::rim, 0.6);
    cairo_stroke(cr);
}

// Forward, left, back and right: four quarters of a dial, each with its pointer; forward
// brightest.
std::unique_ptr<PictureCanvas> compassButton(int width, int height, int scale) {
    auto canvas = std::make_unique<PictureCanvas>(width, height, scale);
    cairo_t* cr = canvas->context();
    const Centre c = clickCentre(width, height);
    const double radius = std::min(width, height) / 2.0 - 3.5;
    const double up = -M_PI / 2;
    const double angles[4] = {up, M_PI, M_PI / 2, 0}; // forward, left, back, right
    for (int k = 0; k < 4; ++k) {
        wedge(cr, c, radius, angles[k]);
        const bool lighter = k % 2 == 0;
        setVerticalGradient(cr, c.y - radius, c.y + radius,
                            lighter ? palette::slateLight : palette::slate,
                            lighter ? palette::slate : palette::slateDark);
        cairo_fill(cr);
    }
    for (int k = 0; k < 4; ++k) {
        pointer(cr, c, radius * 0.42, radius * 0.42, angles[k]);
        setColour(cr, k == 0 ? palette::amberLight : palette::amber);
        cairo_fill_preserve(cr);
        setColour(cr, palette::amberDark);
        cairo_set_line_width(cr, 0.9);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    dialRim(cr, c, radius);
    cairo_arc(cr, c.x, c.y, 2.6, 0, 2 * M_PI);
    setColour(cr, palette::cream);
    cairo_fill_preserve(cr);
    setColour(cr, palette::ink);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    canvas->shadow([=](cairo_t* p) { cairo_arc(p, c.x, c.y, radius, 0, 2 * M_PI); }, shadowX,
                   shadowY, shadowBlur, shadowAlpha);
    return canvas;
}

void chevron(cairo_t* cr, Centre c, double offset, double size, bool pointsUp) {
    const double s = pointsUp ? -1 : 1;
    cairo_new_path(cr);
    cairo_move_to(cr, c.x - size, c.y + s * (offset - size * 0.55));
    cairo_line_to(cr, c.x, c.y + s * (offset + size * 0.45));
    cairo_line_to(cr, c.x + size, c.y + s * (offset - size * 0.55));
    cairo_set_line_width(cr, 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Straight up, the horizon and straight down: sky above, ground below, the horizon line
// across the quarters at the sides.
std::unique_ptr<PictureCanvas> horizonButton(int width, int height, int scale) {
    auto canvas = std::make_unique<PictureCanvas>(width, height, scale);
    cairo_t* cr = canvas->context();
    const Centre c = clickCentre(width, height);
    const double radius = std::min(width, height) / 2.0 - 3.5;
    wedge(cr, c, radius, -M_PI / 2);
    setVerticalGradient(cr, c.y - radius, c.y, palette::skyLight, palette::sky);
    cairo_fill(cr);
    wedge(cr, c, radius, M_PI / 2);
    setVerticalGradient(cr, c.y, c.y + radius, palette::earth, palette::earthDark);
    cairo_fill(cr);
    for (double a : {0.0, M_PI}) {
        wedge(cr, c, radius, a);
        setVerticalGradient(cr, c.y - radius, c.y + radius, palette::slateLight,
                            palette::slateDark);
        cairo_fill(cr);
    }
    // The horizon through the side quarters.
    cairo_set_line_width(cr, 2.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, palette::cream);
    for (double s : {-1.0, 1.0}) {
        cairo_move_to(cr, c.x + s * radius * 0.35, c.y);
        cairo_line_to(cr, c.x + s * (radius - 3.0), c.y);
    }
    cairo_stroke(cr);
    chevron(cr, c, radius * 0.55, radius * 0.26, true);
    setColour(cr, palette::ink, 0.6);
    cairo_stroke(cr);
    chevron(cr, {c.x, c.y - 1.0}, radius * 0.55, radius * 0.26, true);
    setColour(cr, palette::cream);
    cairo_stroke(cr);
    chevron(cr, c, radius * 0.55, radius * 0.26, false);
    setColour(cr, palette::amberLight);
    cairo_stroke(cr);
    dialRim(cr, c, radius);
    cairo_arc(cr, c.x, c.y, 2.2, 0, 2 * M_PI);
    setColour(cr, palette::cream);
    cairo_fill(cr);
    canvas->shadow([=](cairo_t* p) { cairo_arc(p, c.x, c.y, radius, 0, 2 * M_PI); }, shadowX,
                   shadowY, shadowBlur, shadowAlpha);
    return canvas;
}

// The emblem of the program icon in small: a round view of sky, sun and ground.
void emblem(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_clip(cr);
    setVerticalGradient(cr, cy - r, cy + r * 0.15, palette::skyDark, palette::skyLight);
    cairo_paint(cr);
    cairo_arc(cr, cx + r * 0.28, cy + r * 0.12, r * 0.36, 0, 2 * M_PI);
    setColour(cr, palette::amber);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - r, cy + r * 0.15, 2 * r, r);
    setVerticalGradient(cr, cy + r * 0.15, cy + r, palette::earth, palette::earthDark);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_line_width(cr, 1.6);
    setColour(cr, palette::cream);
    cairo_stroke(cr);
}

// The name beside the emblem, with a dark halo that the highlighted look turns into a
// light glow.
std::unique_ptr<PictureCanvas> logoButton(int width, int height, int scale) {
    auto canvas = std::make_unique<PictureCanvas>(width, height, scale);
    cairo_t* cr = canvas->context();
    const double r = 15.5;
    const double cx = 5 + r;
    const double cy = height / 2.0 - 1;
    emblem(cr, cx, cy, r);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    const char* name = "Halvoren";
    cairo_text_extents_t extents;
    cairo_text_extents(cr, name, &extents);
    const double textX = cx + r + 7 - extents.x_bearing;
    const double textY = cy - extents.height / 2 - extents.y_bearing;
    cairo_move_to(cr, textX, textY);
    cairo_text_path(cr, name);
    setVerticalGradient(cr, textY + extents.y_bearing, textY, palette::cream, palette::amberLight);
    cairo_fill(cr);
    // An amber rule under the name, on whole pixels so that it is opaque and the highlight
    // brightens it rather than inverting it.
    const double ruleY = std::round(textY + 4.5);
    const double ruleLeft = std::round(textX + 1);
    const double ruleRight = std::round(textX + extents.width);
    cairo_rectangle(cr, ruleLeft, ruleY, ruleRight - ruleLeft, 2);
    setColour(cr, palette::amber);
    cairo_fill(cr);
    canvas->shadow(
        [=](cairo_t* p) {
            cairo_arc(p, cx, cy, r + 1, 0, 2 * M_PI);
            cairo_fill(p);
            cairo_select_font_face(p, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(p, 22);
            cairo_move_to(p, textX, textY);
            cairo_text_path(p, name);
            cairo_rectangle(p, ruleLeft, ruleY, ruleRight - ruleLeft, 2);
        },
        0.5, 1.0, 5.0, 0.9);
    return canvas;
}

} // namespace

std::vector<ButtonPicture> buttonPictures() {
    return {
        {"BUTTON_FILE", [](int s) { return menuButton(64, 40, "File", s); }},
        {"BUTTON_PAINT", [](int s) { return menuButton(64, 40, "Paint", s); }},
        {"BUTTON_HELP", [](int s) { return menuButton(52, 40, "Help", s); }},
        {"BUTTON_ARROWLEFT", [](int s) { return arrowButton(40, 55, 45, M_PI, s); }},
        {"BUTTON_ARROWRIGHT", [](int s) { return arrowButton(40, 45, 45, 0, s); }},
        {"BUTTON_ARROWFLBR", [](int s) { return compassButton(44, 45, s); }},
        {"BUTTON_ARROWUP", [](int s) { return arrowButton(45, 42, 42, -M_PI / 2, s); }},
        {"BUTTON_ARROWUHD", [](int s) { return horizonButton(45, 44, s); }},
        {"BUTTON_ARROWDOWN", [](int s) { return arrowButton(45, 42, 42, M_PI / 2, s); }},
        {"BUTTON_LOGO", [](int s) { return logoButton(153, 47, s); }},
    };
}

std::string scaledPictureName(const std::string& name, int scale) {
    return scale == 1 ? name : name + "-" + std::to_string(scale) + "x";
}
