#include "view/window/view_scene.h"

#include <algorithm>
#include <array>
#include <utility>

ViewScene::ViewScene(std::function<IntSize()> fullScreenClientSize)
    : bar_(std::move(fullScreenClientSize)) {}

void ViewScene::layout(IntSize clientSize) {
    clientSize_ = clientSize;
    bar_.layoutControlBar(clientSize);
    viewPosition_ = bar_.view().resolvePosition(clientSize);
    // A client area smaller than the margins (a window not sized yet) has no view area.
    const IntSize view = bar_.viewSizeForClient(clientSize);
    viewSize_ = {std::max(view.width, 0), std::max(view.height, 0)};
}

void ViewScene::clearWindow(PixelTransfer& target) {
    const RawImage& background = bar_.background();
    if (background.width <= 0 || background.height <= 0 || background.pixels == nullptr) {
        return;
    }
    target.tileBGR(clientSize_, background);
}

bool ViewScene::drawFrame(PixelTransfer& target, bool full, float heading, float pitch) {
    const ViewFrame::Outcome outcome = frame_.prepare(full, heading, pitch, viewSize_);
    if (outcome == ViewFrame::Outcome::Suspended) {
        return false;
    }
    // The view picture as it is, or the preview doubled to the view's size.
    ImageWidget& view = bar_.view();
    const bool preview = frame_.showsPreview();
    const RawImage* picture = preview ? frame_.previewPicture() : frame_.viewPicture();
    const bool same = view.image() == picture && view.doubled() == preview;
    const IntSize before = view.size();
    if (preview) {
        view.setDoubledImage(picture, viewSize_);
    } else {
        view.setImage(picture);
    }
    if (!same || view.size() != before) {
        view.setChanged(true);
    }
    if (outcome == ViewFrame::Outcome::Rendered) {
        const PositionIndicatorValues values = frame_.indicatorValues();
        bar_.positionIndicator().setValues(values.horizontal, values.vertical);
        view.setChanged(true);
        bar_.positionIndicator().setChanged(true);
    }
    bar_.widgets().drawAll(target, full, clientSize_);
    return true;
}

void ViewScene::markViewChanged() {
    frame_.markViewChanged();
    bar_.view().setChanged(true);
    bar_.positionIndicator().setChanged(true);
}

void ViewScene::markFrameChanged() {
    bar_.outerFrame().setChanged(true);
}

void ViewScene::setButtonLook(ControlRole button, ButtonLook look) {
    if (PushButton* pushButton = buttonOf(button)) {
        pushButton->setLook(int(look));
        pushButton->setChanged(true);
    }
}

ButtonLook ViewScene::buttonLook(ControlRole button) {
    const PushButton* pushButton = buttonOf(button);
    return pushButton != nullptr ? ButtonLook(pushButton->look()) : ButtonLook::Normal;
}

Widget* ViewScene::widgetOf(ControlRole role) {
    if (role == ControlRole::View) {
        return &bar_.view();
    }
    return buttonOf(role);
}

PushButton* ViewScene::buttonOf(ControlRole role) {
    switch (role) {
    case ControlRole::FileButton:
        return &bar_.fileButton();
    case ControlRole::PaintButton:
        return &bar_.paintButton();
    case ControlRole::HelpButton:
        return &bar_.helpButton();
    case ControlRole::LeftArrow:
        return &bar_.leftArrow();
    case ControlRole::RightArrow:
        return &bar_.rightArrow();
    case ControlRole::Compass:
        return &bar_.compass();
    case ControlRole::UpArrow:
        return &bar_.upArrow();
    case ControlRole::Horizon:
        return &bar_.horizon();
    case ControlRole::DownArrow:
        return &bar_.downArrow();
    case ControlRole::Logo:
        return &bar_.logo();
    case ControlRole::View:
    case ControlRole::None:
        break;
    }
    return nullptr;
}

ControlHit ViewScene::place(ControlRole role) {
    const Widget* widget = widgetOf(role);
    if (widget == nullptr) {
        return {};
    }
    return {role, widget->resolvePosition(clientSize_), widget->size()};
}

ControlHit ViewScene::hitTest(IntPoint point) {
    const Widget* hit = bar_.widgets().hitTest(clientSize_, point);
    if (hit == nullptr) {
        return {};
    }
    // The indicator lies over the view and stands for it.
    if (hit == &bar_.positionIndicator()) {
        return place(ControlRole::View);
    }
    constexpr std::array roles{
        ControlRole::View,       ControlRole::FileButton, ControlRole::PaintButton,
        ControlRole::HelpButton, ControlRole::LeftArrow,  ControlRole::RightArrow,
        ControlRole::Compass,    ControlRole::UpArrow,    ControlRole::Horizon,
        ControlRole::DownArrow,  ControlRole::Logo};
    for (ControlRole role : roles) {
        if (widgetOf(role) == hit) {
            return place(role);
        }
    }
    return {};
}
