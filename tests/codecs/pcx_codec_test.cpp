#include "codec_test_support.h"
#include "codecs/colormap.h"
#include "codecs/colormap_file.h"
#include "codecs/kept_colormap.h"
#include "codecs/pcx_codec.h"
#include "codecs/pcx_run_length.h"
#include "codecs/quake_face.h"
#include "codecs/quake_palette.h"
#include "codecs/tga_codec.h"
#include "platform/settings_store.h"
#include "row_table_destination.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace {

// A PCX file built field by field; data is the already coded pixel data.
struct PcxFixture {
    int manufacturer = 10;
    int version = 5;
    int encoding = 1;
    int bits = 8;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int planes = 1;
    int bytesPerLine = 1;
    Bytes palette16 = Bytes(48, 0);
    Bytes data;
    Bytes trailer;

    Bytes bytes() const {
        Bytes b(128, 0);
        b[0] = std::uint8_t(manufacturer);
        b[1] = std::uint8_t(version);
        b[2] = std::uint8_t(encoding);
        b[3] = std::uint8_t(bits);
        put16(b, 4, std::uint32_t(xMin));
        put16(b, 6, std::uint32_t(yMin));
        put16(b, 8, std::uint32_t(xMax));
        put16(b, 10, std::uint32_t(yMax));
        std::copy(palette16.begin(), palette16.end(), b.begin() + 16);
        b[65] = std::uint8_t(planes);
        put16(b, 66, std::uint32_t(bytesPerLine));
        b.insert(b.end(), data.begin(), data.end());
        b.insert(b.end(), trailer.begin(), trailer.end());
        return b;
    }
};

// The 256-colour trailer with entry i = (red i, green 255 − i, blue 7).
Bytes paletteTrailer() {
    Bytes t{12};
    for (int i = 0; i < 256; ++i) {
        t.insert(t.end(), {std::uint8_t(i), std::uint8_t(255 - i), 7});
    }
    return t;
}

// Decodes into a recording destination, having checked that a row table receives the same.
RecordingDestination decodeBytes(const Bytes& file, int bytesPerPixel = 3) {
    expectRowsReadLikeABlock([&](ImageAllocCallback allocate, void* context) {
        decodePcx("mem.pcx", file, allocate, context);
    });
    RecordingDestination d;
    d.bytesPerPixel = bytesPerPixel;
    decodePcx("mem.pcx", file, RecordingDestination::allocate, &d);
    return d;
}

// A picture whose pixels run through many colours.
void fillColourful(RawImage& picture) {
    const IntSize size = picture.size();
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = std::uint8_t(x * 37 + y * 11);
            p[1] = std::uint8_t(x * 5 + y * 71);
            p[2] = std::uint8_t(x * 113 + y * 3);
        }
    }
}

void fillFlat(RawImage& picture, std::uint8_t grey) {
    std::fill(picture.pixels, picture.pixels + picture.byteCount(), grey);
}

std::set<std::uint8_t> indexesOf(const Bytes& pcxFile) {
    // Decodes the pixel data of a 1-plane 8-bit file written by writePcxFile.
    const int width = pcxFile[66] | pcxFile[67] << 8;
    const int height = (pcxFile[10] | pcxFile[11] << 8) + 1;
    Bytes data(std::size_t(width) * std::size_t(height));
    std::size_t position = 128;
    EXPECT_TRUE(expandPcxRuns(pcxFile, position, data));
    return std::set<std::uint8_t>(data.begin(), data.end());
}

const PcxSettings plain{"", 0, false};

// Points the settings store at an empty folder of its own while it lives.
class SettingsFolder {
public:
    SettingsFolder() {
        ::setenv("HALVOREN_CONFIG_HOME", folder_.path("user").c_str(), 1);
        ::setenv("HALVOREN_CONFIG_DIRS", folder_.path("machine").c_str(), 1);
    }
    ~SettingsFolder() {
        ::unsetenv("HALVOREN_CONFIG_HOME");
        ::unsetenv("HALVOREN_CONFIG_DIRS");
    }

private:
    TempFolder folder_;
};

} // namespace

