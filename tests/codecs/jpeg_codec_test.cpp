#include "codec_test_support.h"
#include "codecs/incomplete_decode.h"
#include "codecs/jpeg_codec.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Writes a JPEG of any colour space straight through the library, as another program would.
void writeForeignJpeg(const std::string& path, int width, int height, J_COLOR_SPACE space,
                      int components, std::uint8_t value) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(width * components), value);
    for (int y = 0; y < height; ++y) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

} // namespace

TEST(JpegCodec, RoundTripKeepsSizeAndColours) {
    TempFolder folder;
    const std::string path = folder.path("face.jpg");
    for (const IntSize size : {IntSize{1, 1}, IntSize{33, 17}, IntSize{64, 31}}) {
        // Pure blue in the lower half, pure red in the upper half (a single pixel is blue).
        RawImage picture(size);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                std::uint8_t* p = picture.pixel(x, y);
                const bool upper = size.height > 1 && 2 * y >= size.height;
                p[0] = upper ? 0 : 255;
                p[2] = upper ? 255 : 0;
            }
        }
        const RawImage before(size);
        std::copy(picture.pixels, picture.pixels + picture.byteCount(), before.pixels);
        writeJpegFile(path, size, picture.stride, 3, picture.pixels);
        EXPECT_TRUE(std::equal(picture.pixels, picture.pixels + picture.byteCount(), before.pixels))
            << "the picture in memory is unchanged";
        const auto back = readRaw(readJpegFile, path);
        ASSERT_EQ(back->size(), size);
        const std::uint8_t* bottom = back->pixel(0, 0);
        EXPECT_GT(bottom[0], 200) << size.width;
        EXPECT_LT(bottom[2], 60) << size.width;
        if (size.height > 1) {
            const std::uint8_t* top = back->pixel(size.width - 1, size.height - 1);
            EXPECT_GT(top[2], 200) << size.width;
            EXPECT_LT(top[0], 60) << size.width;
        }
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"face.jpg"});
}

TEST(JpegCodec, GreyscaleReadsAsEqualChannels) {
    TempFolder folder;
    writeForeignJpeg(folder.path("grey.jpg"), 7, 3, JCS_GRAYSCALE, 1, 140);
    RecordingDestination d;
    readJpegFile(folder.path("grey.jpg"), RecordingDestination::allocate, &d);
    ASSERT_EQ(d.size, (IntSize{7, 3}));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            const Bytes p = d.pixel(x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_NEAR(p[0], 140, 2);
        }
    }
}

TEST(JpegCodec, LibraryErrorsShowTheLibraryTextThenFail) {
    TempFolder folder;
    writeForeignJpeg(folder.path("cmyk.jpg"), 4, 4, JCS_CMYK, 4, 30);
    writeForeignJpeg(folder.path("good.jpg"), 64, 64, JCS_RGB, 3, 90);
    writeBytes(folder.path("junk.jpg"), Bytes(100, 0x42));
    for (const char* name : {"cmyk.jpg", "junk.jpg"}) {
        MessageRecorder messages;
        RecordingDestination d;
        EXPECT_EQ(thrownKind(
                      [&] { readJpegFile(folder.path(name), RecordingDestination::allocate, &d); }),
                  ioException::Reading)
            << name;
        ASSERT_EQ(messages.texts.size(), 1u) << name;
        EXPECT_FALSE(messages.texts[0].empty());
    }
}

