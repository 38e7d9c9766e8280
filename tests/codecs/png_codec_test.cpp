#include "codec_test_support.h"
#include "codecs/png_codec.h"
#include "codecs/reader_memory.h"
#include "large_pictures.h"
#include "row_table_destination.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

void put32be(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
    }
}

// A PNG of any kind written straight through the library, as another program would.
struct ForeignPng {
    int width = 1;
    int height = 1;
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<png_color> palette;
    Bytes transparency;
    std::vector<Bytes> rows; // top row first, as stored

    void write(const std::string& path) const {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType,
                     interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!palette.empty()) {
            png_set_PLTE(png, info, palette.data(), int(palette.size()));
        }
        if (!transparency.empty()) {
            png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
        }
        png_write_info(png, info);
        std::vector<png_bytep> pointers;
        for (const Bytes& row : rows) {
            pointers.push_back(const_cast<png_bytep>(row.data()));
        }
        png_write_image(png, pointers.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
};

// The file decoded by the library's own simplified reader as RGB, top row first.
Bytes decodeWithLibrary(const std::string& path, IntSize& size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    size = {int(image.width), int(image.height)};
    return pixels;
}

bool contains(const Bytes& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

} // namespace

TEST(PngCodec, RoundTripWithAndWithoutAlpha) {
    TempFolder folder;
    const std::string path = folder.path("face.png");
    for (const int channels : {3, 4}) {
        for (const IntSize size : {IntSize{1, 1}, IntSize{5, 3}}) {
            const int stride = channels == 3 ? ((3 * size.width + 3) / 4) * 4 : 4 * size.width;
            Bytes pixels(std::size_t(stride * size.height));
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                pixels[i] = std::uint8_t(i * 29 + 3);
            }
            writePngFile(path, size, stride, channels, pixels.data());
            const auto back = readRaw(readPngFile, path);
            ASSERT_EQ(back->size(), size);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    const std::uint8_t* p = pixels.data() + y * stride + x * channels;
                    EXPECT_TRUE(std::equal(p, p + 3, back->pixel(x, y)))
                        << channels << " channels, " << x << "," << y;
                }
            }
        }
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"face.png"});
}

TEST(PngCodec, WrittenFileIsTopRowFirstWithTheSoftwareText) {
    TempFolder folder;
    // Bottom row blue, top row red, blue-green-red in memory.
    const std::uint8_t pixels[8] = {255, 0, 0, 0, 0, 0, 255, 0};
    writePngFile(folder.path("a.png"), {1, 2}, 4, 3, pixels);
    IntSize size;
    const Bytes rgb = decodeWithLibrary(folder.path("a.png"), size);
    EXPECT_EQ(size, (IntSize{1, 2}));
    EXPECT_EQ(rgb, (Bytes{255, 0, 0, 0, 0, 255}));
    const Bytes file = readWholeFile<Bytes>(folder.path("a.png"));
    EXPECT_TRUE(contains(file, std::string("tEXtSoftware") + '\0' + "Halvoren"));
}

