#include "editor/engine/window_title.h"

#include "editor/engine/view_exposure.h"

std::string windowTitle(const std::optional<std::string>& documentTitle, bool modified,
                        float heading, float pitch, const std::optional<Exposure>& exposure) {
    std::string title = documentTitle ? *documentTitle : "Untitled";
    title += modified ? " *  [" : " [";
    title += shownView(heading, pitch);
    title += "]";
    if (exposure) {
        // Appended in two steps: " " + a temporary string trips GCC 12's restrict warning.
        title += ' ';
        title += shownExposure(*exposure);
    }
    title += " - Halvoren";
    return title;
}

std::string shownExposure(const Exposure& exposure) {
    std::string shown = exposureStopsText(exposure.stops) + " EV";
    if (exposure.curve == ToneCurve::filmic) {
        shown += " filmic";
    }
    return shown;
}
