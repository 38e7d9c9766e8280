// The program icon: a rounded tile with a round view of sky, sun and ground, the panorama
// seen from inside.
#pragma once

#include "picture_canvas.h"

#include <array>
#include <memory>
#include <string>

inline constexpr std::array<int, 6> programIconSizes{16, 32, 48, 64, 128, 256};

std::unique_ptr<PictureCanvas> drawProgramIcon(int size);
// The same drawing as an SVG file. Throws ioException Writing.
void writeProgramIconSvg(const std::string& path);
