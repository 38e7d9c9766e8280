#include "platform/offscreen_gl_context.h"

#include "platform/offscreen_gl_display.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

std::unique_ptr<OffscreenGLContext>
OffscreenGLContext::create(std::size_t configPosition, const OffscreenGLContext* shareWith) {
    EGLDisplay display = offscreenGLDisplayHandle();
    EGLConfig config = offscreenGLConfigHandle(configPosition);
    if (display == EGL_NO_DISPLAY || config == nullptr) {
        return nullptr;
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext share = shareWith != nullptr ? shareWith->handle_ : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(display, config, share, attributes);
    if (context == EGL_NO_CONTEXT) {
        return nullptr;
    }
    return std::unique_ptr<OffscreenGLContext>(new OffscreenGLContext(context));
}

OffscreenGLContext::~OffscreenGLContext() {
    EGLDisplay display = offscreenGLDisplayHandle();
    if (display == EGL_NO_DISPLAY) {
        return;
    }
    // A current context would only be marked for deletion; release it first.
    if (isCurrent()) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display, handle_);
}

bool OffscreenGLContext::makeCurrent() {
    EGLDisplay display = offscreenGLDisplayHandle();
    if (display == EGL_NO_DISPLAY) {
        return false;
    }
    return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, handle_) == EGL_TRUE;
}

bool OffscreenGLContext::isCurrent() const {
    return eglGetCurrentContext() == handle_;
}

void OffscreenGLContext::releaseCurrent() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

OffscreenGLContext::Scope::Scope(OffscreenGLContext& context)
    : previousDisplay_(eglGetCurrentDisplay()), previousDraw_(eglGetCurrentSurface(EGL_DRAW)),
      previousRead_(eglGetCurrentSurface(EGL_READ)), previousContext_(eglGetCurrentContext()) {
    if (context.isCurrent()) {
        active_ = true;
        return;
    }
    active_ = context.makeCurrent();
    switched_ = active_;
}

OffscreenGLContext::Scope::~Scope() {
    if (!switched_) {
        return;
    }
    if (previousContext_ != EGL_NO_CONTEXT) {
        eglMakeCurrent(previousDisplay_, previousDraw_, previousRead_, previousContext_);
    } else {
        eglMakeCurrent(offscreenGLDisplayHandle(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}
