#include "link/canvas_mark.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Beyond this the steps of pi would take long and lose every digit anyway.
constexpr float stepLimit = 1024 * pi;

std::array<std::array<std::int32_t, 2>, 4> corners(const PixelRows& picture) {
    const std::int32_t right = picture.width - 1;
    const std::int32_t bottom = picture.height - 1;
    return {{{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}};
}

} // namespace

std::uint8_t angleByte(float angle) noexcept {
    // A value the block can hold but no view has (infinite, not a number, huge) must not
    // hang the loops below or overflow the conversion.
    if (!std::isfinite(angle)) {
        angle = 0;
    } else if (std::fabs(angle) > stepLimit) {
        angle = std::fmod(angle, pi);
    }
    while (angle < -pi) {
        angle += pi;
    }
    while (angle > pi) {
        angle -= pi;
    }
    const float scaled = angle * (128.0f / pi) + 128.0f;
    return static_cast<std::uint8_t>(static_cast<int>(scaled) & 0xFF);
}

std::uint32_t canvasMark(float heading, float pitch) noexcept {
    return markMask ^ (std::uint32_t(angleByte(heading)) * 256u + angleByte(pitch));
}

std::uint32_t pixelNumber(const PixelRows& picture, std::int32_t x, std::int32_t y) noexcept {
    const std::uint8_t* p = picture.pixel(x, y);
    const bool swap = picture.order == ByteOrder::BlueGreenRed;
    return std::uint32_t(p[swap ? 2 : 0]) | std::uint32_t(p[1]) << 8 |
           std::uint32_t(p[swap ? 0 : 2]) << 16;
}

void setPixelNumber(const PixelRows& picture, std::int32_t x, std::int32_t y,
                    std::uint32_t number) noexcept {
    std::uint8_t* p = picture.pixel(x, y);
    const bool swap = picture.order == ByteOrder::BlueGreenRed;
    p[swap ? 2 : 0] = std::uint8_t(number);
    p[1] = std::uint8_t(number >> 8);
    p[swap ? 0 : 2] = std::uint8_t(number >> 16);
}

bool hasCanvasMark(const PixelRows& picture, std::uint32_t mark) noexcept {
    if (!picture.valid()) {
        return false;
    }
    for (const auto& [x, y] : corners(picture)) {
        if (pixelNumber(picture, x, y) == mark) {
            return true;
        }
    }
    return false;
}

void stampCanvasMark(const PixelRows& picture, std::uint32_t mark) noexcept {
    if (!picture.valid()) {
        return;
    }
    for (const auto& [x, y] : corners(picture)) {
        setPixelNumber(picture, x, y, mark);
    }
}
