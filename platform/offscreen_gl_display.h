// The process's one EGL display, on Mesa's surfaceless platform: desktop OpenGL without a
// window system. It is initialised on first use; when that fails the reason is shown once
// through the message sink and the program goes on without GL.
#pragma once

#include <cstddef>
#include <vector>

// What one config of the display offers, in the terms a pixel-format chooser reads.
struct OffscreenGLConfig {
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    // An RGB colour buffer (otherwise luminance).
    bool rgbColourBuffer = false;
    // Renders desktop OpenGL into offscreen framebuffers of a surfaceless context.
    bool rendersDesktopGL = false;
};

// Whether the display could be initialised. The first call initialises it.
bool offscreenGLAvailable();

// The configs of the display in the display's own order; empty without GL.
const std::vector<OffscreenGLConfig>& offscreenGLConfigs();

// The EGL display and the EGL config at a position of offscreenGLConfigs(), for the
// platform's context code; null without GL or for a position out of range.
void* offscreenGLDisplayHandle();
void* offscreenGLConfigHandle(std::size_t position);
