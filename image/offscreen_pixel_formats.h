// The configs of the offscreen GL display described as pixel formats, so that the
// pixel-format chooser picks the config a GL image renders with. Index i of the chooser is
// config position i − 1.
#pragma once

#include "image/pixel_format_descriptor.h"
#include "platform/offscreen_gl_display.h"

#include <vector>

// A config that renders desktop GL offscreen draws to a bitmap, supports OpenGL and is a
// generic format, as the software implementation's bitmap formats were.
PixelFormatDescriptor describeOffscreenGLConfig(const OffscreenGLConfig& config);

// Every config of the display, in its order; empty without GL.
const std::vector<PixelFormatDescriptor>& offscreenPixelFormats();
