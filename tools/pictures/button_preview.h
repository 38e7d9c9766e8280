// A button picture drawn over the tiled background as the button's normal look blends it,
// enlarged four times, as PNG: what make-pictures leaves for a person to judge.
#pragma once

#include "background_picture.h"
#include "picture_canvas.h"

#include <string>

void writePreview(const std::string& path, const PictureCanvas& button,
                  const BackgroundPicture& background);
