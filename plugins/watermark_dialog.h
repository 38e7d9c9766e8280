// The Watermark Mismatch dialog ("WMARK_BAD"), asked when the canvas a plug-in runs on
// carries neither the expected mark nor a command tag.
#pragma once

#include "plugins/filter_interface.h"
#include "plugins/host_user_interface.h"

inline constexpr int mismatchApplyPaintId = 1003;
inline constexpr int mismatchIgnorePaintId = 1004;
inline constexpr int mismatchCancelId = 1005;

// The dialog as the plug-in's resource describes it.
const HostDialog& watermarkMismatchDialog();

enum class MismatchChoice {
    // Send the canvas and paint it onto the panorama.
    ApplyPaint,
    // Send the canvas, let the editor follow its view, paint nothing.
    IgnorePaint,
    // The wrong canvas is selected: end the run.
    Stop,
};

// Shows the dialog owned by the host window; a dialog the host cannot show is reported with
// the system error text and the run goes on with the paint applied.
MismatchChoice askWatermarkMismatch(const FilterPlatformData* platformData);
