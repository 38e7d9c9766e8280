#include "view/toolkit/control_bar_metrics.h"

using namespace controlBarLayout;

IntSize ControlBarMetrics::viewSizeForClient(IntSize client) const {
    return {client.width - leftMargin - arrowColumnWidth,
            client.height - arrowRowHeight - buttonGap - buttonRowHeight - topMargin};
}

IntSize ControlBarMetrics::clientSizeForView(IntSize view) const {
    return {leftMargin + view.width + arrowColumnWidth,
            arrowRowHeight + view.height + buttonGap + buttonRowHeight + topMargin};
}
