// "Resize Panorama" ("RESAMPLE"): the current and the new size of the cube faces with their
// memory as six faces and as a spherical picture; proportions kept on request; a size that
// does not fit into memory is reset to the largest that does.
#pragma once

#include "editor/dialogs/resource_dialog.h"
#include "editor/dialogs/widget_controls.h"
#include "editor/models/resize_panorama_dialog_model.h"

class ResizePanoramaDialog : public ResourceDialog {
public:
    ResizePanoramaDialog(QWidget* parent, IntSize currentSize,
                         ResizePanoramaDialogModel::MemoryQuery memory = readAvailableMemory);

    IntSize newSize() const { return model_.newSize(); }

protected:
    void editLostFocus(int id) override;
    void buttonPressed(int id) override;

private:
    WidgetControls controls_;
    ResizePanoramaDialogModel model_;
};
