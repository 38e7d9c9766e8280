#include "platform/offscreen_gl_display.h"

#include "platform/message_sink.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool startsWord = at == list || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

std::string eglErrorText(const char* call) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", unsigned(eglGetError()));
    return std::string(call) + " failed (EGL error " + code + ")";
}

class Display {
public:
    Display() {
        std::string failure = open();
        if (!failure.empty()) {
            close();
            showModuleMessage("Offscreen OpenGL is not available: " + failure +
                                  ".\nPaint cannot be projected onto the faces.",
                              MessageIcon::Warning);
        }
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    EGLDisplay handle = EGL_NO_DISPLAY;
    std::vector<EGLConfig> handles;
    std::vector<OffscreenGLConfig> configs;

private:
    std::string open() {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            return "the EGL surfaceless platform is missing";
        }
        handle = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (handle == EGL_NO_DISPLAY) {
            return eglErrorText("eglGetPlatformDisplay");
        }
        EGLint major = 0, minor = 0;
        if (eglInitialize(handle, &major, &minor) != EGL_TRUE) {
            std::string text = eglErrorText("eglInitialize");
            handle = EGL_NO_DISPLAY;
            return text;
        }
        if (!hasExtension(eglQueryString(handle, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
            return "the EGL display has no surfaceless contexts";
        }
        if (!hasExtension(eglQueryString(handle, EGL_CLIENT_APIS), "OpenGL")) {
            return "the EGL display offers no desktop OpenGL";
        }
        EGLint count = 0;
        if (eglGetConfigs(handle, nullptr, 0, &count) != EGL_TRUE || count < 0) {
            return eglErrorText("eglGetConfigs");
        }
        handles.resize(std::size_t(count));
        if (count > 0 && eglGetConfigs(handle, handles.data(), count, &count) != EGL_TRUE) {
            return eglErrorText("eglGetConfigs");
        }
        handles.resize(std::size_t(count));
        for (EGLConfig config : handles) {
            configs.push_back(describe(config));
        }
        return {};
    }

    OffscreenGLConfig describe(EGLConfig config) const {
        auto attribute = [&](EGLint name) {
            EGLint value = 0;
            return eglGetConfigAttrib(handle, config, name, &value) == EGL_TRUE ? value : 0;
        };
        OffscreenGLConfig c;
        c.redBits = attribute(EGL_RED_SIZE);
        c.greenBits = attribute(EGL_GREEN_SIZE);
        c.blueBits = attribute(EGL_BLUE_SIZE);
        c.alphaBits = attribute(EGL_ALPHA_SIZE);
        c.depthBits = attribute(EGL_DEPTH_SIZE);
        c.stencilBits = attribute(EGL_STENCIL_SIZE);
        c.rgbColourBuffer = attribute(EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER;
        c.rendersDesktopGL = (attribute(EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0;
        return c;
    }

    void close() {
        if (handle != EGL_NO_DISPLAY) {
            eglMakeCurrent(handle, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglTerminate(handle);
            eglReleaseThread();
        }
        handle = EGL_NO_DISPLAY;
        handles.clear();
        configs.clear();
    }
};

// The display stays initialised until the process ends: terminating it on the way out would
// unload the driver under contexts that other static objects may still release.
Display& display() {
    static Display* instance = new Display;
    return *instance;
}

} // namespace

bool offscreenGLAvailable() {
    return display().handle != EGL_NO_DISPLAY;
}

const std::vector<OffscreenGLConfig>& offscreenGLConfigs() {
    return display().configs;
}

void* offscreenGLDisplayHandle() {
    return display().handle;
}

void* offscreenGLConfigHandle(std::size_t position) {
    const Display& d = display();
    return position < d.handles.size() ? d.handles[position] : nullptr;
}
