// The one colour map kept for the whole program, together with the "PCXColormap" text it
// was built from, so that saving six faces builds it once.
#pragma once

#include "codecs/colormap.h"

#include <string>

// The kept map when it was built from exactly this setting; otherwise a new one built from
// the colours the setting stands for, which is kept from then on.
const Colormap& keptColormap(const std::string& setting);
