#include "editor/engine/window_title.h"

std::string windowTitle(const std::optional<std::string>& documentTitle, bool modified,
                        float heading, float pitch) {
    std::string title = documentTitle ? *documentTitle : "Untitled";
    title += modified ? " *  [" : " [";
    title += shownView(heading, pitch);
    title += "] - Halvoren";
    return title;
}
