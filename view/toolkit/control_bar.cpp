#include "view/toolkit/control_bar.h"

#include "image_loading/image_loaders.h"
#include "view/toolkit/window_sizing.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr const char* buttonType = "TARGA32";

// The picture drawn for the scale ("BUTTON_FILE-2x"), else the plain one; pressed, it
// moves as far as the bar at 1 moves it, scaled.
std::unique_ptr<PushButton> button(const char* name, int scale, IntPoint position = {}) {
    std::unique_ptr<PushButton> made;
    if (scale > 1) {
        made = std::make_unique<PushButton>(position, buttonType,
                                            std::string(name) + "-" + std::to_string(scale) + "x");
    }
    if (!made || made->size().width <= 0) {
        made = std::make_unique<PushButton>(position, buttonType, name);
    }
    made->setPressShift(2 * scale);
    return made;
}

} // namespace

ControlBar::ControlBar(std::function<IntSize()> fullScreenClientSize)
    : fullScreenClientSize_(std::move(fullScreenClientSize)) {}

ControlBar::~ControlBar() {
    list_.removeAll();
}

void ControlBar::ensureBuilt() {
    if (!isBuilt()) {
        buildControlBar();
    }
}

void ControlBar::setScale(int scale) {
    scale = std::clamp(scale, 1, 3);
    if (scale == scale_) {
        return;
    }
    scale_ = scale;
    if (isBuilt()) {
        list_.removeAll();
        fileButton_.reset();
        buildControlBar();
    }
}

void ControlBar::buildControlBar() {
    if (isBuilt()) {
        return;
    }
    // The fixed sizes at the scale; the pictures' sizes are the scale's own.
    const int s = scale_;
    const int leftMargin = controlBarLayout::leftMargin * s;
    const int topMargin = controlBarLayout::topMargin * s;
    const int outerBevelWidth = controlBarLayout::outerBevelWidth * s;
    const int outerBevelHeight = controlBarLayout::outerBevelHeight * s;
    const int viewBevelWidth = controlBarLayout::viewBevelWidth * s;
    const int viewBevelHeight = controlBarLayout::viewBevelHeight * s;
    metrics_ = ControlBarMetrics{};
    metrics_.scale = s;
    metrics_.maximumClient = fullScreenClientSize_ ? fullScreenClientSize_() : IntSize{};
    IntSize& minimum = metrics_.minimumClient;
    minimum = {leftMargin, controlBarLayout::fixedMinimumHeight * s};

    outerFrame_ = std::make_unique<BevelWidget>(IntPoint{}, IntSize{}, outerBevelWidth,
                                                outerBevelHeight, BevelWidget::raised);
    list_.add(outerFrame_.get());

    // The menu buttons along the top edge, from the left margin on.
    fileButton_ = button("BUTTON_FILE", s);
    metrics_.buttonRowHeight = fileButton_->size().height;
    minimum.height += metrics_.buttonRowHeight;
    minimum.width += fileButton_->size().width;
    // A negative place counts from the far edge's last pixel; at a scale the edge is that
    // many pixels wide, so the row lies where the bar at 1 has it, scaled.
    const int rowY = -(topMargin + metrics_.buttonRowHeight + s - 1);
    fileButton_->setPosition({leftMargin, rowY});
    list_.add(fileButton_.get());
    int nextX = leftMargin + fileButton_->size().width;
    paintButton_ = button("BUTTON_PAINT", s, {nextX, rowY});
    minimum.width += paintButton_->size().width;
    list_.add(paintButton_.get());
    nextX += paintButton_->size().width;
    helpButton_ = button("BUTTON_HELP", s, {nextX, rowY});
    minimum.width += helpButton_->size().width;
    list_.add(helpButton_.get());

    // The row under the view and the column beside it; the layout places them.
    leftArrow_ = button("BUTTON_ARROWLEFT", s);
    metrics_.arrowRowHeight =
        leftArrow_->size().height + viewBevelHeight + outerBevelHeight + 2 * s;
    minimum.height += leftArrow_->size().height;
    list_.add(leftArrow_.get());
    rightArrow_ = button("BUTTON_ARROWRIGHT", s);
    list_.add(rightArrow_.get());
    compass_ = button("BUTTON_ARROWFLBR", s);
    list_.add(compass_.get());
    upArrow_ = button("BUTTON_ARROWUP", s);
    metrics_.arrowColumnWidth = upArrow_->size().width + outerBevelWidth + viewBevelWidth + 2 * s;
    list_.add(upArrow_.get());
    horizon_ = button("BUTTON_ARROWUHD", s);
    list_.add(horizon_.get());
    downArrow_ = button("BUTTON_ARROWDOWN", s);
    list_.add(downArrow_.get());

    // The logo keeps to the top right corner, left of the arrow column.
    logo_ = button("BUTTON_LOGO", s);
    const int logoRight = logo_->size().width + metrics_.arrowColumnWidth;
    logo_->setPosition({-(logoRight + s - 1), rowY});
    logo_->setInvertHighlight(true);
    minimum.width += logoRight;
    list_.add(logo_.get());

    viewFrame_ = std::make_unique<BevelWidget>(
        IntPoint{leftMargin - viewBevelWidth, metrics_.arrowRowHeight - viewBevelHeight}, IntSize{},
        viewBevelWidth, viewBevelHeight, BevelWidget::sunken);
    list_.add(viewFrame_.get());
    view_ = std::make_unique<ImageWidget>(IntPoint{leftMargin, metrics_.arrowRowHeight});
    list_.add(view_.get());
    positionIndicator_ =
        std::make_unique<TickWidget>(IntPoint{leftMargin, metrics_.arrowRowHeight}, IntSize{});
    positionIndicator_->setScale(s);
    list_.add(positionIndicator_.get());

    // The background drawn for the scale ("BACKGROUND-2x"), else the plain one.
    if (s > 1) {
        background_ = loadRawImageResource("BACKGROUND-" + std::to_string(s) + "x");
    }
    if (!background_ || background_->width <= 0) {
        background_ = loadRawImageResource("BACKGROUND");
    }
}

