#include "toolkit_test_support.h"

#include "codecs/png_codec.h"
#include "platform/offscreen_gl_context.h"
#include "view/toolkit/gl_pixel_transfer.h"

#include <cstring>
#include <filesystem>
#include <sstream>

Rgb colourAt(const BGRImage& frame, int x, int y) {
    const std::uint8_t* p = frame.pixel(x, y);
    return {p[2], p[1], p[0]};
}

void fillPattern(BGRImage& frame) {
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            std::uint8_t* p = frame.pixel(x, y);
            p[0] = std::uint8_t(x * 7 + y * 3);
            p[1] = std::uint8_t(x * 3 + y * 11 + 40);
            p[2] = std::uint8_t(255 - x * 5 - y);
        }
    }
}

void fillColour(BGRImage& frame, Rgb colour) {
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            std::uint8_t* p = frame.pixel(x, y);
            p[0] = colour[2];
            p[1] = colour[1];
            p[2] = colour[0];
        }
    }
}

std::unique_ptr<BGRAImage>
makePicture(IntSize size, const std::function<std::array<std::uint8_t, 4>(int, int)>& pixel) {
    auto picture = BGRAImage::empty();
    const ImageAllocation allocation = BGRAImage::allocate(size, 4, picture.get());
    (void)allocation;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const auto value = pixel(x, y);
            std::memcpy(picture->pixel(x, y), value.data(), 4);
        }
    }
    return picture;
}

std::string firstDifference(const BGRImage& a, const BGRImage& b) {
    if (a.size() != b.size()) {
        return "the sizes differ";
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = colourAt(a, x, y);
            const Rgb q = colourAt(b, x, y);
            if (p != q) {
                std::ostringstream text;
                text << "pixel (" << x << ", " << y << "): " << int(p[0]) << ' ' << int(p[1]) << ' '
                     << int(p[2]) << " against " << int(q[0]) << ' ' << int(q[1]) << ' '
                     << int(q[2]);
                return text.str();
            }
        }
    }
    return {};
}

std::string savePicture(const BGRImage& frame, const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(HALVOREN_TEST_BINARY_DIR) / "test-output" / "view-toolkit";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    writePngFile(path, frame.size(), frame.stride, 3, frame.pixels);
    return path;
}

OffscreenGLFrame::OffscreenGLFrame(const BGRImage& start) : image_(start.size()) {
    std::memcpy(image_.pixels, start.pixels, start.byteCount());
}

OffscreenGLFrame::~OffscreenGLFrame() = default;

bool OffscreenGLFrame::begin() {
    if (!image_.makeCurrent()) {
        return false;
    }
    GLPixelTransfer::setUpWindowCoordinates(image_.size());
    return true;
}

void OffscreenGLFrame::end() {
    image_.finish();
    OffscreenGLContext::releaseCurrent();
}