TEST(QuakePalette, NamedEntriesMatch) {
    const int greys[16] = {0, 15, 31, 47, 63, 75, 91, 107, 123, 139, 155, 171, 187, 203, 219, 235};
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(quakePalette[std::size_t(3 * i + c)], greys[i]) << i;
        }
    }
    const struct {
        int index, red, green, blue;
    } named[] = {{16, 99, 75, 35}, {208, 0, 255, 0}, {240, 239, 0, 0}, {255, 159, 91, 83}};
    for (const auto& n : named) {
        EXPECT_EQ(quakePalette[std::size_t(3 * n.index)], n.red) << n.index;
        EXPECT_EQ(quakePalette[std::size_t(3 * n.index + 1)], n.green) << n.index;
        EXPECT_EQ(quakePalette[std::size_t(3 * n.index + 2)], n.blue) << n.index;
    }
}

TEST(Colormap, NearestEntryWeighsLuminanceAndChroma) {
    // Blue, green, red: a dark grey, a light grey, a saturated red and a saturated blue.
    const std::uint8_t colours[] = {40, 40, 40, 220, 220, 220, 0, 0, 255, 255, 0, 0};
    const Colormap map(4, colours);
    const std::uint8_t darkish[] = {50, 50, 50};
    const std::uint8_t reddish[] = {30, 30, 200};
    const std::uint8_t bluish[] = {200, 30, 30};
    const std::uint8_t light[] = {230, 230, 230};
    EXPECT_EQ(map.mapPixel(darkish), 0);
    EXPECT_EQ(map.mapPixel(light), 1);
    EXPECT_EQ(map.mapPixel(reddish), 2);
    EXPECT_EQ(map.mapPixel(bluish), 3);
    const auto [y, u, v] = Colormap::yuv(255, 0, 0);
    EXPECT_EQ(map.nearestEntry(y, u, v), 3);
}

TEST(Colormap, EdgeCasesOfTheMap) {
    const std::uint8_t twice[] = {9, 9, 9, 9, 9, 9};
    const Colormap duplicates(2, twice);
    const std::uint8_t grey[] = {9, 9, 9};
    EXPECT_EQ(duplicates.mapPixel(grey), 0) << "the first of equal entries wins";
    EXPECT_EQ(duplicates.entry(2), (Bgr{0, 0, 0}));

    const Colormap empty(0, nullptr);
    EXPECT_EQ(empty.nearestEntry(128, 128, 128), 0);
    EXPECT_EQ(empty.mapPixel(grey), 0);

    // The extremes of the colour space stay within 0 … 255.
    for (const auto& [b, g, r] :
         {std::array{0, 0, 0}, std::array{255, 255, 255}, std::array{255, 0, 0},
          std::array{0, 255, 255}, std::array{0, 0, 255}, std::array{255, 255, 0}}) {
        for (const int value : Colormap::yuv(b, g, r)) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 255);
        }
    }
}

TEST(Colormap, DitheredMappingPassesTheErrorOnlyBelowTheStrength) {
    const ColourList quake = quakeColours();
    const Colormap map(quake.count(), quake.bgr.data());
    const std::uint8_t pixel[] = {100, 100, 100};
    ColourError error{};
    const std::uint8_t index = map.mapPixelDithered(pixel, {0, 0, 0}, 255, error);
    const Bgr chosen = map.entry(index);
    EXPECT_EQ(error, (ColourError{100 - chosen[0], 100 - chosen[1], 100 - chosen[2]}));
    EXPECT_EQ(index, map.mapPixel(pixel));

    map.mapPixelDithered(pixel, {0, 0, 0}, 99, error);
    EXPECT_EQ(error, (ColourError{0, 0, 0}));

    // A large carried error moves the choice but is clamped to the byte range.
    const std::uint8_t brighter = map.mapPixelDithered(pixel, {1000, 1000, 1000}, 255, error);
    const std::uint8_t white[] = {255, 255, 255};
    EXPECT_EQ(brighter, map.mapPixel(white));
}

