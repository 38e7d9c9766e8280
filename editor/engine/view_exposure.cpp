#include "editor/engine/view_exposure.h"

#include "platform/settings_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr const char* stopsSetting = "Exposure";
constexpr const char* curveSetting = "ToneCurve";

float clampedStops(float stops) {
    return std::clamp(stops, Exposure::minStops, Exposure::maxStops);
}

// The stops of a setting's text; none for anything but one finite number.
std::optional<float> parsedStops(const std::string& text) {
    // from_chars takes no leading plus.
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
    float stops = 0.0f;
    const auto [rest, error] = std::from_chars(begin, end, stops, std::chars_format::fixed);
    if (error != std::errc() || rest != end || !std::isfinite(stops)) {
        return std::nullopt;
    }
    return stops;
}

// The next whole step above (up) or below stops; a value a hair off a step counts as on it.
float nextStep(float stops, bool up) {
    constexpr float slack = 1e-3f;
    const float steps = stops / ViewExposure::step;
    const float whole = up ? std::floor(steps + slack) + 1.0f : std::ceil(steps - slack) - 1.0f;
    return clampedStops(whole * ViewExposure::step);
}

} // namespace

void ViewExposure::load() {
    exposure_ = {};
    if (const std::optional<std::string> text =
            readSettingString(stopsSetting, IfMissing::Silent)) {
        if (const std::optional<float> stops = parsedStops(*text)) {
            exposure_.stops = clampedStops(*stops);
        }
    }
    if (const std::optional<std::string> name =
            readSettingString(curveSetting, IfMissing::Silent)) {
        exposure_.curve = toneCurveNamed(*name).value_or(ToneCurve::clip);
    }
}

std::optional<Exposure> ViewExposure::changedBy(Exposure exposure, EditorCommand command) {
    switch (command) {
    case EditorCommand::ExposureBrighter:
        exposure.stops = nextStep(exposure.stops, true);
        return exposure;
    case EditorCommand::ExposureDarker:
        exposure.stops = nextStep(exposure.stops, false);
        return exposure;
    case EditorCommand::ExposureReset:
        exposure.stops = 0.0f;
        return exposure;
    case EditorCommand::ToneCurveClip:
        exposure.curve = ToneCurve::clip;
        return exposure;
    case EditorCommand::ToneCurveFilmic:
        exposure.curve = ToneCurve::filmic;
        return exposure;
    default:
        return std::nullopt;
    }
}

bool ViewExposure::set(Exposure exposure) {
    exposure.stops = std::isfinite(exposure.stops)
                         ? clampedStops(std::round(exposure.stops * 100.0f) / 100.0f)
                         : 0.0f;
    if (exposure == exposure_) {
        return false;
    }
    if (exposure.stops != exposure_.stops) {
        writeSettingString(stopsSetting, exposureStopsText(exposure.stops));
    }
    if (exposure.curve != exposure_.curve) {
        writeSettingString(curveSetting, toneCurveName(exposure.curve));
    }
    exposure_ = exposure;
    return true;
}

std::string exposureStopsText(float stops) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", double(stops));
    std::string shown = text;
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.') {
        shown.pop_back();
    }
    return shown == "+0" || shown == "-0" ? "0" : shown;
}
