#include "view/toolkit/control_bar_metrics.h"

using namespace controlBarLayout;

IntSize ControlBarMetrics::viewSizeForClient(IntSize client) const {
    return {client.width - leftMargin * scale - arrowColumnWidth,
            client.height - arrowRowHeight - (buttonGap + topMargin) * scale - buttonRowHeight};
}

IntSize ControlBarMetrics::clientSizeForView(IntSize view) const {
    return {leftMargin * scale + view.width + arrowColumnWidth,
            arrowRowHeight + view.height + (buttonGap + topMargin) * scale + buttonRowHeight};
}