TEST(PngCodec, EveryKindReadsAsEightBitBlueGreenRed) {
    const struct {
        const char* name;
        ForeignPng png;
        Bytes expected; // blue, green, red of the first and second pixel
    } cases[] = {
        {"palette with transparency",
         {2,
          1,
          8,
          PNG_COLOR_TYPE_PALETTE,
          PNG_INTERLACE_NONE,
          {{10, 20, 30}, {40, 50, 60}},
          {0},
          {{0, 1}}},
         {30, 20, 10, 60, 50, 40}},
        {"2-bit palette",
         {2,
          1,
          2,
          PNG_COLOR_TYPE_PALETTE,
          PNG_INTERLACE_NONE,
          {{1, 2, 3}, {4, 5, 6}},
          {},
          {{0x40}}},
         {6, 5, 4, 3, 2, 1}},
        {"16-bit RGB",
         {2, 1, 16, PNG_COLOR_TYPE_RGB, 0, {}, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
         {5, 3, 1, 11, 9, 7}},
        {"1-bit grey",
         {2, 1, 1, PNG_COLOR_TYPE_GRAY, 0, {}, {}, {{0x80}}},
         {255, 255, 255, 0, 0, 0}},
        {"4-bit grey",
         {2, 1, 4, PNG_COLOR_TYPE_GRAY, 0, {}, {}, {{0x1F}}},
         {17, 17, 17, 255, 255, 255}},
        {"grey with alpha",
         {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, 0, {}, {}, {{7, 0, 9, 255}}},
         {7, 7, 7, 9, 9, 9}},
        {"RGB with alpha",
         {2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, 0, {}, {}, {{1, 2, 3, 0, 4, 5, 6, 9}}},
         {3, 2, 1, 6, 5, 4}},
        {"interlaced",
         {2, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, {}, {}, {{1, 2, 3, 4, 5, 6}}},
         {3, 2, 1, 6, 5, 4}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        c.png.write(folder.path("k.png"));
        MessageRecorder messages;
        RecordingDestination d;
        readPngFile(folder.path("k.png"), RecordingDestination::allocate, &d);
        ASSERT_EQ(d.size, (IntSize{2, 1})) << c.name;
        Bytes both = d.pixel(0, 0);
        const Bytes second = d.pixel(1, 0);
        both.insert(both.end(), second.begin(), second.end());
        EXPECT_EQ(both, c.expected) << c.name;
        expectRowsReadLikeABlock([&](ImageAllocCallback allocate, void* context) {
            readPngFile(folder.path("k.png"), allocate, context);
        });
        EXPECT_TRUE(messages.texts.empty()) << c.name;
    }
}

TEST(PngCodec, DamagedFilesAreReportedWithTheirOwnName) {
    TempFolder folder;
    const std::uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    writePngFile(folder.path("good.png"), {2, 2}, 8, 3, pixels);
    const Bytes good = readWholeFile<Bytes>(folder.path("good.png"));
    writeBytes(folder.path("cut.png"),
               Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() - 20)));
    writeBytes(folder.path("junk.png"), Bytes(64, 0x33));
    ForeignPng wide{65536, 1, 1, PNG_COLOR_TYPE_GRAY, 0, {}, {}, {Bytes(8192, 0)}};
    wide.write(folder.path("wide.png"));
    const struct {
        const char* name;
        int kind;
    } cases[] = {
        {"cut.png", ioException::Opening},
        {"junk.png", ioException::Opening},
        {"wide.png", ioException::Reading},
        {"missing.png", ioException::Opening},
    };
    for (const auto& c : cases) {
        MessageRecorder messages;
        RecordingDestination d;
        try {
            readPngFile(folder.path(c.name), RecordingDestination::allocate, &d);
            ADD_FAILURE() << c.name << " was read";
        } catch (const ioException& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            EXPECT_EQ(error.fileName(), folder.path(c.name));
        }
        EXPECT_TRUE(messages.texts.empty()) << c.name;
        if (c.kind == ioException::Reading) {
            EXPECT_EQ(d.calls, 0) << c.name;
        }
    }
    EXPECT_EQ(currentPngFile(), folder.path("missing.png"));
    EXPECT_EQ(thrownKind([&] { readPngFile(folder.path("good.png"), refuseAllocation, nullptr); }),
              ioException::Reading);
}

TEST(PngCodec, PicturesLargerThanTheirFileCouldHoldAreRefusedBeforeAllocating) {
    TempFolder folder;
    // All zero and 1 bit deep: about as well as deflate packs anything.
    ForeignPng dense{2048, 2048, 1, PNG_COLOR_TYPE_GRAY, 0, {}, {}, {}};
    dense.rows.assign(2048, Bytes(256, 0));
    dense.write(folder.path("dense.png"));
    // The same file claiming 32767 x 32767 in its header (checksum made good again).
    Bytes claiming = readWholeFile<Bytes>(folder.path("dense.png"));
    put32be(claiming, 16, 32767);
    put32be(claiming, 20, 32767);
    put32be(claiming, 29, std::uint32_t(crc32(0, claiming.data() + 12, 17)));
    writeBytes(folder.path("claiming.png"), claiming);
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"dense.png", true}, {"claiming.png", false}};
    for (const auto& c : cases) {
        int calls = 0;
        // Counts the requests and refuses them: what matters is whether one was made.
        const auto count = [](IntSize size, int bytesPerPixel, void* context) {
            ++*static_cast<int*>(context);
            return refuseAllocation(size, bytesPerPixel, nullptr);
        };
        EXPECT_EQ(thrownKind([&] { readPngFile(folder.path(c.name), count, &calls); }),
                  int(ioException::Reading))
            << c.name;
        EXPECT_EQ(calls, c.accepted ? 1 : 0) << c.name;
    }
}

