#include "codec_test_support.h"
#include "codecs/bmp_codec.h"
#include "codecs/incomplete_decode.h"
#include "row_table_destination.h"

#include <gtest/gtest.h>

namespace {

// A BMP file built field by field: 14-byte file header, 40-byte information header, colour
// table, pixel rows. The file-size field is left 0 (accepted) unless a case sets it.
struct BmpFixture {
    int bits = 24;
    int width = 1;
    int height = 1;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t pixelOffset = 0;
    Bytes table;
    Bytes rows;

    Bytes bytes() const {
        Bytes b(54, 0);
        b[0] = 'B';
        b[1] = 'M';
        put32(b, 10, pixelOffset);
        put32(b, 14, 40);
        put32(b, 18, std::uint32_t(width));
        put32(b, 22, std::uint32_t(height));
        put16(b, 26, 1);
        put16(b, 28, std::uint32_t(bits));
        put32(b, 30, compression);
        put32(b, 46, coloursUsed);
        b.insert(b.end(), table.begin(), table.end());
        b.insert(b.end(), rows.begin(), rows.end());
        return b;
    }
};

// A colour table whose entry i is (blue i, green 100 + i, red 200 - i).
Bytes colourTable(int entries) {
    Bytes t;
    for (int i = 0; i < entries; ++i) {
        t.insert(t.end(), {std::uint8_t(i), std::uint8_t(100 + i), std::uint8_t(200 - i), 0});
    }
    return t;
}

std::array<std::uint8_t, 3> pixelAt(const RecordingDestination& d, int x, int y) {
    const std::uint8_t* p = d.memory.data() + std::size_t(y) * std::size_t(d.stride()) + 3 * x;
    return {p[0], p[1], p[2]};
}

std::array<std::uint8_t, 3> entry(int i) {
    return {std::uint8_t(i), std::uint8_t(100 + i), std::uint8_t(200 - i)};
}

void expectBmpRowsReadLikeABlock(const std::string& path) {
    expectRowsReadLikeABlock(
        [&](ImageAllocCallback allocate, void* context) { readBmpFile(path, allocate, context); });
}

} // namespace

TEST(BmpCodec, RoundTripKeepsEveryByteIncludingPadding) {
    TempFolder folder;
    for (const IntSize size : {IntSize{1, 1}, IntSize{3, 2}, IntSize{5, 3}, IntSize{4, 4}}) {
        RawImage picture(size);
        for (std::size_t i = 0; i < picture.byteCount(); ++i) {
            picture.pixels[i] = std::uint8_t(i * 7 + 1);
        }
        const std::string path = folder.path("face.bmp");
        writeBmpFile(path, size, picture.stride, 3, picture.pixels);
        const auto back = readRaw(readBmpFile, path);
        ASSERT_EQ(back->size(), size);
        EXPECT_TRUE(std::equal(picture.pixels, picture.pixels + picture.byteCount(), back->pixels))
            << size.width << "x" << size.height;
        expectBmpRowsReadLikeABlock(path);
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"face.bmp"});
}

TEST(BmpCodec, OnePixelFileHasTheWrittenHeaderFields) {
    TempFolder folder;
    const std::uint8_t pixel[4] = {1, 2, 3, 0};
    writeBmpFile(folder.path("a.bmp"), {1, 1}, 4, 3, pixel);
    const Bytes b = readWholeFile<Bytes>(folder.path("a.bmp"));
    ASSERT_EQ(b.size(), 58u);
    const auto u32 = [&](std::size_t o) { return b[o] | b[o + 1] << 8 | b[o + 2] << 16; };
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(2), 58);
    EXPECT_EQ(u32(10), 54);
    EXPECT_EQ(u32(14), 40);
    EXPECT_EQ(u32(18), 1);
    EXPECT_EQ(u32(22), 1);
    EXPECT_EQ(b[26], 1);
    EXPECT_EQ(b[28], 24);
    EXPECT_EQ(u32(34), 4);
    EXPECT_EQ(Bytes(b.begin() + 54, b.end()), (Bytes{1, 2, 3, 0}));
}

TEST(BmpCodec, WritingReplacesAnExistingFileWhole) {
    TempFolder folder;
    const std::string path = folder.path("old.bmp");
    writeBytes(path, Bytes(5000, 0x55));
    const std::uint8_t pixel[4] = {9, 9, 9, 0};
    writeBmpFile(path, {1, 1}, 4, 3, pixel);
    EXPECT_EQ(readWholeFile<Bytes>(path).size(), 58u);
}

TEST(BmpCodec, WriteIntoMissingFolderFailsAndLeavesNothing) {
    TempFolder folder;
    const std::uint8_t pixel[4] = {};
    EXPECT_EQ(thrownKind([&] {
                  writeBmpFile(folder.path("none/a.bmp"), {1, 1}, 4, 3, pixel);
              }),
              ioException::Opening);
    EXPECT_TRUE(folder.names().empty());
}

