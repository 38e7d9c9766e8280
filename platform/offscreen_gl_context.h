// A desktop OpenGL context (compatibility profile) of the process's offscreen display. It
// has no surface of its own: whoever draws with it renders into framebuffer objects.
#pragma once

#include <cstddef>
#include <memory>

class OffscreenGLContext {
public:
    // A context of the config at a position of offscreenGLConfigs(), sharing its objects
    // (textures, buffers, display lists) with shareWith when one is given; null when GL is
    // unavailable or the context cannot be created.
    static std::unique_ptr<OffscreenGLContext> create(std::size_t configPosition,
                                                      const OffscreenGLContext* shareWith);
    ~OffscreenGLContext();

    OffscreenGLContext(const OffscreenGLContext&) = delete;
    OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

    // Makes the context current on the calling thread, without a surface.
    bool makeCurrent();
    bool isCurrent() const;

    // Leaves the calling thread without a current EGL context, so that GL calls made now
    // change nothing.
    static void releaseCurrent();

    // Makes a context current for the lifetime of the scope and then puts back whatever
    // context and surfaces were current on the calling thread before.
    class Scope {
    public:
        explicit Scope(OffscreenGLContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // Whether the context could be made current.
        bool active() const { return active_; }

    private:
        void* previousDisplay_;
        void* previousDraw_;
        void* previousRead_;
        void* previousContext_;
        bool switched_ = false;
        bool active_ = false;
    };

private:
    explicit OffscreenGLContext(void* handle) : handle_(handle) {}

    void* handle_;
};