// A valid picture far larger than its file (1 bit a pixel, all zero: deflate packs it a
// thousandfold) is read when the memory allows it and refused before allocating when not.
TEST(PngCodec, HugePicturesOfSmallFilesAreReadOnlyWhenTheMemoryAllows) {
    TempFolder folder;
    const IntSize size{32766, 2048};
    ForeignPng sparse{size.width, size.height, 1, PNG_COLOR_TYPE_GRAY, 0, {}, {}, {}};
    sparse.rows.assign(std::size_t(size.height), Bytes(std::size_t(size.width + 7) / 8, 0));
    sparse.write(folder.path("sparse.png"));
    ASSERT_LT(readWholeFile<Bytes>(folder.path("sparse.png")).size(), 16u << 10);
    {
        const ReaderMemoryLimit limit(pictureBytes(size) / 2);
        RecordingDestination d;
        EXPECT_EQ(thrownKind([&] {
                      readPngFile(folder.path("sparse.png"), RecordingDestination::allocate, &d);
                  }),
                  ioException::Reading);
        EXPECT_EQ(d.calls, 0);
    }
    if (const std::string shortOf = memoryShortFor(size); !shortOf.empty()) {
        GTEST_SKIP() << shortOf;
    }
    const auto image = readRaw(readPngFile, folder.path("sparse.png"));
    ASSERT_EQ(image->size(), size);
    EXPECT_EQ(image->pixel(size.width - 1, size.height - 1)[0], 0);
}

// A panorama of 8192 x 4096 in full colour reads with the memory this machine has.
TEST(PngCodec, GenuineLargePanoramaIsRead) {
    const IntSize size{8192, 4096};
    if (const std::string shortOf = memoryShortFor(size); !shortOf.empty()) {
        GTEST_SKIP() << shortOf;
    }
    TempFolder folder;
    RawImage picture(size);
    for (int y = 0; y < size.height; ++y) {
        std::uint8_t* row = picture.pixel(0, y);
        for (int i = 0; i < 3 * size.width; ++i) {
            row[i] = std::uint8_t(i + y);
        }
    }
    writePngFile(folder.path("panorama.png"), size, picture.stride, 3, picture.pixels);
    const auto image = readRaw(readPngFile, folder.path("panorama.png"));
    ASSERT_EQ(image->size(), size);
    EXPECT_EQ(image->pixel(100, 200)[1], std::uint8_t(301 + 200));
}

TEST(PngCodec, WarningsAreShownAndReadingGoesOn) {
    TempFolder folder;
    const std::uint8_t pixels[4] = {1, 2, 3, 0};
    writePngFile(folder.path("a.png"), {1, 1}, 4, 3, pixels);
    Bytes file = readWholeFile<Bytes>(folder.path("a.png"));
    // Spoil the checksum of the text chunk: an ancillary chunk, so only a warning.
    const std::string tag = "tEXtSoftware";
    auto at = std::search(file.begin(), file.end(), tag.begin(), tag.end());
    ASSERT_NE(at, file.end());
    at[4 + 8 + 1 + 8] ^= 0xFF;
    writeBytes(folder.path("a.png"), file);
    MessageRecorder messages;
    const auto image = readRaw(readPngFile, folder.path("a.png"));
    EXPECT_EQ(image->size(), (IntSize{1, 1}));
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST(PngCodec, WriteErrors) {
    TempFolder folder;
    const std::uint8_t pixel[4] = {};
    EXPECT_EQ(thrownKind([&] {
                  writePngFile(folder.path("no/a.png"), {1, 1}, 4, 3, pixel);
              }),
              ioException::Opening);
    MessageRecorder messages;
    EXPECT_EQ(thrownKind([&] {
                  writePngFile(folder.path("zero.png"), {0, 0}, 0, 3, pixel);
              }),
              ioException::Opening);
    EXPECT_TRUE(folder.names().empty());
}
