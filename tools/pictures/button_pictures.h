// The control bar's button pictures, each with its resource name and its drawing: slate
// plates with cream labels and amber arrows, soft shadows below and to the right that the
// button's blending shows and its pressed look leaves behind.
#pragma once

#include "picture_canvas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ButtonPicture {
    std::string name;
    std::function<std::unique_ptr<PictureCanvas>()> draw;
};

// In the order of the control bar.
std::vector<ButtonPicture> buttonPictures();
