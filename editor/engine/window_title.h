// The main window's caption: the panorama's title, whether it changed, the view as the user
// reads it (base/shown_angles.h), and for a panorama of high dynamic range the exposure it is
// shown through.
#pragma once

#include "base/shown_angles.h"
#include "image/exposure.h"

#include <optional>
#include <string>

// "<title> [h=H° v=P°] - Halvoren", or "<title> *  [h=H° v=P°] - Halvoren" when the
// panorama was modified; "Untitled" stands for a panorama without title. With an exposure
// (a float panorama) its stops follow the view, and the filmic curve is named:
// "<title> [h=H° v=P°] +1.5 EV - Halvoren", "... 0 EV filmic - Halvoren". UTF-8.
std::string windowTitle(const std::optional<std::string>& documentTitle, bool modified,
                        float heading, float pitch,
                        const std::optional<Exposure>& exposure = std::nullopt);

// "+1.5 EV", "0 EV", "-2 EV filmic": the exposure as the title names it.
std::string shownExposure(const Exposure& exposure);
