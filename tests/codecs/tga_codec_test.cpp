#include "codec_test_support.h"
#include "codecs/tga_codec.h"
#include "image/bgra_image.h"
#include "row_table_destination.h"

#include <gtest/gtest.h>

namespace {

// A Targa file built field by field.
struct TgaFixture {
    int colourMapType = 0;
    int imageType = 2;
    int firstEntry = 0;
    int mapLength = 0;
    int entryBits = 0;
    int width = 1;
    int height = 1;
    int depth = 24;
    int descriptor = 0;
    Bytes identification;
    Bytes colourMap;
    Bytes data;

    Bytes bytes() const {
        Bytes b(18, 0);
        b[0] = std::uint8_t(identification.size());
        b[1] = std::uint8_t(colourMapType);
        b[2] = std::uint8_t(imageType);
        put16(b, 3, std::uint32_t(firstEntry));
        put16(b, 5, std::uint32_t(mapLength));
        b[7] = std::uint8_t(entryBits);
        put16(b, 12, std::uint32_t(width));
        put16(b, 14, std::uint32_t(height));
        b[16] = std::uint8_t(depth);
        b[17] = std::uint8_t(descriptor);
        for (const Bytes* part : {&identification, &colourMap, &data}) {
            b.insert(b.end(), part->begin(), part->end());
        }
        return b;
    }
};

// Decodes from memory through the memory byte source into a recording destination, having
// checked that a row table receives the same.
RecordingDestination decode(const Bytes& file, int bytesPerPixel = 3) {
    expectRowsReadLikeABlock([&](ImageAllocCallback allocate, void* context) {
        TgaMemoryStream stream(file);
        ScopedTgaByteSource source(tgaMemoryByte);
        decodeTga("mem.tga", &stream, file.size(), allocate, context);
    });
    RecordingDestination d;
    d.bytesPerPixel = bytesPerPixel;
    TgaMemoryStream stream(file);
    ScopedTgaByteSource source(tgaMemoryByte);
    decodeTga("mem.tga", &stream, file.size(), RecordingDestination::allocate, &d);
    return d;
}

int decodeKind(const Bytes& file) {
    return thrownKind([&] { decode(file); });
}

// The first byte of each picture row, bottom row first.
Bytes firstBytesOfRows(const RecordingDestination& d) {
    Bytes column;
    for (int y = 0; y < d.size.height; ++y) {
        column.push_back(d.pixel(0, y)[0]);
    }
    return column;
}

// A grey picture one pixel wide whose stored rows hold 0, 1, 2 …
TgaFixture greyColumn(int height, int descriptor) {
    TgaFixture f;
    f.imageType = 3;
    f.depth = 8;
    f.height = height;
    f.descriptor = descriptor;
    for (int i = 0; i < height; ++i) {
        f.data.push_back(std::uint8_t(i));
    }
    return f;
}

} // namespace

TEST(TgaCodec, RoundTripThroughAFile) {
    TempFolder folder;
    const std::string path = folder.path("face.tga");
    for (const IntSize size : {IntSize{1, 1}, IntSize{3, 2}, IntSize{5, 3}}) {
        RawImage picture(size);
        for (std::size_t i = 0; i < picture.byteCount(); ++i) {
            picture.pixels[i] = std::uint8_t(i * 13 + 5);
        }
        writeTgaFile(path, size, picture.stride, 3, picture.pixels);
        const auto back = readRaw(readTgaFile, path);
        ASSERT_EQ(back->size(), size);
        for (int y = 0; y < size.height; ++y) {
            EXPECT_TRUE(std::equal(picture.row(y), picture.row(y) + 3 * size.width, back->row(y)))
                << size.width << "x" << size.height << " row " << y;
        }
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"face.tga"});
}

