#include "image/gl_dib_image.h"
#include "platform/message_sink.h"
#include "platform/offscreen_gl_display.h"
#include "platform/runtime_debugging.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<std::uint8_t, 3>;

Pixel at(const BGRImage& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// A picture whose every pixel names its own position, so that a moved or flipped row shows.
Pixel patternAt(int x, int y) {
    return {std::uint8_t(x * 16 + 1), std::uint8_t(y * 16 + 2), 77};
}

void fillWithPattern(BGRImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = patternAt(x, y);
            std::copy(p.begin(), p.end(), image.pixel(x, y));
        }
    }
}

bool allBytesAre(const BGRImage& image, std::uint8_t value) {
    for (std::size_t i = 0; i < image.byteCount(); ++i) {
        if (image.pixels[i] != value) {
            return false;
        }
    }
    return true;
}

// Pixel-exact drawing in image coordinates: (0, 0) is the lower-left corner of pixel (0, 0).
void useImageCoordinates(const BGRImage& image) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, image.width, 0, image.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void fillRect(int x0, int y0, int x1, int y1, Pixel bgr) {
    glColor3ub(bgr[2], bgr[1], bgr[0]);
    glRecti(x0, y0, x1, y1);
}

struct Rect {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Every pixel inside one of the rectangles has its colour, every other one the pattern.
void expectPatternWith(const BGRImage& image, const std::vector<std::pair<Rect, Pixel>>& drawn) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Pixel expected = patternAt(x, y);
            for (const auto& [rect, colour] : drawn) {
                if (rect.contains(x, y)) {
                    expected = colour;
                }
            }
            ASSERT_EQ(at(image, x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}

// Padding bytes of every row, which GL must not touch.
void expectPaddingWhite(const BGRImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int i = 3 * image.width; i < image.stride; ++i) {
            ASSERT_EQ(image.row(y)[i], 255) << "row " << y << " byte " << i;
        }
    }
}

// Collects the boxes shown while it lives.
class RecordingSink {
public:
    RecordingSink()
        : previous_(setMessageSink([this](const Message& m) {
              shown.push_back(m);
              return m.defaultAnswer;
          })) {}
    ~RecordingSink() { setMessageSink(previous_); }
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    std::vector<Message> shown;

private:
    MessageSink previous_;
};

constexpr Pixel red{0, 0, 255};
constexpr Pixel green{0, 255, 0};

} // namespace

TEST(GLDIBImage, NewImageIsWhiteIncludingPadding) {
    for (IntSize size : {IntSize{5, 3}, IntSize{1, 1}, IntSize{4, 2}, IntSize{0, 0}}) {
        GLDIBImage image(size);
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.stride, BGRImage::strideFor(size.width));
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_TRUE(allBytesAre(image, 255)) << size.width << " x " << size.height;
    }
}

TEST(GLDIBImage, SizeNoBitmapCanHaveIsReportedAndThrows) {
    const IntSize sizes[] = {{-1, 4}, {4, -1}, {std::numeric_limits<std::int32_t>::max(), 1}};
    for (IntSize size : sizes) {
        RecordingSink sink;
        EXPECT_THROW(GLDIBImage image(size), std::bad_alloc);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text.rfind("GLDIBImage: couldn't create DIB:\n", 0), 0u)
            << sink.shown[0].text;
        EXPECT_EQ(sink.shown[0].caption, moduleCaption());
    }
}

TEST(GLDIBImage, SharingImagesUseOnePixelFormatAndShareObjects) {
    auto first = std::make_unique<GLDIBImage>(IntSize{4, 4});
    GLDIBImage second({8, 2}, first.get());
    ASSERT_GT(first->pixelFormatIndex(), 0);
    EXPECT_EQ(second.pixelFormatIndex(), first->pixelFormatIndex());

    ASSERT_TRUE(first->makeCurrent());
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The partner goes before the sharing image first renders: the group still holds.
    GLDIBImage third({2, 2}, &second);
    ASSERT_TRUE(second.makeCurrent());
    EXPECT_TRUE(glIsTexture(texture));
    first.reset();
    EXPECT_EQ(third.pixelFormatIndex(), second.pixelFormatIndex());
    ASSERT_TRUE(third.makeCurrent());
    EXPECT_TRUE(glIsTexture(texture));

    GLDIBImage alone({2, 2});
    ASSERT_TRUE(alone.makeCurrent());
    EXPECT_FALSE(glIsTexture(texture));
}

