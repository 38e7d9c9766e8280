#include "plugins/watermark_dialog.h"

#include "link/canvas_check.h"
#include "plugins/host_message_sink.h"

#include <array>
#include <iterator>

namespace {

constexpr std::array<HostDialogControl, 4> mismatchControls = {{
    {hostControlCentredText, -1, 7, 7, 176, 26,
     "This doesn't look like the canvas that you were working with before.  Are you sure that "
     "the correct canvas is selected?"},
    {hostControlButton, mismatchApplyPaint, 24, 40, 142, 14,
     "YES: Apply what I've painted to the panorama "},
    {hostControlButton, mismatchIgnorePaint, 24, 57, 142, 14, "YES: But ignore what I've painted"},
    {hostControlDefaultButton, mismatchCancel, 38, 77, 115, 14,
     "Cancel: the wrong canvas is selected"},
}};

constexpr HostDialog mismatchDialog = {
    "WMARK_BAD",
    "Watermark Mismatch",
    190,
    102,
    "MS Sans Serif",
    10,
    std::int32_t(std::size(mismatchControls)),
    mismatchControls.data(),
};

} // namespace

const HostDialog& watermarkMismatchDialog() {
    return mismatchDialog;
}

int askWatermarkMismatch(const FilterPlatformData* platformData) {
    return showHostDialog(platformData, mismatchDialog);
}
