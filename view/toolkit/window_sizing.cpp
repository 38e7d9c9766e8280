#include "view/toolkit/window_sizing.h"

#include <algorithm>

namespace {

// The factor that brings a wanted side within [smallest, largest], 1 when it lies within.
float factorFor(int wanted, int smallest, int largest) {
    if (wanted < smallest) {
        return float(smallest) / float(wanted);
    }
    if (wanted > largest) {
        return float(largest) / float(wanted);
    }
    return 1.0f;
}

// The factor is single precision; the product is taken wider and truncated, so a factor a
// little below a whole ratio gives one pixel less (100 x (333 / 100) gives 332).
int scaled(int side, float factor) {
    return int(double(side) * double(factor));
}

// One side clamped by its own factor.
int clampedAlone(int wanted, int smallest, int largest) {
    return wanted <= 0 ? smallest : scaled(wanted, factorFor(wanted, smallest, largest));
}

} // namespace

IntSize fittedViewSize(const ControlBarMetrics& metrics, IntSize wanted, bool fit) {
    const IntSize smallest = metrics.minimumView();
    const IntSize largest = metrics.maximumView();
    // A side of nothing has no factor (and no aspect): it takes the smallest size, and the
    // other side is clamped on its own.
    const IntSize perAxis{clampedAlone(wanted.width, smallest.width, largest.width),
                          clampedAlone(wanted.height, smallest.height, largest.height)};
    if (!fit || wanted.width <= 0 || wanted.height <= 0) {
        return perAxis;
    }
    const float aspect = float(wanted.width) / float(wanted.height);
    const float widestKept = float(largest.width) / float(smallest.height);
    const float narrowestKept = float(smallest.width) / float(largest.height);
    const float widthFactor = factorFor(wanted.width, smallest.width, largest.width);
    const float heightFactor = factorFor(wanted.height, smallest.height, largest.height);
    if (aspect < narrowestKept || aspect > widestKept) {
        return perAxis;
    }
    const float factor = widthFactor >= 1.0f && heightFactor >= 1.0f
                             ? std::max(widthFactor, heightFactor)
                             : std::min(widthFactor, heightFactor);
    return {scaled(wanted.width, factor), scaled(wanted.height, factor)};
}

IntSize windowSizeForView(const ControlBarMetrics& metrics, const SizedWindow& window,
                          IntSize wanted, bool fit) {
    const IntSize decoration = window.decorationSize();
    // The screen's area holds the whole window: its frame and menu bar leave the rest to the
    // client area (never less than the smallest one).
    ControlBarMetrics within = metrics;
    within.maximumClient = {
        std::max(metrics.maximumClient.width - decoration.width, metrics.minimumClient.width),
        std::max(metrics.maximumClient.height - decoration.height, metrics.minimumClient.height)};
    const IntSize client = within.clientSizeForView(fittedViewSize(within, wanted, fit));
    return {client.width + decoration.width, client.height + decoration.height};
}

void applyWindowSize(SizedWindow& window, IntSize outerSize) {
    if (window.outerSize() != outerSize) {
        window.resizeOuter(outerSize);
    }
}

IntSize minimumTrackingSize(const ControlBarMetrics& metrics, const SizedWindow& window) {
    return windowSizeForView(metrics, window, {128, 128}, false);
}