TEST(PcxRunLength, RunsAreCodedPerTheirLengthAndValue) {
    const struct {
        const char* name;
        Bytes line, coded;
    } cases[] = {
        {"64 fives", Bytes(64, 5), {0xFF, 5, 5}},
        {"single 200", {200}, {0xC1, 200}},
        {"single 191", {191}, {191}},
        {"single 192", {192}, {0xC1, 192}},
        {"two ones", {1, 1}, {0xC2, 1}},
        {"63 exactly", Bytes(63, 7), {0xFF, 7}},
        {"126 sevens", Bytes(126, 7), {0xFF, 7, 0xFF, 7}},
        {"mixed", {1, 2, 2, 3}, {1, 0xC2, 2, 3}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        Bytes coded;
        encodePcxLine(c.line, coded);
        EXPECT_EQ(coded, c.coded) << c.name;
        Bytes back(c.line.size());
        std::size_t position = 0;
        EXPECT_TRUE(expandPcxRuns(coded, position, back)) << c.name;
        EXPECT_EQ(back, c.line) << c.name;
        EXPECT_EQ(position, coded.size()) << c.name;
    }
    Bytes two(2);
    std::size_t position = 0;
    EXPECT_FALSE(expandPcxRuns(Bytes{0xC3, 1}, position, two)) << "run past the end";
    position = 0;
    EXPECT_FALSE(expandPcxRuns(Bytes{0xC2}, position, two)) << "count without its value";
    position = 0;
    EXPECT_FALSE(expandPcxRuns(Bytes{4}, position, two)) << "data ends early";
}

TEST(PcxCodec, RoundTripGivesTheMappedColours) {
    TempFolder folder;
    const ColourList quake = quakeColours();
    const Colormap map(quake.count(), quake.bgr.data());
    for (const IntSize size : {IntSize{1, 1}, IntSize{5, 3}, IntSize{255, 2}}) {
        RawImage picture(size);
        fillColourful(picture);
        writePcxFile(folder.path("f.pcx"), size, picture.stride, picture.pixels, plain);
        const auto back = readRaw(readPcxFile, folder.path("f.pcx"));
        ASSERT_EQ(back->size(), size);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const Bgr expected = map.entry(map.mapPixel(picture.pixel(x, y)));
                const std::uint8_t* p = back->pixel(x, y);
                ASSERT_EQ((Bgr{p[0], p[1], p[2]}), expected) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"f.pcx"});
}

TEST(PcxCodec, WrittenHeaderAndPalette) {
    TempFolder folder;
    RawImage picture(IntSize{255, 3});
    fillColourful(picture);
    writePcxFile(folder.path("f.pcx"), picture.size(), picture.stride, picture.pixels, plain);
    const Bytes b = readWholeFile<Bytes>(folder.path("f.pcx"));
    ASSERT_GT(b.size(), 128u + 769u);
    const auto u16 = [&](std::size_t o) { return b[o] | b[o + 1] << 8; };
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{10, 5, 1, 8}));
    EXPECT_EQ(u16(8), 254);
    EXPECT_EQ(u16(10), 2);
    EXPECT_EQ(u16(12), 300);
    EXPECT_EQ(u16(14), 300);
    EXPECT_EQ(b[65], 1);
    EXPECT_EQ(u16(66), 255) << "odd widths are not padded";
    EXPECT_EQ(u16(68), 1);
    EXPECT_TRUE(std::equal(b.begin() + 16, b.begin() + 64, quakePalette.begin()));
    EXPECT_EQ(b[b.size() - 769], 12);
    EXPECT_TRUE(std::equal(b.end() - 768, b.end(), quakePalette.begin()));
}