TEST(GLDIBImage, DrawingChangesExactlyItsPixelsOverTheLoadedOnes) {
    // Width 10 leaves two bytes of padding in every row.
    GLDIBImage image({10, 6});
    fillWithPattern(image);
    ASSERT_TRUE(image.makeCurrent());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 10);
    EXPECT_EQ(viewport[3], 6);
    useImageCoordinates(image);
    fillRect(2, 1, 6, 4, red);
    image.finish();
    // Loading and reading back leave no error for the caller's error loop to report.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectPatternWith(image, {{{2, 1, 6, 4}, red}});
    expectPaddingWhite(image);

    // The next projection starts from the pixels as they are now, changes included.
    fillWithPattern(image);
    ASSERT_TRUE(image.makeCurrent());
    fillRect(7, 0, 10, 6, green);
    image.finish();
    expectPatternWith(image, {{{7, 0, 10, 6}, green}});
    expectPaddingWhite(image);
}

TEST(GLDIBImage, TheCurrentTextureIsTheCallersToReplace) {
    // The paint-back uploads each tile into whatever texture is bound; that must never be
    // the image's own framebuffer texture.
    GLDIBImage image({8, 8});
    fillWithPattern(image);
    ASSERT_TRUE(image.makeCurrent());
    const std::uint8_t texel[4] = {255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    useImageCoordinates(image);
    fillRect(0, 4, 8, 8, green);
    glDisable(GL_TEXTURE_2D);
    image.finish();
    expectPatternWith(image, {{{0, 4, 8, 8}, red}});
}

TEST(GLDIBImage, FinishKeepsTheCurrentContextOfAnotherImage) {
    GLDIBImage a({4, 4});
    GLDIBImage b({4, 4}, &a);
    fillWithPattern(a);
    fillWithPattern(b);
    ASSERT_TRUE(a.makeCurrent());
    useImageCoordinates(a);
    fillRect(0, 0, 2, 4, red);
    ASSERT_TRUE(b.makeCurrent());
    a.finish();
    // Still drawing into b.
    useImageCoordinates(b);
    fillRect(2, 0, 4, 4, green);
    b.finish();
    expectPatternWith(a, {{{0, 0, 2, 4}, red}});
    expectPatternWith(b, {{{2, 0, 4, 4}, green}});
}

TEST(GLDIBImage, AnImageGLCannotRenderLeavesEveryImageAlone) {
    GLDIBImage earlier({4, 4});
    fillWithPattern(earlier);
    ASSERT_TRUE(earlier.makeCurrent());
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);

    GLDIBImage tooWide({largest + 1, 1}, &earlier);
    // The first attempt finds out, the second knows already; the caller draws regardless,
    // as the paint-back does.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(earlier.makeCurrent());
        useImageCoordinates(earlier);
        EXPECT_FALSE(tooWide.makeCurrent()) << attempt;
        fillRect(0, 0, 4, 4, red);
        tooWide.finish();
        earlier.finish();
        expectPatternWith(earlier, {});
        EXPECT_TRUE(allBytesAre(tooWide, 255));
    }
}

TEST(GLDIBImage, FinishBeforeAnyRenderingLeavesThePixels) {
    GLDIBImage image({3, 3});
    fillWithPattern(image);
    image.finish();
    expectPatternWith(image, {});
}

TEST(GLDIBImage, VersionBoxOncePerProcessOnlyWhileDebugging) {
    RecordingSink sink;
    setRuntimeDebugging(false);
    GLDIBImage first({2, 2});
    ASSERT_TRUE(first.makeCurrent());
    EXPECT_TRUE(sink.shown.empty());

    setRuntimeDebugging(true);
    ASSERT_TRUE(first.makeCurrent());
    GLDIBImage second({2, 2}, &first);
    ASSERT_TRUE(second.makeCurrent());
    GLDIBImage other({2, 2});
    ASSERT_TRUE(other.makeCurrent());
    setRuntimeDebugging(false);

    ASSERT_EQ(sink.shown.size(), 1u);
    const Message& box = sink.shown[0];
    const auto text = [](GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); };
    EXPECT_EQ(box.text, std::string("DIB: ") + text(GL_VENDOR) + " " + text(GL_VERSION) + "\n(" +
                            text(GL_RENDERER) + ")");
    EXPECT_EQ(box.caption, "OpenGL version");
    EXPECT_EQ(box.owner, nullptr);
}

TEST(GLDIBImageDeathTest, WithoutGLFacesAreWhiteAndDoNotRender) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a process of its own, where no EGL vendor can be found.
    EXPECT_EXIT(
        {
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/vendor.json", 1);
            RecordingSink sink;
            GLDIBImage first({5, 2});
            GLDIBImage second({5, 2}, &first);
            bool ok = !first.makeCurrent() && !second.makeCurrent() && !first.makeCurrent();
            first.finish();
            ok = ok && !offscreenGLAvailable() && first.pixelFormatIndex() == 0 &&
                 second.pixelFormatIndex() == 0 && allBytesAre(first, 255) &&
                 allBytesAre(second, 255) && sink.shown.size() == 1 &&
                 sink.shown[0].text.rfind("Offscreen OpenGL is not available", 0) == 0;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
