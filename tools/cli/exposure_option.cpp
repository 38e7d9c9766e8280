/*
 * Turns the two display options into an Exposure. An option that is absent leaves its default in
 * place, and the first bad value ends the check, so a bad --exposure hides a bad --tone.
 */
#include "exposure_option.h"

ExposureChoice chooseExposure(const CommandLine& line) {
    ExposureChoice choice;
    if (const auto text = line.option("--exposure")) {
        const auto stops = parseNumber(*text, Exposure::minStops, Exposure::maxStops);
        if (!stops) {
            choice.problem = "--exposure takes stops from -20 to 20";
            return choice;
        }
        choice.exposure.stops = float(*stops);
    }
    if (const auto text = line.option("--tone")) {
        const auto curve = toneCurveNamed(*text);
        if (!curve) {
            choice.problem = "--tone is clip or filmic";
            return choice;
        }
        choice.exposure.curve = *curve;
    }
    return choice;
}