TEST(JpegCodec, WarningsAreShownAndOnlyAnEarlyEndIsAnIncompleteDecode) {
    TempFolder folder;
    writeForeignJpeg(folder.path("good.jpg"), 64, 64, JCS_RGB, 3, 90);
    const Bytes good = readBytes(folder.path("good.jpg"));
    Bytes cut = good;
    cut.resize(cut.size() - 20);
    // Bytes between two markers of the header: a warning, the picture complete.
    Bytes extraneous = good;
    extraneous.insert(extraneous.begin() + 2, {1, 2, 3});
    const struct {
        const char* name;
        Bytes bytes;
        bool incomplete;
    } cases[] = {{"cut.jpg", cut, true}, {"extraneous.jpg", extraneous, false}};
    for (const auto& c : cases) {
        writeBytes(folder.path(c.name), c.bytes);
        MessageRecorder messages;
        const IncompleteDecodeWatch watch;
        // Either way the library gives the whole picture and reading ends normally.
        const auto image = readRaw(readJpegFile, folder.path(c.name));
        EXPECT_EQ(image->size(), (IntSize{64, 64})) << c.name;
        ASSERT_EQ(messages.texts.size(), 1u) << c.name;
        EXPECT_EQ(watch.seen(), c.incomplete) << c.name;
        if (c.incomplete) {
            EXPECT_EQ(watch.text(), messages.texts[0]);
        }
    }
}

TEST(JpegCodec, OversizedPictureIsRefusedBeforeAllocation) {
    TempFolder folder;
    writeForeignJpeg(folder.path("wide.jpg"), 32768, 1, JCS_GRAYSCALE, 1, 0);
    RecordingDestination d;
    EXPECT_EQ(thrownKind([&] {
                  readJpegFile(folder.path("wide.jpg"), RecordingDestination::allocate, &d);
              }),
              ioException::Reading);
    EXPECT_EQ(d.calls, 0);
    EXPECT_EQ(thrownKind([&] { readJpegFile(folder.path("wide.jpg"), refuseAllocation, nullptr); }),
              ioException::Reading);
}

TEST(JpegCodec, FileErrors) {
    TempFolder folder;
    EXPECT_EQ(thrownKind([&] { readRaw(readJpegFile, folder.path("missing.jpg")); }),
              ioException::Opening);
    const std::uint8_t pixel[4] = {};
    EXPECT_EQ(thrownKind([&] {
                  writeJpegFile(folder.path("no/a.jpg"), {1, 1}, 4, 3, pixel);
              }),
              ioException::Opening);
    MessageRecorder messages;
    EXPECT_EQ(thrownKind([&] {
                  writeJpegFile(folder.path("empty.jpg"), {0, 0}, 0, 3, pixel);
              }),
              ioException::Writing);
    EXPECT_EQ(messages.texts.size(), 1u) << "the library's own text";
    EXPECT_TRUE(folder.names().empty()) << "nothing is left of a failed write";
}

// The library reads and writes our byte order itself: pictures of 3 and 4 bytes a pixel
// keep blue, green and red in their places, and a 4-byte destination gets 255 in the fourth.
TEST(JpegCodec, BothPixelSizesKeepTheByteOrder) {
    TempFolder folder;
    const std::string path = folder.path("order.jpg");
    for (int channels : {3, 4}) {
        const IntSize size{24, 20};
        const int stride = ((size.width * channels + 3) / 4) * 4;
        std::vector<std::uint8_t> picture(std::size_t(stride * size.height), 7);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                std::uint8_t* p = picture.data() + y * stride + x * channels;
                p[0] = 30;                 // blue
                p[1] = y < 10 ? 120 : 220; // green: the bottom rows darker
                p[2] = 240;                // red
            }
        }
        writeJpegFile(path, size, stride, channels, picture.data());
        for (int bytesPerPixel : {3, 4}) {
            RecordingDestination d;
            d.bytesPerPixel = bytesPerPixel;
            readJpegFile(path, RecordingDestination::allocate, &d);
            ASSERT_EQ(d.size, size);
            const Bytes bottom = d.pixel(12, 2), top = d.pixel(12, 17);
            EXPECT_NEAR(bottom[0], 30, 6) << channels << " " << bytesPerPixel;
            EXPECT_NEAR(bottom[1], 120, 6) << channels << " " << bytesPerPixel;
            EXPECT_NEAR(bottom[2], 240, 6) << channels << " " << bytesPerPixel;
            EXPECT_NEAR(top[1], 220, 6) << channels << " " << bytesPerPixel;
            if (bytesPerPixel == 4) {
                EXPECT_EQ(bottom[3], 255);
            }
        }
    }
}