TEST(BmpCodec, BadFilesFailWithTheirKind) {
    const auto withFileSize = [](Bytes b, std::uint32_t size) {
        put32(b, 2, size);
        return b;
    };
    const auto withSignature = [](Bytes b, const char(&signature)[3]) {
        b[0] = std::uint8_t(signature[0]);
        b[1] = std::uint8_t(signature[1]);
        return b;
    };
    BmpFixture good;
    good.rows = {1, 2, 3, 0};
    const Bytes goodBytes = good.bytes();

    BmpFixture topDown = good;
    topDown.height = -1;
    BmpFixture tooWide = good;
    tooWide.width = 65536;
    BmpFixture rowsPastEnd = good;
    rowsPastEnd.height = 2;
    BmpFixture offsetPastEnd = good;
    offsetPastEnd.pixelOffset = 59;
    BmpFixture tablePastEnd;
    tablePastEnd.bits = 8;
    tablePastEnd.coloursUsed = 0; // 256 entries needed, none present
    tablePastEnd.rows = {0, 0, 0, 0};
    BmpFixture indexBeyondTable;
    indexBeyondTable.bits = 8;
    indexBeyondTable.coloursUsed = 2;
    indexBeyondTable.table = colourTable(2);
    indexBeyondTable.rows = {2, 0, 0, 0};
    BmpFixture hugeHeaderSize = good;
    Bytes hugeHeader = hugeHeaderSize.bytes();
    put32(hugeHeader, 14, 0xFFFFFFF0u);
    Bytes hugeColours = indexBeyondTable.bytes();
    put32(hugeColours, 46, 0xFFFFFFFFu);

    const struct {
        const char* name;
        Bytes bytes;
        int kind;
    } cases[] = {
        {"13 bytes", Bytes(13, 0), ioException::Reading},
        {"no signature", withSignature(goodBytes, "\0\0"), ioException::Reading},
        {"signature BA", withSignature(goodBytes, "BA"), ioException::Reading},
        {"header cut short", Bytes(goodBytes.begin(), goodBytes.begin() + 30),
         ioException::Reading},
        {"file-size field one too large", withFileSize(goodBytes, 59), ioException::Reading},
        {"file-size field exact", withFileSize(goodBytes, 58), -1},
        {"top-down", topDown.bytes(), ioException::Reading},
        {"width 65536", tooWide.bytes(), ioException::Reading},
        {"rows past the end", rowsPastEnd.bytes(), ioException::Reading},
        {"pixel offset past the end", offsetPastEnd.bytes(), ioException::Reading},
        {"colour table past the end", tablePastEnd.bytes(), ioException::Reading},
        {"index beyond the colour table", indexBeyondTable.bytes(), ioException::Reading},
        {"header size beyond the file", hugeHeader, ioException::Reading},
        {"colours used beyond the file", hugeColours, ioException::Reading},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        writeBytes(folder.path("x.bmp"), c.bytes);
        RecordingDestination destination;
        EXPECT_EQ(thrownKind([&] {
                      readBmpFile(folder.path("x.bmp"), RecordingDestination::allocate,
                                  &destination);
                  }),
                  c.kind)
            << c.name;
        expectBmpRowsReadLikeABlock(folder.path("x.bmp"));
    }
    EXPECT_EQ(thrownKind([&] { readRaw(readBmpFile, folder.path("missing.bmp")); }),
              ioException::Opening);
}

TEST(BmpCodec, DimensionsAreRefusedBeforeAnyAllocation) {
    // Tiny files claiming a gigabyte of pixels: uncompressed, run-length (which the reader
    // does not decode, but must not allocate for either) and a pixel size it does not take.
    const struct {
        int bits;
        std::uint32_t compression;
    } cases[] = {{24, 0}, {8, 1}, {4, 2}, {32, 0}, {16, 3}, {0, 0}};
    for (const auto& c : cases) {
        BmpFixture f;
        f.bits = c.bits;
        f.compression = c.compression;
        f.width = 32767;
        f.height = 32767;
        f.rows = Bytes(64, 0);
        TempFolder folder;
        writeBytes(folder.path("x.bmp"), f.bytes());
        RecordingDestination destination;
        EXPECT_EQ(thrownKind([&] {
                      readBmpFile(folder.path("x.bmp"), RecordingDestination::allocate,
                                  &destination);
                  }),
                  ioException::Reading)
            << c.bits << " bits, compression " << c.compression;
        EXPECT_EQ(destination.calls, 0) << c.bits << " bits, compression " << c.compression;
    }
}

TEST(BmpCodec, FailedAllocationIsAReadingError) {
    BmpFixture f;
    f.rows = {1, 2, 3, 0};
    TempFolder folder;
    writeBytes(folder.path("x.bmp"), f.bytes());
    EXPECT_EQ(thrownKind([&] { readBmpFile(folder.path("x.bmp"), refuseAllocation, nullptr); }),
              ioException::Reading);
}