TEST(TgaCodec, ThirtyTwoBitFileKeepsAlphaOnlyInAThirtyTwoBitImage) {
    TempFolder folder;
    const std::string path = folder.path("button.tga");
    const std::uint8_t pixels[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    writeTgaFile(path, {2, 1}, 8, 4, pixels);

    auto withAlpha = BGRAImage::empty();
    readTgaFile(path, BGRAImage::allocate, withAlpha.get());
    EXPECT_TRUE(std::equal(pixels, pixels + 8, withAlpha->pixels));

    const auto face = readRaw(readTgaFile, path);
    EXPECT_EQ(Bytes(face->pixels, face->pixels + 6), (Bytes{10, 20, 30, 50, 60, 70}));
}

TEST(TgaCodec, WrittenFileIsHeaderThenUnpaddedRows) {
    TempFolder folder;
    const std::uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE};
    writeTgaFile(folder.path("a.tga"), {2, 1}, 8, 3, pixels);
    const Bytes b = readWholeFile<Bytes>(folder.path("a.tga"));
    ASSERT_EQ(b.size(), 24u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 18),
              (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0}));
    EXPECT_EQ(Bytes(b.begin() + 18, b.end()), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(TgaCodec, PixelEncodingsBecomeBlueGreenRed) {
    const struct {
        const char* name;
        int imageType, depth, destinationBytes;
        Bytes stored, expected;
    } cases[] = {
        {"16-bit 0x7FFF", 2, 16, 3, {0xFF, 0x7F}, {248, 248, 248}},
        {"16-bit 0x8000", 2, 16, 3, {0x00, 0x80}, {0, 0, 0}},
        {"15-bit channels", 2, 15, 3, {0x1F, 0x00}, {248, 0, 0}},
        {"24-bit", 2, 24, 3, {1, 2, 3}, {1, 2, 3}},
        {"32-bit alpha kept", 2, 32, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"24-bit into 4 bytes is opaque", 2, 24, 4, {1, 2, 3}, {1, 2, 3, 255}},
        {"grey 200", 3, 8, 3, {200}, {200, 200, 200}},
    };
    for (const auto& c : cases) {
        TgaFixture f;
        f.imageType = c.imageType;
        f.depth = c.depth;
        f.data = c.stored;
        const RecordingDestination d = decode(f.bytes(), c.destinationBytes);
        EXPECT_EQ(d.pixel(0, 0), c.expected) << c.name;
        EXPECT_EQ(d.sourceBytesPerPixel, c.depth == 32 ? 4 : 3) << c.name;
    }
}

TEST(TgaCodec, OriginAndInterleavePlaceStoredRows) {
    const struct {
        int height, descriptor;
        Bytes rowOfEachPictureRow; // stored row that lands in picture rows 0, 1, …
    } cases[] = {
        {3, 0x00, {0, 1, 2}},
        {3, 0x20, {2, 1, 0}},
        {4, 0x40, {0, 2, 1, 3}},
        {8, 0x80, {0, 2, 4, 6, 1, 3, 5, 7}},
        // Heights that are no multiple of the interleave still fill every row once.
        {5, 0x40, {0, 3, 1, 4, 2}},
        {3, 0x80, {0, 1, 2}},
        {4, 0x60, {3, 1, 2, 0}},
    };
    for (const auto& c : cases) {
        const RecordingDestination d = decode(greyColumn(c.height, c.descriptor).bytes());
        EXPECT_EQ(firstBytesOfRows(d), c.rowOfEachPictureRow)
            << "height " << c.height << " descriptor " << c.descriptor;
    }
}

TEST(TgaCodec, RightOriginPutsTheFirstStoredPixelAtTheRightEnd) {
    const struct {
        int descriptor;
        Bytes bottomRow, topRow; // the grey values of picture rows 0 and 1, left to right
    } cases[] = {
        {0x00, {1, 2, 3}, {4, 5, 6}},
        {0x10, {3, 2, 1}, {6, 5, 4}},
        {0x20, {4, 5, 6}, {1, 2, 3}},
        {0x30, {6, 5, 4}, {3, 2, 1}},
    };
    for (const auto& c : cases) {
        TgaFixture f;
        f.imageType = 3;
        f.depth = 8;
        f.width = 3;
        f.height = 2;
        f.descriptor = c.descriptor;
        f.data = {1, 2, 3, 4, 5, 6};
        const RecordingDestination d = decode(f.bytes());
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(d.pixel(x, 0)[0], c.bottomRow[std::size_t(x)]) << c.descriptor << " " << x;
            EXPECT_EQ(d.pixel(x, 1)[0], c.topRow[std::size_t(x)]) << c.descriptor << " " << x;
        }
    }
}

TEST(TgaCodec, PicturesLargerThanTheirInputAreRefusedBeforeAllocating) {
    const struct {
        const char* name;
        int imageType, depth, width, height;
        Bytes data;
        bool accepted;
    } cases[] = {
        {"plain, claiming 32767 x 32767", 2, 24, 32767, 32767, {1, 2, 3}, false},
        {"plain, one byte short", 2, 24, 2, 1, {1, 2, 3, 4, 5}, false},
        {"plain, exactly its bytes", 2, 24, 2, 1, {1, 2, 3, 4, 5, 6}, true},
        {"run-length, claiming 32767 x 32767", 10, 24, 32767, 32767, {0xFF, 1, 2, 3}, false},
        {"run-length, 129 pixels from one packet", 11, 8, 129, 1, {0xFF, 7}, false},
        {"run-length, 128 pixels from one packet", 11, 8, 128, 1, {0xFF, 7}, true},
    };
    for (const auto& c : cases) {
        TgaFixture f;
        f.imageType = c.imageType;
        f.depth = c.depth;
        f.width = c.width;
        f.height = c.height;
        f.data = c.data;
        RecordingDestination d;
        const Bytes file = f.bytes();
        TgaMemoryStream stream(file);
        ScopedTgaByteSource source(tgaMemoryByte);
        const int kind = thrownKind([&] {
            decodeTga("mem.tga", &stream, file.size(), RecordingDestination::allocate, &d);
        });
        EXPECT_EQ(kind, c.accepted ? -1 : int(ioException::Reading)) << c.name;
        EXPECT_EQ(d.calls, c.accepted ? 1 : 0) << c.name;
    }
}

