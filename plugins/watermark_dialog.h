// The Watermark Mismatch dialog ("WMARK_BAD"), asked when the canvas a plug-in runs on
// carries neither the expected mark nor a command tag.
#pragma once

#include "filter_interface/filter_interface.h"
#include "filter_interface/host_user_interface.h"

// The dialog as the plug-in's resource describes it.
const HostDialog& watermarkMismatchDialog();

// Shows the dialog owned by the host window; answers the button chosen, or -1
// (mismatchNotShown) when the host could not show it or has no dialog function.
int askWatermarkMismatch(const FilterPlatformData* platformData);