TEST(BmpCodec, ZeroSizedPictureIsAccepted) {
    for (const IntSize size : {IntSize{0, 5}, IntSize{5, 0}}) {
        BmpFixture f;
        f.width = size.width;
        f.height = size.height;
        TempFolder folder;
        writeBytes(folder.path("x.bmp"), f.bytes());
        const auto image = readRaw(readBmpFile, folder.path("x.bmp"));
        EXPECT_EQ(image->size(), size);
    }
}

TEST(BmpCodec, UnsupportedFormatsShowTheMessageOnceAndLeavePixelsAlone) {
    const struct {
        int bits;
        std::uint32_t compression;
    } cases[] = {{1, 0}, {16, 0}, {32, 0}, {8, 1}, {4, 2}};
    TempFolder folder;
    for (const auto& c : cases) {
        BmpFixture f;
        f.bits = c.bits;
        f.compression = c.compression;
        f.width = 2;
        f.height = 2;
        f.rows = Bytes(64, 0x11);
        writeBytes(folder.path("x.bmp"), f.bytes());
        MessageRecorder messages;
        RecordingDestination destination;
        const IncompleteDecodeWatch watch;
        EXPECT_EQ(thrownKind([&] {
                      readBmpFile(folder.path("x.bmp"), RecordingDestination::allocate,
                                  &destination);
                  }),
                  -1);
        EXPECT_EQ(messages.texts, std::vector<std::string>{"LoadBMP: Unsupported pixel format"});
        // A caller that must not take the face for a good one can tell.
        EXPECT_EQ(watch.text(), "LoadBMP: Unsupported pixel format") << c.bits;
        EXPECT_EQ(destination.calls, 1);
        EXPECT_TRUE(std::all_of(destination.memory.begin(), destination.memory.end(),
                                [](std::uint8_t b) { return b == 0xAB; }))
            << c.bits;
    }
}

TEST(BmpCodec, PaletteRowsStartWhereTheColourTableEnds) {
    // Offset field 0: the pixels follow the table, whose length comes from colours used
    // (0 meaning the full table of the pixel size).
    const struct {
        int bits;
        std::uint32_t coloursUsed;
        int tableEntries;
        Bytes row;
        std::array<int, 3> expected;
    } cases[] = {
        {8, 0, 256, {7, 255, 3, 0}, {7, 255, 3}},
        {8, 16, 16, {15, 0, 9, 0}, {15, 0, 9}},
        {4, 0, 16, {0x9A, 0xF0, 0, 0}, {9, 10, 15}},
        {4, 3, 3, {0x21, 0x00, 0, 0}, {2, 1, 0}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        BmpFixture f;
        f.bits = c.bits;
        f.width = 3;
        f.coloursUsed = c.coloursUsed;
        f.table = colourTable(c.tableEntries);
        f.rows = c.row;
        writeBytes(folder.path("p.bmp"), f.bytes());
        RecordingDestination d;
        readBmpFile(folder.path("p.bmp"), RecordingDestination::allocate, &d);
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(pixelAt(d, x, 0), entry(c.expected[std::size_t(x)]))
                << c.bits << " bits, colours " << c.coloursUsed << ", x " << x;
        }
        expectBmpRowsReadLikeABlock(folder.path("p.bmp"));
    }
}

TEST(BmpCodec, FirstStoredRowIsTheBottomAndOffsetFieldIsHonoured) {
    BmpFixture f;
    f.bits = 8;
    f.width = 1;
    f.height = 2;
    f.coloursUsed = 4;
    f.table = colourTable(4);
    // Two junk bytes between the table and the rows, reached through the offset field.
    f.rows = {0xEE, 0xEE, 1, 0, 0, 0, 3, 0, 0, 0};
    f.pixelOffset = 54 + 16 + 2;
    TempFolder folder;
    writeBytes(folder.path("p.bmp"), f.bytes());
    RecordingDestination d;
    readBmpFile(folder.path("p.bmp"), RecordingDestination::allocate, &d);
    EXPECT_EQ(pixelAt(d, 0, 0), entry(1));
    EXPECT_EQ(pixelAt(d, 0, 1), entry(3));
    expectBmpRowsReadLikeABlock(folder.path("p.bmp"));
}

TEST(BmpCodec, DecodeDibReadsAPictureHeldInMemory) {
    BmpFixture f;
    f.bits = 8;
    f.width = 2;
    f.height = 1;
    f.table = colourTable(256);
    f.rows = {5, 6, 0, 0};
    const Bytes resource = f.bytes();
    const auto header = readBmpInfoHeader(resource, 14);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 2);
    Bytes destination(8, 0);
    EXPECT_EQ(decodeDib(resource, 14, 0, destination.data()), DibStatus::Decoded);
    EXPECT_EQ(Bytes(destination.begin(), destination.begin() + 6),
              (Bytes{5, 105, 195, 6, 106, 194}));

    const Bytes cut(resource.begin(), resource.end() - 1);
    EXPECT_EQ(decodeDib(cut, 14, 0, destination.data()), DibStatus::Damaged);
    EXPECT_FALSE(readBmpInfoHeader(Bytes(resource.begin(), resource.begin() + 53), 14));
}
