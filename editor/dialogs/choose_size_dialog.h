// "Halvoren: Choose size" ("GETSIZEFOV"): the canvas size a view is sent to the paint
// program with, showing its memory and the field of view it gives at nominal resolution.
#pragma once

#include "editor/dialogs/resource_dialog.h"
#include "editor/dialogs/widget_controls.h"
#include "editor/models/choose_size_dialog_model.h"

class ChooseSizeDialog : public ResourceDialog {
public:
    // Opening sets rememberedNewPanoramaSize to faceSize, as the model does.
    ChooseSizeDialog(QWidget* parent, IntSize faceSize, IntSize proposedCanvasSize,
                     IntSize& rememberedNewPanoramaSize);

    IntSize chosenSize() const { return model_.chosenSize(); }

protected:
    void editLostFocus(int id) override;
    void buttonPressed(int id) override;

private:
    WidgetControls controls_;
    ChooseSizeDialogModel model_;
};
