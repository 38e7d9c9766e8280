// A GIMP drawable as the canvas a filter runs on: its colour read into the host's image
// through its GEGL buffer, and the filtered image written back through the shadow buffer,
// merged as one undo step. An alpha channel is kept out of the filter; the written canvas
// is opaque, as the views it receives are.
#pragma once

#include "filter_host/filter_run.h"

#include <libgimp/gimp.h>

#include <string>

// Why the drawable cannot be filtered: empty when it can. Its size is checked against what
// the editor takes before anything of it is read (link/block_validation.h).
std::string refuseDrawable(gint32 drawable);

HostImage readDrawable(gint32 drawable);

// The image must have the drawable's size. The whole drawable is written, whatever is
// selected (the selection is kept).
void writeDrawable(gint32 drawable, const HostImage& image);
