#include "view/window/view_scene.h"

#include <algorithm>

ViewScene::ViewScene()
    : view_(std::make_unique<ImageWidget>(IntPoint{0, 0})),
      indicator_(std::make_unique<TickWidget>(IntPoint{0, 0}, IntSize{})) {
    widgets_.add(view_.get());
    widgets_.add(indicator_.get());
}

ViewScene::~ViewScene() {
    widgets_.removeAll();
}

void ViewScene::layout(IntSize clientSize) {
    clientSize_ = clientSize;
    view_->setSize(viewSize());
    indicator_->setSize(viewSize());
}

IntPoint ViewScene::viewPosition() const {
    return view_->resolvePosition(clientSize_);
}

IntSize ViewScene::viewSize() const {
    return {std::max(clientSize_.width, 0), std::max(clientSize_.height, 0)};
}

void ViewScene::clearWindow(PixelTransfer& target) {
    if (!background_ || background_->width <= 0 || background_->height <= 0) {
        return;
    }
    for (int y = 0; y < clientSize_.height; y += background_->height) {
        for (int x = 0; x < clientSize_.width; x += background_->width) {
            target.drawBGR({x, y}, *background_);
        }
    }
}

bool ViewScene::drawFrame(PixelTransfer& target, bool full, float heading, float pitch) {
    const ViewFrame::Outcome outcome = frame_.prepare(full, heading, pitch, viewSize());
    if (outcome == ViewFrame::Outcome::Suspended) {
        return false;
    }
    if (view_->image() != frame_.viewPicture()) {
        view_->setImage(frame_.viewPicture());
        view_->setChanged(true);
    }
    if (outcome == ViewFrame::Outcome::Rendered) {
        const PositionIndicatorValues values = frame_.indicatorValues();
        indicator_->setValues(values.horizontal, values.vertical);
        view_->setChanged(true);
        indicator_->setChanged(true);
    }
    widgets_.drawAll(target, full, clientSize_);
    return true;
}

void ViewScene::markViewChanged() {
    frame_.markViewChanged();
    view_->setChanged(true);
    indicator_->setChanged(true);
}

void ViewScene::markFrameChanged() {}

void ViewScene::setButtonLook(ControlRole /*button*/, ButtonLook /*look*/) {}

ControlHit ViewScene::hitTest(IntPoint point) const {
    const Widget* hit = widgets_.hitTest(clientSize_, point);
    if (hit == view_.get()) {
        return {ControlRole::View, view_->resolvePosition(clientSize_), view_->size()};
    }
    return {};
}
