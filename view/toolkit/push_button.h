// A button of the control bar: a 32-bit picture with alpha, blended in software over the
// pixels that lie under it, in one of three looks. What lay under it is read back on its
// first draw and on every forced draw; between them the button is composed again from those
// kept pixels, so that a partial repaint never reads the frame buffer.
#pragma once

#include "image/bgra_image.h"
#include "image/raw_image.h"
#include "view/toolkit/widget.h"

#include <memory>
#include <string_view>

class PushButton : public Widget {
public:
    enum Look : int { normal = 0, highlighted = 1, pressed = 2 };

    // The picture is the resource of that type and name (the control bar's are "TARGA32");
    // the button takes its size. A missing resource gives an empty button of 0 x 0.
    PushButton(IntPoint position, std::string_view resourceType, std::string_view resourceName);
    // A button of a picture at hand.
    PushButton(IntPoint position, std::unique_ptr<BGRAImage> picture);
    ~PushButton() override;

    void draw(PixelTransfer& target, IntSize windowSize, bool force) override;

    int look() const { return look_; }
    // Sets the look the next draw shows; marking the button changed is the caller's part.
    void setLook(int look) { look_ = look; }

    // How far the pressed look moves the picture right and down: 2 pixels, more on a screen
    // of more pixels per unit.
    void setPressShift(int pixels) { pressShift_ = pixels; }
    int pressShift() const { return pressShift_; }

    bool invertHighlight() const { return invertHighlight_; }
    // In the highlighted look, partly transparent pixels show the inverted picture colour.
    void setInvertHighlight(bool invert) { invertHighlight_ = invert; }

    const BGRAImage& picture() const { return *picture_; }

private:
    void compose(PixelTransfer& target, IntPoint position, bool reread);

    std::unique_ptr<BGRAImage> picture_;
    // What lies under the button, red, green, blue; its width rounded up to a multiple of 4.
    std::unique_ptr<RawImage> background_;
    // The blended button of the look composedLook_, blue, green, red.
    std::unique_ptr<RawImage> composed_;
    int look_ = normal;
    int composedLook_ = normal;
    bool invertHighlight_ = false;
    int pressShift_ = 2;
};
