#include "image/gl_dib_image.h"

#include "image/image_transfer_state.h"
#include "image/offscreen_pixel_formats.h"
#include "image/pixel_format_chooser.h"
#include "platform/message_sink.h"
#include "platform/offscreen_gl_context.h"
#include "platform/runtime_debugging.h"
#include "platform/system_error.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

// The format a face renders with: a bitmap that OpenGL draws into, 24-bit RGB, nothing else.
constexpr PixelFormatDescriptor wantedDIBFormat{
    .flags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_GENERIC_FORMAT,
    .pixelType = PFD_TYPE_RGBA,
    .colorBits = 24,
};

int facePixelFormatIndex() {
    static const int index = choosePixelFormatByScore(offscreenPixelFormats(), wantedDIBFormat);
    return index;
}

// Images that share GL objects: one pixel format and one EGL share group. The index is
// chosen when first asked for, so that no GL work happens while faces are built.
struct ShareGroup {
    int pixelFormatIndex = -1;
    // The live contexts of the group's images; a new context joins the first of them.
    std::vector<OffscreenGLContext*> contexts;

    int index() {
        if (pixelFormatIndex < 0) {
            pixelFormatIndex = facePixelFormatIndex();
        }
        return pixelFormatIndex;
    }
};

[[noreturn]] void failToCreateDIB() {
    errno = ENOMEM;
    reportSystemError("GLDIBImage: couldn't create DIB");
    throw std::bad_alloc();
}

// Refuses sizes no bitmap can have (negative, or rows whose stride does not fit 32 bits)
// before the stride is computed from them.
IntSize checkedDIBSize(IntSize size) {
    constexpr std::int32_t widest = (std::numeric_limits<std::int32_t>::max() - 3) / 3;
    if (size.width < 0 || size.height < 0 || size.width > widest) {
        failToCreateDIB();
    }
    return size;
}

// The version box, once per process for all images, while debugging is on.
void showVersionOnce() {
    static bool shown = false;
    if (shown || !runtimeDebugging()) {
        return;
    }
    shown = true;
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return s != nullptr ? s : "";
    };
    char message[1024];
    std::snprintf(message, sizeof message, "DIB: %s %s\n(%s)", text(GL_VENDOR), text(GL_VERSION),
                  text(GL_RENDERER));
    showMessage({.text = message, .caption = "OpenGL version", .owner = nullptr});
}

// Binds a texture to the active unit's 2-D target for a while, then puts the previous back.
class TextureBinding {
public:
    explicit TextureBinding(GLuint texture) {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    ~TextureBinding() { glBindTexture(GL_TEXTURE_2D, GLuint(previous_)); }
    TextureBinding(const TextureBinding&) = delete;
    TextureBinding& operator=(const TextureBinding&) = delete;

private:
    GLint previous_ = 0;
};

} // namespace

struct GLDIBImage::GLState {
    std::shared_ptr<ShareGroup> group;
    std::unique_ptr<OffscreenGLContext> context;
    // The colour texture the framebuffer renders into, RGBA8 of the image's size.
    GLuint texture = 0;
    GLuint framebuffer = 0;
    // Set when the context or the framebuffer could not be made; not tried again.
    bool failed = false;

    // The image's own context, joining the group's objects.
    bool createContext() {
        const int index = group->index();
        if (index > 0) {
            const auto& partners = group->contexts;
            context = OffscreenGLContext::create(std::size_t(index - 1),
                                                 partners.empty() ? nullptr : partners.front());
        }
        if (!context) {
            return false;
        }
        group->contexts.push_back(context.get());
        return true;
    }

    // The framebuffer, in the current context; false when GL cannot render at this size.
    bool createFramebuffer(IntSize size) {
        glGenTextures(1, &texture);
        {
            TextureBinding binding(texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            ImageTransferState transfer;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_BGR,
                         GL_UNSIGNED_BYTE, nullptr);
        }
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Larger than this GL renders, or empty.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            deleteFramebuffer();
            return false;
        }
        // A new context starts with the whole image as its viewport, as a bitmap's did.
        glViewport(0, 0, size.width, size.height);
        glScissor(0, 0, size.width, size.height);
        return true;
    }

    void deleteFramebuffer() {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        framebuffer = 0;
        texture = 0;
    }
};

GLDIBImage::GLDIBImage(IntSize size, const GLDIBImage* shareWith) : BGRImage(checkedDIBSize(size)) {
    memory_.reset(new (std::nothrow) std::uint8_t[std::max<std::size_t>(byteCount(), 1)]);
    if (!memory_) {
        failToCreateDIB();
    }
    pixels = memory_.get();
    std::memset(pixels, 255, byteCount());
    gl_ = std::make_unique<GLState>();
    gl_->group = shareWith != nullptr ? shareWith->gl_->group : std::make_shared<ShareGroup>();
}

GLDIBImage::~GLDIBImage() {
    GLState& s = *gl_;
    if (s.context) {
        if (s.framebuffer != 0 || s.texture != 0) {
            OffscreenGLContext::Scope scope(*s.context);
            if (scope.active()) {
                s.deleteFramebuffer();
            }
        }
        std::erase(s.group->contexts, s.context.get());
        s.context.reset();
    }
    pixels = nullptr;
}

int GLDIBImage::largestSide() {
    static const int side = [] {
        GLDIBImage probe({1, 1});
        if (!probe.makeCurrent()) {
            return 0;
        }
        GLint texture = 0, renderbuffer = 0, viewport[2] = {0, 0};
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        OffscreenGLContext::releaseCurrent();
        return int(std::min({texture, renderbuffer, viewport[0], viewport[1]}));
    }();
    return side;
}

int GLDIBImage::pixelFormatIndex() const {
    return gl_->group->index();
}

bool GLDIBImage::makeCurrent() {
    if (makeCurrentAndLoad()) {
        return true;
    }
    // Whatever the caller draws now must not land in the image made current before.
    OffscreenGLContext::releaseCurrent();
    return false;
}

bool GLDIBImage::makeCurrentAndLoad() {
    GLState& s = *gl_;
    if (s.failed) {
        return false;
    }
    if (!s.context && !s.createContext()) {
        s.failed = true;
        return false;
    }
    if (!s.context->makeCurrent()) {
        return false;
    }
    showVersionOnce();
    if (s.framebuffer == 0 && !s.createFramebuffer(size())) {
        s.failed = true;
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    TextureBinding binding(s.texture);
    ImageTransferState transfer;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels);
    return true;
}

void GLDIBImage::finish() {
    GLState& s = *gl_;
    if (s.framebuffer == 0) {
        return;
    }
    OffscreenGLContext::Scope scope(*s.context);
    if (!scope.active()) {
        return;
    }
    glFinish();
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.framebuffer);
    {
        ImageTransferState transfer;
        glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
}
