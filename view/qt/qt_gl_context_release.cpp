#include "view/qt/qt_gl_context_release.h"

#include "platform/offscreen_gl_context.h"

QtGLContextRelease::QtGLContextRelease() : context_(QOpenGLContext::currentContext()) {
    if (context_ != nullptr) {
        surface_ = context_->surface();
        context_->doneCurrent();
    }
}

QtGLContextRelease::~QtGLContextRelease() {
    OffscreenGLContext::releaseCurrent();
    if (context_ && surface_ != nullptr) {
        context_->makeCurrent(surface_);
    }
}
