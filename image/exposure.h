// How a picture of high dynamic range is shown in 8 bits: its linear light scaled by 2^stops,
// through a tone curve into [0, 1], then the standard sRGB transfer. The way back, for paint
// made on such a view, gives each shown byte the linear value that shows as it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class ToneCurve : std::uint8_t {
    // Light above the white point shows as white.
    clip,
    // A film-like shoulder (Narkowicz's fit of the ACES curve) that rolls highlights off.
    filmic,
};

// The name a setting and the command line give a curve, and back; none for another word.
std::string_view toneCurveName(ToneCurve curve);
std::optional<ToneCurve> toneCurveNamed(std::string_view name);

struct Exposure {
    // The exposure range offered: a 32-bit float sky of the sun against the night.
    static constexpr float minStops = -20.0f;
    static constexpr float maxStops = 20.0f;

    float stops = 0.0f;
    ToneCurve curve = ToneCurve::clip;

    // 2^stops, the factor the linear light is multiplied by.
    float scale() const;
    friend bool operator==(const Exposure&, const Exposure&) = default;
};

// The sRGB byte a linear value shows as at the exposure; NaN and values at or below 0 show
// as 0.
std::uint8_t shownByte(float linear, const Exposure& exposure);

// Shows count pixels of red, green, blue linear floats (packed) as blue, green, red bytes, the
// first byte of pixel k at bgr + k × bgrStep.
void showPixels(const float* rgb, int count, const Exposure& exposure, std::uint8_t* bgr,
                std::ptrdiff_t bgrStep);

// The linear value of each byte as shown at one exposure: the middle of the linear values that
// show as it, so that shownByte(linear(b)) == b. The clip curve's 255 gives the white point
// (1 / scale); light above it cannot be painted back through 8 bits.
class ShownToLinear {
public:
    explicit ShownToLinear(const Exposure& exposure);
    float operator[](std::uint8_t byte) const { return linear_[byte]; }

private:
    std::array<float, 256> linear_{};
};
