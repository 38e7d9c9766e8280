#include "view/toolkit/push_button.h"

#include "image_loading/image_loaders.h"
#include "view/toolkit/button_blending.h"

#include <utility>

namespace {

// The rows of the three pictures are walked together: picture (blue, green, red, alpha),
// background (red, green, blue), composed (blue, green, red).
void composeUnshifted(const BGRAImage& picture, const RawImage& background, RawImage& composed,
                      int look, bool invert) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* b = picture.pixel(x, y);
            const std::uint8_t* g = background.pixel(x, y);
            std::uint8_t* out = composed.pixel(x, y);
            const int a = b[3];
            for (int c = 0; c < 3; ++c) {
                // Channel c of the picture and of the result is blue, green, red; the
                // background holds them the other way round.
                const int under = g[2 - c];
                out[c] = look == PushButton::highlighted
                             ? buttonBlending::highlighted(b[c], under, a, invert)
                             : buttonBlending::normal(b[c], under, a);
            }
        }
    }
}

// The picture moved shift pixels right and shift down over the background; the left
// columns and the top rows it leaves show only the background.
void composePressed(const BGRAImage& picture, const RawImage& background, RawImage& composed,
                    int shift) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* g = background.pixel(x, y);
            std::uint8_t* out = composed.pixel(x, y);
            out[0] = g[2];
            out[1] = g[1];
            out[2] = g[0];
        }
    }
    for (int y = 0; y + shift < picture.height; ++y) {
        for (int x = shift; x < picture.width; ++x) {
            const std::uint8_t* b = picture.pixel(x - shift, y + shift);
            const std::uint8_t* g = background.pixel(x, y);
            std::uint8_t* out = composed.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                out[c] = buttonBlending::pressed(b[c], g[2 - c], b[3]);
            }
        }
    }
}

std::unique_ptr<BGRAImage> orEmpty(std::unique_ptr<BGRAImage> picture) {
    return picture ? std::move(picture) : BGRAImage::empty();
}

} // namespace

PushButton::PushButton(IntPoint position, std::string_view resourceType,
                       std::string_view resourceName)
    : PushButton(position, loadBGRAImageResource(resourceName, resourceType)) {}

PushButton::PushButton(IntPoint position, std::unique_ptr<BGRAImage> picture)
    : Widget(position, {}), picture_(orEmpty(std::move(picture))) {
    Widget::setSize(picture_->size());
}

PushButton::~PushButton() = default;

void PushButton::draw(PixelTransfer& target, IntSize windowSize, bool force) {
    if (picture_->pixels == nullptr || picture_->width <= 0 || picture_->height <= 0) {
        return;
    }
    const IntPoint p = resolvePosition(windowSize);
    if (force || !composed_ || composedLook_ != look_) {
        compose(target, p, force);
    }
    target.drawBGR(p, *composed_);
}

void PushButton::compose(PixelTransfer& target, IntPoint position, bool reread) {
    const IntSize size = picture_->size();
    if (!background_) {
        background_ = std::make_unique<RawImage>(IntSize{(size.width + 3) / 4 * 4, size.height});
        reread = true;
    }
    if (reread) {
        target.readRGB(position, *background_);
    }
    if (!composed_) {
        composed_ = std::make_unique<RawImage>(size);
    }
    if (look_ == pressed) {
        composePressed(*picture_, *background_, *composed_, pressShift_);
    } else {
        composeUnshifted(*picture_, *background_, *composed_, look_, invertHighlight_);
    }
    composedLook_ = look_;
}