TEST(TgaCodec, RunLengthPacketsRunAcrossRows) {
    TgaFixture f;
    f.imageType = 11;
    f.depth = 8;
    f.width = 2;
    f.height = 3;
    // A run of three 7s (covering row 0 and half of row 1), literals 8, 9, then a run of one.
    f.data = {0x82, 7, 0x01, 8, 9, 0x80, 4};
    const RecordingDestination d = decode(f.bytes());
    const Bytes expected[3][2] = {
        {{7, 7, 7}, {7, 7, 7}}, {{7, 7, 7}, {8, 8, 8}}, {{9, 9, 9}, {4, 4, 4}}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(d.pixel(x, y), expected[y][x]) << x << "," << y;
        }
    }
}

TEST(TgaCodec, ColourMapEntriesBelowTheFirstAreBlack) {
    TgaFixture f;
    f.colourMapType = 1;
    f.imageType = 9;
    f.firstEntry = 2;
    f.mapLength = 3;
    f.entryBits = 24;
    f.identification = {'i', 'd'};
    f.colourMap = {10, 11, 12, 20, 21, 22, 30, 31, 32};
    f.width = 5;
    f.depth = 8;
    f.data = {0x04, 0, 1, 2, 3, 4};
    const RecordingDestination d = decode(f.bytes());
    const Bytes expected[5] = {{0, 0, 0}, {0, 0, 0}, {10, 11, 12}, {20, 21, 22}, {30, 31, 32}};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(d.pixel(x, 0), expected[x]) << x;
    }
}

TEST(TgaCodec, RefusedFilesAreReadingErrors) {
    const auto with = [](auto change) {
        TgaFixture f;
        f.data = {1, 2, 3};
        change(f);
        return f.bytes();
    };
    const auto mapped = [](TgaFixture& f) {
        f.colourMapType = 1;
        f.imageType = 1;
        f.mapLength = 2;
        f.entryBits = 24;
        f.colourMap = Bytes(6, 0);
        f.depth = 8;
        f.data = {0};
    };
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"image type 0", with([](TgaFixture& f) { f.imageType = 0; })},
        {"image type 32", with([](TgaFixture& f) { f.imageType = 32; })},
        {"image type 4", with([](TgaFixture& f) { f.imageType = 4; })},
        {"colour-map type 2", with([](TgaFixture& f) { f.colourMapType = 2; })},
        {"mapped without a map", with([](TgaFixture& f) {
             f.imageType = 1;
             f.depth = 8;
         })},
        {"grey of 16 bits", with([](TgaFixture& f) {
             f.imageType = 3;
             f.depth = 16;
         })},
        {"true colour of 8 bits", with([](TgaFixture& f) { f.depth = 8; })},
        {"interleave value 3", with([](TgaFixture& f) { f.descriptor = 0xC0; })},
        {"negative width", with([](TgaFixture& f) { f.width = 0xFFFF; })},
        {"pixels cut short", with([](TgaFixture& f) {
             f.data = {1, 2};
         })},
        {"header cut short", Bytes(17, 0)},
        {"identification cut short", with([](TgaFixture& f) {
             f.data.clear();
             f.identification = Bytes(5, 0);
         })},
        {"index beyond the map", with([&](TgaFixture& f) {
             mapped(f);
             f.data = {2};
         })},
        {"negative 16-bit index", with([&](TgaFixture& f) {
             mapped(f);
             f.depth = 16;
             f.data = {0xFF, 0xFF};
         })},
        {"map entry size 8", with([&](TgaFixture& f) {
             mapped(f);
             f.entryBits = 8;
         })},
        {"negative map length", with([&](TgaFixture& f) {
             mapped(f);
             f.mapLength = 0xFFFF;
         })},
        {"run header without its pixel", with([](TgaFixture& f) {
             f.imageType = 10;
             f.width = 2;
             f.data = {0x81};
         })},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeKind(c.file), ioException::Reading) << c.name;
    }
    // The mapped fixture itself is sound.
    EXPECT_EQ(decodeKind(with(mapped)), -1);
}

TEST(TgaCodec, FileErrorsAndAllocationFailure) {
    TempFolder folder;
    EXPECT_EQ(thrownKind([&] { readRaw(readTgaFile, folder.path("missing.tga")); }),
              ioException::Opening);
    TgaFixture f;
    f.data = {1, 2, 3};
    writeBytes(folder.path("a.tga"), f.bytes());
    EXPECT_EQ(thrownKind([&] { readTgaFile(folder.path("a.tga"), refuseAllocation, nullptr); }),
              ioException::Reading);
    const std::uint8_t pixel[4] = {};
    EXPECT_EQ(thrownKind([&] {
                  writeTgaFile(folder.path("no/a.tga"), {1, 1}, 4, 3, pixel);
              }),
              ioException::Writing);
}

TEST(TgaCodec, ScopedByteSourceIsRestoredWhenTheDecoderThrows) {
    const TgaByteSource before = tgaByteSource();
    EXPECT_EQ(decodeKind(Bytes(3, 0)), ioException::Reading);
    EXPECT_EQ(tgaByteSource(), before);
    EXPECT_EQ(setTgaByteSource(before), before);
}
