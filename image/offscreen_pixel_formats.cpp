#include "image/offscreen_pixel_formats.h"

#include <algorithm>

namespace {

std::uint8_t bitCount(int bits) {
    return std::uint8_t(std::clamp(bits, 0, 255));
}

} // namespace

PixelFormatDescriptor describeOffscreenGLConfig(const OffscreenGLConfig& config) {
    PixelFormatDescriptor d;
    // Everything on a surfaceless display draws offscreen, and it is Mesa's own renderer.
    d.flags = PFD_DRAW_TO_BITMAP | PFD_GENERIC_FORMAT;
    if (config.rendersDesktopGL) {
        d.flags |= PFD_SUPPORT_OPENGL;
    }
    d.pixelType = config.rgbColourBuffer ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    d.colorBits = bitCount(config.redBits + config.greenBits + config.blueBits);
    d.redBits = bitCount(config.redBits);
    d.greenBits = bitCount(config.greenBits);
    d.blueBits = bitCount(config.blueBits);
    d.alphaBits = bitCount(config.alphaBits);
    d.depthBits = bitCount(config.depthBits);
    d.stencilBits = bitCount(config.stencilBits);
    return d;
}

const std::vector<PixelFormatDescriptor>& offscreenPixelFormats() {
    static const std::vector<PixelFormatDescriptor> formats = [] {
        std::vector<PixelFormatDescriptor> described;
        for (const OffscreenGLConfig& config : offscreenGLConfigs()) {
            described.push_back(describeOffscreenGLConfig(config));
        }
        return described;
    }();
    return formats;
}
