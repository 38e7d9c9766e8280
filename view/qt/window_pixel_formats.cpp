#include "view/qt/window_pixel_formats.h"

#include "image/pixel_format_chooser.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <algorithm>

// Last: the X11 headers define macros (None, Bool, Status) that Qt's headers use as names.
#include <GL/glx.h>

namespace {

std::uint8_t bitCount(int bits) {
    return std::uint8_t(std::clamp(bits, 0, 255));
}

int attribute(Display* display, GLXFBConfig config, int name) {
    int value = 0;
    if (glXGetFBConfigAttrib(display, config, name, &value) != Success) {
        return 0;
    }
    return value;
}

PixelFormatDescriptor describeGLXConfig(Display* display, GLXFBConfig config) {
    PixelFormatDescriptor d;
    const int drawables = attribute(display, config, GLX_DRAWABLE_TYPE);
    if ((drawables & GLX_WINDOW_BIT) != 0 && attribute(display, config, GLX_X_RENDERABLE) != 0 &&
        attribute(display, config, GLX_VISUAL_ID) != 0) {
        d.flags |= PFD_DRAW_TO_WINDOW;
    }
    if ((drawables & GLX_PIXMAP_BIT) != 0) {
        d.flags |= PFD_DRAW_TO_BITMAP;
    }
    const int renderTypes = attribute(display, config, GLX_RENDER_TYPE);
    if (renderTypes != 0) {
        d.flags |= PFD_SUPPORT_OPENGL;
    }
    if (attribute(display, config, GLX_DOUBLEBUFFER) != 0) {
        d.flags |= PFD_DOUBLEBUFFER | PFD_SWAP_COPY;
    }
    if (attribute(display, config, GLX_STEREO) != 0) {
        d.flags |= PFD_STEREO;
    }
    d.pixelType = (renderTypes & GLX_RGBA_BIT) != 0 ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    d.redBits = bitCount(attribute(display, config, GLX_RED_SIZE));
    d.greenBits = bitCount(attribute(display, config, GLX_GREEN_SIZE));
    d.blueBits = bitCount(attribute(display, config, GLX_BLUE_SIZE));
    d.alphaBits = bitCount(attribute(display, config, GLX_ALPHA_SIZE));
    d.colorBits = d.pixelType == PFD_TYPE_RGBA
                      ? bitCount(int(d.redBits) + d.greenBits + d.blueBits)
                      : bitCount(attribute(display, config, GLX_BUFFER_SIZE));
    d.accumRedBits = bitCount(attribute(display, config, GLX_ACCUM_RED_SIZE));
    d.accumGreenBits = bitCount(attribute(display, config, GLX_ACCUM_GREEN_SIZE));
    d.accumBlueBits = bitCount(attribute(display, config, GLX_ACCUM_BLUE_SIZE));
    d.accumAlphaBits = bitCount(attribute(display, config, GLX_ACCUM_ALPHA_SIZE));
    d.accumBits =
        bitCount(int(d.accumRedBits) + d.accumGreenBits + d.accumBlueBits + d.accumAlphaBits);
    d.depthBits = bitCount(attribute(display, config, GLX_DEPTH_SIZE));
    d.stencilBits = bitCount(attribute(display, config, GLX_STENCIL_SIZE));
    d.auxBuffers = bitCount(attribute(display, config, GLX_AUX_BUFFERS));
    return d;
}

std::vector<PixelFormatDescriptor> glxPixelFormats(Display* display) {
    std::vector<PixelFormatDescriptor> formats;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    if (configs == nullptr) {
        return formats;
    }
    for (int i = 0; i < count; ++i) {
        formats.push_back(describeGLXConfig(display, configs[i]));
    }
    XFree(configs);
    return formats;
}

// A window system without GLX offers what Qt makes of its default format.
PixelFormatDescriptor describeQtDefaultFormat() {
    const QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    PixelFormatDescriptor d;
    d.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (format.swapBehavior() != QSurfaceFormat::SingleBuffer) {
        d.flags |= PFD_DOUBLEBUFFER | PFD_SWAP_COPY;
    }
    const auto bits = [](int wanted) { return bitCount(wanted < 0 ? 8 : wanted); };
    d.redBits = bits(format.redBufferSize());
    d.greenBits = bits(format.greenBufferSize());
    d.blueBits = bits(format.blueBufferSize());
    d.colorBits = bitCount(int(d.redBits) + d.greenBits + d.blueBits);
    d.alphaBits = bitCount(std::max(format.alphaBufferSize(), 0));
    d.depthBits = bitCount(std::max(format.depthBufferSize(), 0));
    d.stencilBits = bitCount(std::max(format.stencilBufferSize(), 0));
    return d;
}

} // namespace

PixelFormatDescriptor wantedWindowPixelFormat() {
    PixelFormatDescriptor wanted;
    wanted.flags = PFD_DOUBLEBUFFER | PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT |
                   PFD_SWAP_COPY;
    wanted.pixelType = PFD_TYPE_RGBA;
    wanted.colorBits = 24;
    return wanted;
}

std::vector<PixelFormatDescriptor> windowPixelFormats() {
    if (const auto* x11 = qGuiApp != nullptr
                              ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                              : nullptr;
        x11 != nullptr && x11->display() != nullptr) {
        return glxPixelFormats(x11->display());
    }
    return {describeQtDefaultFormat()};
}

std::optional<QSurfaceFormat> chooseWindowSurfaceFormat() {
    const std::vector<PixelFormatDescriptor> formats = windowPixelFormats();
    const int chosen = choosePixelFormatByScore(formats, wantedWindowPixelFormat());
    if (chosen == 0) {
        return std::nullopt;
    }
    const PixelFormatDescriptor& d = formats[std::size_t(chosen - 1)];
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // Pixel drawing and the raster position need the deprecated functions.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    format.setSwapBehavior((d.flags & PFD_DOUBLEBUFFER) != 0 ? QSurfaceFormat::DoubleBuffer
                                                             : QSurfaceFormat::SingleBuffer);
    format.setRedBufferSize(d.redBits);
    format.setGreenBufferSize(d.greenBits);
    format.setBlueBufferSize(d.blueBits);
    format.setAlphaBufferSize(d.alphaBits);
    format.setDepthBufferSize(d.depthBits);
    format.setStencilBufferSize(d.stencilBits);
    format.setStereo((d.flags & PFD_STEREO) != 0);
    return format;
}
