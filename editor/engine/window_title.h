// The main window's caption: the panorama's title, whether it changed, and the view as the
// user reads it (base/shown_angles.h).
#pragma once

#include "base/shown_angles.h"

#include <optional>
#include <string>

// "<title> [h=H° v=P°] - Halvoren", or "<title> *  [h=H° v=P°] - Halvoren" when the
// panorama was modified; "Untitled" stands for a panorama without title. UTF-8.
std::string windowTitle(const std::optional<std::string>& documentTitle, bool modified,
                        float heading, float pitch);