void ControlBar::layoutControlBar(IntSize clientSize) {
    ensureBuilt();
    const int s = scale_;
    const int viewBevelWidth = controlBarLayout::viewBevelWidth * s;
    const int viewBevelHeight = controlBarLayout::viewBevelHeight * s;
    const int outerBevelWidth = controlBarLayout::outerBevelWidth * s;
    const int leftMargin = controlBarLayout::leftMargin * s;
    const IntSize viewSize = metrics_.viewSizeForClient(clientSize);
    outerFrame_->setSize(clientSize);
    view_->setSize(viewSize);
    positionIndicator_->setSize(viewSize);
    viewFrame_->setSize(
        {viewSize.width + 2 * viewBevelWidth, viewSize.height + 2 * viewBevelHeight});

    // The compass centred under the view, the arrows beside it, their top edges in line.
    const int y0 = controlBarLayout::outerBevelHeight * s + s;
    const IntSize left = leftArrow_->size();
    const IntSize compass = compass_->size();
    const IntSize right = rightArrow_->size();
    const int leftX = viewSize.width / 2 + leftMargin - compass.width / 2 - left.width;
    leftArrow_->setPosition({leftX, y0});
    compass_->setPosition({leftX + left.width, y0 + left.height - compass.height});
    rightArrow_->setPosition({leftX + left.width + compass.width, y0 + left.height - right.height});

    // The horizon button centred beside the view, down below it and up above it.
    const int x = clientSize.width - upArrow_->size().width - outerBevelWidth - s;
    const int downY = viewSize.height / 2 - horizon_->size().height / 2 -
                      downArrow_->size().height + metrics_.arrowRowHeight;
    downArrow_->setPosition({x, downY});
    const int horizonY = downY + downArrow_->size().height;
    horizon_->setPosition({x, horizonY});
    upArrow_->setPosition({x, horizonY + horizon_->size().height});
}

IntSize ControlBar::viewSizeForClient(IntSize clientSize) {
    return metrics().viewSizeForClient(clientSize);
}

IntSize ControlBar::windowSizeForView(const SizedWindow& window, IntSize wantedView, bool fit) {
    return ::windowSizeForView(metrics(), window, wantedView, fit);
}

void ControlBar::applyWindowSize(SizedWindow& window, IntSize outerSize) {
    ensureBuilt();
    ::applyWindowSize(window, outerSize);
}

IntSize ControlBar::minimumTrackingSize(const SizedWindow& window) {
    return ::minimumTrackingSize(metrics(), window);
}

const ControlBarMetrics& ControlBar::metrics() {
    ensureBuilt();
    return metrics_;
}

WidgetList& ControlBar::widgets() {
    ensureBuilt();
    return list_;
}

const RawImage& ControlBar::background() {
    ensureBuilt();
    return *background_;
}

BevelWidget& ControlBar::outerFrame() {
    ensureBuilt();
    return *outerFrame_;
}

PushButton& ControlBar::fileButton() {
    ensureBuilt();
    return *fileButton_;
}

PushButton& ControlBar::paintButton() {
    ensureBuilt();
    return *paintButton_;
}

PushButton& ControlBar::helpButton() {
    ensureBuilt();
    return *helpButton_;
}

PushButton& ControlBar::leftArrow() {
    ensureBuilt();
    return *leftArrow_;
}

PushButton& ControlBar::rightArrow() {
    ensureBuilt();
    return *rightArrow_;
}

PushButton& ControlBar::compass() {
    ensureBuilt();
    return *compass_;
}

PushButton& ControlBar::upArrow() {
    ensureBuilt();
    return *upArrow_;
}

PushButton& ControlBar::horizon() {
    ensureBuilt();
    return *horizon_;
}

PushButton& ControlBar::downArrow() {
    ensureBuilt();
    return *downArrow_;
}

PushButton& ControlBar::logo() {
    ensureBuilt();
    return *logo_;
}

BevelWidget& ControlBar::viewFrame() {
    ensureBuilt();
    return *viewFrame_;
}

ImageWidget& ControlBar::view() {
    ensureBuilt();
    return *view_;
}

TickWidget& ControlBar::positionIndicator() {
    ensureBuilt();
    return *positionIndicator_;
}
