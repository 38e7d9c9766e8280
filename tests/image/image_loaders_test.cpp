#include "codec_test_support.h"
#include "codecs/bmp_codec.h"
#include "codecs/tga_byte_source.h"
#include "image_loading/image_loaders.h"
#include "image_test_resources.h"
#include "platform/module_resources.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

namespace {

Bgr bgrAt(const BGRImage& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

Bgra bgraAt(const BGRAImage& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// The name and kind of the ioException fn throws; kind -1 when it throws none.
template <typename Fn>
std::pair<std::string, int> thrown(Fn&& fn) {
    try {
        fn();
    } catch (const ioException& error) {
        return {error.fileName(), error.kind()};
    }
    return {"", -1};
}

} // namespace

TEST(ImageLoaders, RawImageFromFileHasTheFilesPixels) {
    TempFolder folder;
    RawImage picture(gradientSize);
    for (int y = 0; y < gradientSize.height; ++y) {
        for (int x = 0; x < gradientSize.width; ++x) {
            const Bgr p = gradientPixel(x, y);
            std::copy(p.begin(), p.end(), picture.pixel(x, y));
        }
    }
    writeBmpFile(folder.path("canvas.bmp"), gradientSize, picture.stride, 3, picture.pixels);

    const auto image = loadRawImage(folder.path("canvas.bmp"));
    ASSERT_EQ(image->size(), gradientSize);
    EXPECT_TRUE(image->ownsPixels);
    for (int y = 0; y < gradientSize.height; ++y) {
        for (int x = 0; x < gradientSize.width; ++x) {
            EXPECT_EQ(bgrAt(*image, x, y), gradientPixel(x, y)) << x << "," << y;
        }
    }
}

TEST(ImageLoaders, RawImageFromFilePassesTheReadersErrorsOn) {
    TempFolder folder;
    writeBytes(folder.path("short.bmp"), Bytes(13, 'B'));
    const struct {
        std::string path;
        int kind;
    } cases[] = {{folder.path("missing.bmp"), ioException::Opening},
                 {folder.path("short.bmp"), ioException::Reading}};
    for (const auto& c : cases) {
        EXPECT_EQ(thrown([&] { loadRawImage(c.path); }), std::make_pair(c.path, c.kind));
    }
}

TEST(ImageLoaders, RawImageFromBitmapResourceExpandsPalettes) {
    MessageRecorder messages;
    const struct {
        const char* name;
        IntSize size;
        Bgr (*pixelOf)(int, int);
    } cases[] = {
        {"GRADIENT", gradientSize, gradientPixel},
        {"PALETTE8", paletteSize, [](int x, int y) { return paletteEntry(paletteIndex(x, y)); }},
    };
    for (const auto& c : cases) {
        const auto image = loadRawImageResource(imageTestResources(), c.name);
        ASSERT_EQ(image->size(), c.size) << c.name;
        EXPECT_EQ(image->stride, BGRImage::strideFor(c.size.width));
        EXPECT_TRUE(image->ownsPixels);
        for (int y = 0; y < c.size.height; ++y) {
            for (int x = 0; x < c.size.width; ++x) {
                EXPECT_EQ(bgrAt(*image, x, y), c.pixelOf(x, y)) << c.name << " " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST(ImageLoaders, MissingResourceGivesAnEmptyPictureWithoutAMessage) {
    MessageRecorder messages;
    const auto raw = loadRawImageResource(imageTestResources(), "NOSUCH");
    EXPECT_EQ(raw->size(), (IntSize{0, 0}));
    EXPECT_EQ(raw->pixels, nullptr);
    EXPECT_FALSE(raw->ownsPixels);

    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"NOSUCH", "TARGA32"},
                 {"NOSUCH", "BITMAP24"},
                 {"BUTTON", "BITMAP24"}, // a Targa picture is not a bitmap
                 {"GRADIENT", "ICON"}};  // a type no loader takes
    for (const auto& c : cases) {
        const auto image = loadBGRAImageResource(imageTestResources(), c.name, c.type);
        EXPECT_EQ(image->size(), (IntSize{0, 0})) << c.type << "/" << c.name;
        EXPECT_EQ(image->pixels, nullptr) << c.type << "/" << c.name;
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST(ImageLoaders, BGRAImageFromTargaResourceKeepsItsAlpha) {
    const TgaByteSource before = tgaByteSource();
    const auto image = loadBGRAImageResource(imageTestResources(), "BUTTON", "TARGA32");
    ASSERT_EQ(image->size(), buttonSize);
    EXPECT_EQ(image->stride, 4 * buttonSize.width);
    for (int y = 0; y < buttonSize.height; ++y) {
        for (int x = 0; x < buttonSize.width; ++x) {
            EXPECT_EQ(bgraAt(*image, x, y), buttonPixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(tgaByteSource(), before);
}

TEST(ImageLoaders, BGRAImageFromBitmapResourceIsTransparentExactlyWhereBlack) {
    const auto image = loadBGRAImageResource(imageTestResources(), "KEYED", "BITMAP24");
    ASSERT_EQ(image->size(), keyedSize);
    for (int y = 0; y < keyedSize.height; ++y) {
        for (int x = 0; x < keyedSize.width; ++x) {
            const Bgr colour = keyedPixel(x, y);
            const std::uint8_t alpha = colour == Bgr{0, 0, 0} ? 0 : 255;
            EXPECT_EQ(bgraAt(*image, x, y), (Bgra{colour[0], colour[1], colour[2], alpha}))
                << x << "," << y;
        }
    }
}

TEST(ImageLoaders, UnsupportedBitmapResourceShowsTheBoxAndStaysBlack) {
    MessageRecorder messages;
    const auto image = loadRawImageResource(imageTestResources(), "UNSUPPORTED");
    ASSERT_EQ(image->size(), gradientSize);
    EXPECT_TRUE(std::all_of(image->pixels, image->pixels + image->byteCount(),
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"LoadBMP: Unsupported pixel format"});
}

TEST(ImageLoaders, DamagedResourceIsAReadingErrorNamedAfterIt) {
    const TgaByteSource before = tgaByteSource();
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"DAMAGED", "BITMAP24"}, {"DAMAGED", "TARGA32"}};
    for (const auto& c : cases) {
        const std::string label = std::string(c.type) + "/" + c.name;
        EXPECT_EQ(thrown([&] { loadBGRAImageResource(imageTestResources(), c.name, c.type); }),
                  std::make_pair(label, int(ioException::Reading)));
        EXPECT_EQ(tgaByteSource(), before) << label;
    }
    EXPECT_EQ(thrown([] { loadRawImageResource(imageTestResources(), "DAMAGED"); }),
              std::make_pair(std::string("BITMAP24/DAMAGED"), int(ioException::Reading)));
}

TEST(ImageLoaders, ResourceClaimingAHugePictureIsRefusedBeforeItIsAllocated) {
    // A run-length header of 30000 x 30000 in 118 bytes: as found by fuzzing, it must not
    // become a 2.7 GB black picture.
    std::vector<std::uint8_t> bytes(118, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    const auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
        }
    };
    put32(14, 40);
    put32(18, 30000);
    put32(22, 30000);
    bytes[26] = 1;
    bytes[28] = 8;
    put32(30, 1);
    const EmbeddedResource resource{"HUGE", "BITMAP24", bytes};
    const ResourceBundle bundle{std::span(&resource, 1)};
    EXPECT_EQ(thrown([&] { loadRawImageResource(bundle, "HUGE"); }),
              std::make_pair(std::string("BITMAP24/HUGE"), int(ioException::Reading)));
    EXPECT_EQ(thrown([&] { loadBGRAImageResource(bundle, "HUGE", "BITMAP24"); }),
              std::make_pair(std::string("BITMAP24/HUGE"), int(ioException::Reading)));
}

TEST(ImageLoaders, ModuleResourcesAreTheInstalledBundle) {
    EXPECT_EQ(loadRawImageResource("GRADIENT")->size(), (IntSize{0, 0}));
    const ResourceBundle* previous = setModuleResources(&imageTestResources());
    EXPECT_EQ(loadRawImageResource("GRADIENT")->size(), gradientSize);
    EXPECT_EQ(loadBGRAImageResource("BUTTON", "TARGA32")->size(), buttonSize);
    EXPECT_EQ(loadBGRAImageResource("KEYED", "BITMAP24")->size(), keyedSize);
    setModuleResources(previous);
}