TEST(PcxCodec, ResizeScalesOnlyPicturesNotAlready256Wide) {
    const struct {
        IntSize size;
        bool resize;
        IntSize written;
    } cases[] = {
        {{512, 512}, true, {256, 256}},
        {{512, 512}, false, {512, 512}},
        {{256, 512}, true, {256, 512}},
        {{3, 5}, true, {256, 256}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        RawImage picture(c.size);
        fillColourful(picture);
        writePcxFile(folder.path("r.pcx"), c.size, picture.stride, picture.pixels,
                     {"", 160, c.resize});
        RecordingDestination d;
        readPcxFile(folder.path("r.pcx"), RecordingDestination::allocate, &d);
        EXPECT_EQ(d.size, c.written) << c.size.width << "x" << c.size.height;
    }
}

TEST(PcxCodec, DitheringMixesNeighbouringColoursOnlyWhenOn) {
    TempFolder folder;
    // Mid grey 100 lies between the palette's greys 91 and 107.
    RawImage grey(IntSize{32, 32});
    fillFlat(grey, 100);
    const struct {
        int strength;
        std::size_t minIndexes, maxIndexes;
    } cases[] = {{0, 1, 1}, {255, 2, 256}, {99, 1, 1}};
    for (const auto& c : cases) {
        writePcxFile(folder.path("d.pcx"), grey.size(), grey.stride, grey.pixels,
                     {"", c.strength, false});
        const std::set<std::uint8_t> used = indexesOf(readWholeFile<Bytes>(folder.path("d.pcx")));
        EXPECT_GE(used.size(), c.minIndexes) << c.strength;
        EXPECT_LE(used.size(), c.maxIndexes) << c.strength;
    }
}

TEST(PcxCodec, PlanesAndBitDepthsDecode) {
    struct Pixel {
        int x;
        int y; // from the bottom, as the destination holds the rows
        Bytes bytes;
    };
    const struct {
        const char* name;
        std::function<void(PcxFixture&)> make;
        int bytesPerPixel;
        std::vector<Pixel> expected;
    } cases[] = {
        {"1 bit, one plane: entry 1 of the header palette, then black",
         [](PcxFixture& f) {
             f.bits = 1;
             f.xMax = 7;
             f.palette16[3] = 200; // entry 1: red 200, green 150, blue 100
             f.palette16[4] = 150;
             f.palette16[5] = 100;
             f.data = {0x80};
         },
         3,
         {{0, 0, {100, 150, 200}}, {1, 0, {0, 0, 0}}, {7, 0, {0, 0, 0}}}},
        {"2 bits in four planes: red, green, blue, ignored",
         [](PcxFixture& f) {
             f.bits = 2;
             f.planes = 4;
             f.xMax = 1;
             // Pixel 0 gets 3, 2, 1; pixel 1 gets 0, 1, 2.
             f.data = {0xC1, 0xC0, 0x90, 0x60, 0xC1, 0xFF};
         },
         3,
         {{0, 0, {85, 170, 255}}, {1, 0, {170, 85, 0}}}},
        {"true colour, top line first, into four bytes",
         [](PcxFixture& f) {
             f.planes = 3;
             f.yMax = 1;
             // Red 10, green 20, blue 30 on top; 40, 50, 60 below.
             f.data = {10, 20, 30, 40, 50, 60};
         },
         4,
         {{0, 1, {30, 20, 10, 255}}, {0, 0, {60, 50, 40, 255}}}},
        {"4 bits, one plane, two pixels a byte",
         [](PcxFixture& f) {
             f.bits = 4;
             f.xMax = 2;
             f.bytesPerLine = 2;
             f.palette16[15 * 3] = 33;
             f.data = {0x0F, 0xC1, 0xF0};
         },
         3,
         {{1, 0, {0, 0, 33}}, {2, 0, {0, 0, 33}}}},
        {"8 bits with the palette at the end",
         [](PcxFixture& f) {
             f.xMax = 1;
             f.bytesPerLine = 2;
             f.data = {0xC1, 200, 3};
             f.trailer = paletteTrailer();
         },
         3,
         {{0, 0, {7, 55, 200}}, {1, 0, {7, 252, 3}}}},
        {"a run carries on from the top line into the next",
         [](PcxFixture& f) {
             f.xMax = 1;
             f.yMax = 1;
             f.bytesPerLine = 2;
             f.data = {0xC3, 9, 4};
             f.trailer = paletteTrailer();
         },
         3,
         {{0, 1, {7, 246, 9}}, {1, 1, {7, 246, 9}}, {0, 0, {7, 246, 9}}, {1, 0, {7, 251, 4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PcxFixture fixture;
        c.make(fixture);
        const RecordingDestination decoded = decodeBytes(fixture.bytes(), c.bytesPerPixel);
        for (const Pixel& p : c.expected) {
            EXPECT_EQ(decoded.pixel(p.x, p.y), p.bytes) << "at " << p.x << ", " << p.y;
        }
    }
}

TEST(PcxCodec, BadFilesAreReadingErrors) {
    const auto with = [](auto change) {
        PcxFixture f;
        f.data = {5};
        f.trailer = paletteTrailer();
        change(f);
        return f.bytes();
    };
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"manufacturer 11", with([](PcxFixture& f) { f.manufacturer = 11; })},
        {"version 6", with([](PcxFixture& f) { f.version = 6; })},
        {"encoding 0", with([](PcxFixture& f) { f.encoding = 0; })},
        {"3 bits", with([](PcxFixture& f) { f.bits = 3; })},
        {"2 planes", with([](PcxFixture& f) { f.planes = 2; })},
        {"negative x min", with([](PcxFixture& f) { f.xMin = 0xFFFF; })},
        {"x max below x min", with([](PcxFixture& f) { f.xMin = 2; })},
        {"y max below y min", with([](PcxFixture& f) { f.yMin = 1; })},
        {"width 65536", with([](PcxFixture& f) { f.xMax = 65535; })},
        {"line shorter than the width", with([](PcxFixture& f) { f.xMax = 1; })},
        {"negative line length", with([](PcxFixture& f) { f.bytesPerLine = 0xFFFF; })},
        {"run past the picture", with([](PcxFixture& f) {
             f.data = {0xC2, 5};
         })},
        {"no palette marker", with([](PcxFixture& f) { f.trailer[0] = 11; })},
        {"palette cut short", with([](PcxFixture& f) { f.trailer.resize(700); })},
        {"pixel data cut short", with([](PcxFixture& f) {
             f.data.clear();
             f.trailer.clear();
         })},
        {"header cut short", Bytes(100, 10)},
        {"huge picture in a small file", with([](PcxFixture& f) {
             f.xMax = 32766;
             f.yMax = 32766;
             f.bytesPerLine = 32767;
         })},
    };
    for (const auto& c : cases) {
        RecordingDestination d;
        EXPECT_EQ(
            thrownKind([&] { decodePcx("x.pcx", c.file, RecordingDestination::allocate, &d); }),
            ioException::Reading)
            << c.name;
        EXPECT_EQ(d.calls, 0) << c.name;
    }
    EXPECT_EQ(thrownKind([&] { decodeBytes(with([](PcxFixture&) {})); }), -1);
    TempFolder folder;
    EXPECT_EQ(thrownKind([&] { readRaw(readPcxFile, folder.path("missing.pcx")); }),
              ioException::Opening);
    RawImage picture(IntSize{2, 2});
    fillColourful(picture);
    EXPECT_EQ(
        thrownKind([&] {
            writePcxFile(folder.path("no/x.pcx"), {2, 2}, picture.stride, picture.pixels, plain);
        }),
        ioException::Writing);
}

TEST(ColormapFiles, SettingChoosesTheColours) {
    TempFolder folder;
    const std::string act = folder.path("two.act");
    writeBytes(act, {255, 0, 0, 0, 0, 255, 9});
    const std::string upperAct = folder.path("two.ACT");
    writeBytes(upperAct, {255, 0, 0});
    const std::string empty = folder.path("empty.act");
    writeBytes(empty, {});
    const auto writeText = [&](const std::string& name, const std::string& text) {
        writeBytes(folder.path(name), Bytes(text.begin(), text.end()));
        return folder.path(name);
    };
    std::string many = "JASC-PAL 0100 300\n";
    for (int i = 0; i < 300; ++i) {
        many += std::to_string(i) + " 1 2\n";
    }
    const std::string pal300 = writeText("many.pal", many);
    const std::string palShort = writeText("short.pal", "A B 3\n1 2 3\n4 5 6\n7 8\n");
    const std::string palNoCount = writeText("nocount.pal", "A B x\n1 2 3\n");

    const struct {
        const char* name;
        std::string setting;
        int count;
        Bgr first;
    } cases[] = {
        {"empty", "", 256, {0, 0, 0}},
        {"three characters", "a.b", 256, {0, 0, 0}},
        {"act file", act, 2, {0, 0, 255}},
        {"upper-case ending", upperAct, 256, {0, 0, 0}},
        {"missing act", folder.path("missing.act"), 256, {0, 0, 0}},
        {"empty act", empty, 256, {0, 0, 0}},
        {"other ending", folder.path("x.bmp"), 256, {0, 0, 0}},
        {"pal of 300", pal300, 256, {2, 1, 0}},
        {"pal ending early", palShort, 2, {3, 2, 1}},
        {"pal without a count", palNoCount, 256, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const ColourList colours = coloursForSetting(c.setting);
        EXPECT_EQ(colours.count(), c.count) << c.name;
        EXPECT_EQ((Bgr{colours.bgr[0], colours.bgr[1], colours.bgr[2]}), c.first) << c.name;
    }
    // Values keep their low 8 bits.
    const auto wrapped = parsePalColours("a b 1\n257 -1 512\n");
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->bgr, (Bytes{0, 255, 1}));
}

TEST(ColormapFiles, KeptMapIsRebuiltOnlyWhenTheSettingChanges) {
    TempFolder folder;
    const std::string act = folder.path("one.act");
    writeBytes(act, {1, 2, 3});
    const Colormap* quake = &keptColormap("");
    EXPECT_EQ(quake->count(), 256);
    EXPECT_EQ(&keptColormap(""), quake);
    const Colormap& custom = keptColormap(act);
    EXPECT_EQ(custom.count(), 1);
    EXPECT_EQ(custom.entry(0), (Bgr{3, 2, 1}));
    // The same text keeps the map even when the file has changed meanwhile.
    writeBytes(act, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(keptColormap(act).count(), 1);
    EXPECT_EQ(keptColormap("").count(), 256);
    EXPECT_EQ(keptColormap(act).count(), 2);
}

TEST(PcxCodec, WriterFollowsTheStoredSettings) {
    SettingsFolder settings;
    TempFolder folder;
    RawImage picture(IntSize{512, 2});
    fillFlat(picture, 100);
    writePcxFile(folder.path("a.pcx"), picture.size(), picture.stride, 3, picture.pixels);
    RecordingDestination resized;
    readPcxFile(folder.path("a.pcx"), RecordingDestination::allocate, &resized);
    EXPECT_EQ(resized.size, (IntSize{256, 256})) << "resize is on by default";
    EXPECT_GT(indexesOf(readWholeFile<Bytes>(folder.path("a.pcx"))).size(), 1u)
        << "dithering by default";

    ASSERT_TRUE(writeSettingNumber("PCXResize", 0));
    ASSERT_TRUE(writeSettingNumber("PCXDither", 0));
    writePcxFile(folder.path("b.pcx"), picture.size(), picture.stride, 3, picture.pixels);
    RecordingDestination kept;
    readPcxFile(folder.path("b.pcx"), RecordingDestination::allocate, &kept);
    EXPECT_EQ(kept.size, (IntSize{512, 2}));
    EXPECT_EQ(indexesOf(readWholeFile<Bytes>(folder.path("b.pcx"))).size(), 1u);

    const std::string act = folder.path("red.act");
    writeBytes(act, {255, 0, 0});
    ASSERT_TRUE(writeSettingString("PCXColormap", act));
    writePcxFile(folder.path("c.pcx"), picture.size(), picture.stride, 3, picture.pixels);
    const Bytes c = readWholeFile<Bytes>(folder.path("c.pcx"));
    EXPECT_EQ(Bytes(c.end() - 768, c.end() - 762), (Bytes{255, 0, 0, 0, 0, 0}))
        << "entries beyond the map are black";
}

TEST(QuakeFace, WritesBothFilesAndReadsByEnding) {
    SettingsFolder settings;
    TempFolder folder;
    RawImage picture(IntSize{256, 256});
    fillColourful(picture);
    writeQuakeFace(folder.path("skyft.tga"), picture.size(), picture.stride, 3, picture.pixels);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"skyft.pcx", "skyft.tga"}));

    const auto tga = readRaw(readQuakeFace, folder.path("skyft.tga"));
    EXPECT_TRUE(std::equal(picture.pixels, picture.pixels + 3 * 256, tga->pixels));
    std::rename(folder.path("skyft.pcx").c_str(), folder.path("SKYFT.PCX").c_str());
    const auto pcx = readRaw(readQuakeFace, folder.path("SKYFT.PCX"));
    EXPECT_EQ(pcx->size(), picture.size());

    const struct { const char* name; } noExtension[] = {{"skyft"}, {"dir.d/skyft"}};
    for (const auto& c : noExtension) {
        EXPECT_EQ(thrownKind([&] {
                      writeQuakeFace(folder.path(c.name), picture.size(), picture.stride, 3,
                                     picture.pixels);
                  }),
                  ioException::Opening)
            << c.name;
    }
}
