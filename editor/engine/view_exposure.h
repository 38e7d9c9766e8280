// The exposure the window shows a panorama of high dynamic range through, and the one its
// canvas is rendered through for Paint this view: stops and a tone curve, changed by the
// View menu's Exposure commands and kept in the settings ("Exposure", stops as a decimal
// text such as "1.5"; "ToneCurve", "clip" or "filmic") for the next start.
#pragma once

#include "editor/engine/editor_command.h"
#include "image/exposure.h"

#include <optional>
#include <string>

class ViewExposure {
public:
    // One step of Brighter and Darker, in stops.
    static constexpr float step = 0.5f;

    // The kept exposure; 0 stops and the clip curve where a setting is missing or holds no
    // exposure (a stored value outside the range offered is brought into it).
    void load();

    const Exposure& exposure() const { return exposure_; }
    // Whether the command's menu item shows a check mark: Clip or Filmic, the curve in use.
    bool checks(EditorCommand command) const {
        return (command == EditorCommand::ToneCurveClip && exposure_.curve == ToneCurve::clip) ||
               (command == EditorCommand::ToneCurveFilmic && exposure_.curve == ToneCurve::filmic);
    }

    // The exposure after Brighter, Darker, Reset, Clip or Filmic: Brighter and Darker go to
    // the next whole step up or down (from 0.7 to 1 and 0.5), within Exposure::minStops to
    // maxStops. None for any other command.
    static std::optional<Exposure> changedBy(Exposure exposure, EditorCommand command);
    // Takes an exposure and keeps it in the settings; its stops are brought into the range
    // offered and to the nearest hundredth. False where nothing changed.
    bool set(Exposure exposure);

private:
    Exposure exposure_;
};

// Stops as the title shows them and the setting keeps them: a sign but for 0, up to two
// decimals, no trailing zeros ("+1.5", "0", "-0.25").
std::string exposureStopsText(float stops);
