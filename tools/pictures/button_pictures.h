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
    // The picture at a pixel ratio (1, 2 or 3): the same size in units, scale times the
    // pixels along each side.
    std::function<std::unique_ptr<PictureCanvas>(int scale)> draw;
};

// The pixel ratios the pictures are drawn at, and the resource name of each: "BUTTON_FILE"
// at 1, "BUTTON_FILE-2x" at 2.
inline constexpr int pictureScales[] = {1, 2, 3};
std::string scaledPictureName(const std::string& name, int scale);

// In the order of the control bar.
std::vector<ButtonPicture> buttonPictures();
