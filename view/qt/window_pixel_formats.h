// The pixel formats the window system offers for the view window, described for the
// program's pixel-format chooser, and the surface format Qt is asked for once one is chosen.
// On X11 the candidates are the GLX frame-buffer configs of the application's display.
#pragma once

#include "image/pixel_format_descriptor.h"

#include <QSurfaceFormat>
#include <optional>
#include <vector>

// What the view window wants: double-buffered, drawn to a window with OpenGL, keeping the
// previous frame after a swap, 24 colour bits, no depth, stencil, alpha or accumulation
// buffer.
PixelFormatDescriptor wantedWindowPixelFormat();

// Every format the window system offers, in its order. The view widget draws into a
// framebuffer object that keeps its previous frame, so every double-buffered window format
// counts as one that swaps by copying.
std::vector<PixelFormatDescriptor> windowPixelFormats();

// The compatibility-profile surface format with the chosen format's buffer sizes; none when
// no offered format fits.
std::optional<QSurfaceFormat> chooseWindowSurfaceFormat();
