// A face of 16384 x 16384, as a 64K equirect's front face would be, opens from its file, shows
// in the view and takes paint, while the process holds little more than the face itself.
#include "document_fixture.h"
#include "documents/face_tags.h"
#include "documents/read_from_file.h"
#include "geometry/painted_six_image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <cstdio>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALVOREN_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef HALVOREN_HAS_ADDRESS_SANITIZER
#define HALVOREN_HAS_ADDRESS_SANITIZER 0
#endif

namespace {

constexpr int largeSide = 16384;
constexpr std::uint8_t grey = 120;

// A PNG of one colour written a row at a time, so that the test holds no picture of it.
void writeGreyPng(const std::string& fileName, int side) {
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(side) * 3, grey);
    for (int y = 0; y < side; ++y) {
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

std::uint64_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::uint64_t(usage.ru_maxrss) * 1024;
}

std::array<std::uint8_t, 3> facePixel(const TiledFace& face, int x, int y) {
    std::array<std::uint8_t, 3> pixel{};
    face.readRow(y, x, 1, pixel.data());
    return pixel;
}

class LargeFaces : public DocumentTest {};

} // namespace

TEST_F(LargeFaces, AFaceOf16384OpensShowsAndPaintsBackInLittleMoreThanItsBytes) {
    const std::string stem = path("sky");
    writeGreyPng(stem + faceTags[0] + ".png", largeSide);
    for (std::size_t i = 1; i < cubeFaceCount; ++i) {
        writeGreyPng(stem + faceTags[i] + ".png", 256);
    }
    const std::uint64_t before = peakResidentBytes();

    PaintedSixImage document;
    readFromFile(document, prompts, -1, stem + faceTags[0] + ".png");
    ASSERT_EQ(document.faceSize(CubeFace::Front), (IntSize{largeSide, largeSide}));
    const std::uint64_t faceBytes = document.face(CubeFace::Front).byteCount();

    // Shown: the window's view straight ahead is the grey of the front face.
    RawImage window({640, 480});
    ASSERT_TRUE(document.renderWindowView(0.0f, 0.0f, {1.2f, 0.9f}, window));
    EXPECT_EQ(window.pixel(320, 240)[1], grey);

    // Painted back: a red square in the middle of a narrow view lands at the face's centre,
    // across the pieces the paint-back renders the face in, and the step keeps a few tiles.
    document.setView(0.0f, 0.0f);
    document.setFieldOfView({0.05f, 0.05f});
    const IntSize canvas{256, 256};
    document.renderSentView(canvas);
    std::vector<std::uint8_t> rgb(std::size_t(canvas.width) * canvas.height * 3, grey);
    for (int y = 96; y < 160; ++y) {
        for (int x = 96; x < 160; ++x) {
            std::uint8_t* p = rgb.data() + (std::size_t(y) * canvas.width + x) * 3;
            p[0] = 250;
            p[1] = 10;
            p[2] = 10;
        }
    }
    document.recordPaintedTile({0, 0}, canvas, canvas, 3, rgb.data());
    const SixImage::Faces unpainted = document.faces();
    document.paintBack();
    const TiledFace& front = document.face(CubeFace::Front);
    EXPECT_EQ(facePixel(front, largeSide / 2, largeSide / 2),
              (std::array<std::uint8_t, 3>{10, 10, 250}));
    EXPECT_EQ(facePixel(front, largeSide / 2 - 400, largeSide / 2),
              (std::array<std::uint8_t, 3>{grey, grey, grey}));
    const std::uint64_t changed = front.bytesNotSharedWith(unpainted[0]);
    EXPECT_GT(changed, 0u);
    EXPECT_LT(changed, faceBytes / 50);

    // One face's bytes and a bounded rest (the paint-back's piece and its GL, the codec's
    // rows); a second whole copy of the face would pass the bound. (The sanitizers'
    // allocator keeps freed memory a while, so their builds do not count.)
    const std::uint64_t grown = peakResidentBytes() - before;
    std::printf("face %llu MB, peak grew by %llu MB\n",
                static_cast<unsigned long long>(faceBytes >> 20),
                static_cast<unsigned long long>(grown >> 20));
#if !defined(__SANITIZE_ADDRESS__) && !HALVOREN_HAS_ADDRESS_SANITIZER
    EXPECT_LT(grown, faceBytes + faceBytes / 2);
#endif
}
