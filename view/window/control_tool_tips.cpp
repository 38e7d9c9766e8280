#include "view/window/control_tool_tips.h"

const char* controlToolTip(const ControlHit& hit, IntPoint point, int scale) {
    const int strip = indicatorStrip * scale;
    switch (hit.role) {
    case ControlRole::View:
        if (point.y < hit.position.y + strip ||
            point.x >= hit.position.x + hit.size.width - strip) {
            return "Where you look: the marker along the bottom shows the heading, the one "
                   "along the right edge the pitch";
        }
        return "Drag to look around; the wheel, + and - zoom";
    case ControlRole::FileButton:
        return "File: new, open, save, resize the panorama, preferences";
    case ControlRole::PaintButton:
        return "Paint this view in your paint program (Enter)";
    case ControlRole::HelpButton:
        return "Help: the user manual, about Halvoren (F1)";
    case ControlRole::LeftArrow:
        return "Turn left; hold to keep turning (Left arrow key)";
    case ControlRole::RightArrow:
        return "Turn right; hold to keep turning (Right arrow key)";
    case ControlRole::Compass:
        return "Look forward, right, back or left: click that side of the compass";
    case ControlRole::UpArrow:
        return "Tilt up; hold to keep tilting (Up arrow key)";
    case ControlRole::Horizon:
        return "Look straight up, at the horizon or straight down: click the top, the middle "
               "or the bottom";
    case ControlRole::DownArrow:
        return "Tilt down; hold to keep tilting (Down arrow key)";
    case ControlRole::Logo:
        return "Halvoren's web page";
    case ControlRole::None:
        break;
    }
    return nullptr;
}
