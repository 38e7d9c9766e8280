// Qt leaves its window context current after a paint, and while a GLX context is current
// the faces' headless EGL contexts cannot be made current (and while one of those is left
// current, Qt's next paint fails). Every step that can reach the faces' GL runs inside this
// scope: it releases Qt's current context and gives it back afterwards, with no EGL context
// left current.
// Use it outside paints: a context given back inside one would not draw into the widget's
// framebuffer.
#pragma once

#include <QOpenGLContext>
#include <QPointer>

class QSurface;

class QtGLContextRelease {
public:
    QtGLContextRelease();
    ~QtGLContextRelease();

    QtGLContextRelease(const QtGLContextRelease&) = delete;
    QtGLContextRelease& operator=(const QtGLContextRelease&) = delete;

private:
    QPointer<QOpenGLContext> context_;
    QSurface* surface_ = nullptr;
};
