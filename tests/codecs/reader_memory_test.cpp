// The readers ask for no picture that the memory a reader may take cannot hold: refused
// before the allocation, with the picture's own file, while a picture that fits is read.
#include "codec_test_support.h"
#include "codecs/bmp_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/reader_memory.h"
#include "codecs/tga_codec.h"

#include <gtest/gtest.h>

// A row of 5 pixels takes 15 bytes and is padded to 16, hence 16 x 3. The limits act through their
// lifetime: each counts from its construction to the end of its block.
TEST(ReaderMemory, LimitsNestAndNeverExceedTheMachine) {
    EXPECT_EQ(pictureBytes({5, 3}), 16u * 3);
    EXPECT_EQ(pictureBytes({0, 9}), 0u);
    // Empty when the machine's figure cannot be told; the checks against it are then left out.
    const std::optional<std::uint64_t> machine = readerMemory();
    {
        const ReaderMemoryLimit outer(1000);
        EXPECT_EQ(readerMemory(), 1000u);
        {
            const ReaderMemoryLimit inner(5000);
            EXPECT_EQ(readerMemory(), 1000u) << "the smallest limit counts";
        }
        // The limit of 5000 is gone by now, while the outer one still holds; the smaller of the
        // two counts.
        const ReaderMemoryLimit inner(10);
        EXPECT_EQ(readerMemory(), 10u);
    }
    // The machine's figure moves from one look to the next; the limits are gone.
    ASSERT_EQ(readerMemory().has_value(), machine.has_value());
    if (machine) {
        EXPECT_GT(*readerMemory(), 1000u);
        // The largest possible number must not raise the figure, so the machine's own one has to
        // come back.
        const ReaderMemoryLimit huge(~std::uint64_t(0));
        EXPECT_LT(*readerMemory(), ~std::uint64_t(0)) << "no more than the machine has";
    }
}

TEST(ReaderMemory, EveryReaderRefusesAPictureBeyondItBeforeAllocating) {
    TempFolder folder;
    const IntSize size{64, 48};
    RawImage picture(size);
    for (std::size_t i = 0; i < picture.byteCount(); ++i) {
        picture.pixels[i] = std::uint8_t(i * 5);
    }
    using Reader = void (*)(const std::string&, ImageAllocCallback, void*);
    // The readers share one signature, so a single loop can run them all.
    const struct {
        const char* name;
        Reader reader;
    } cases[] = {{"face.bmp", readBmpFile},
                 {"face.tga", readTgaFile},
                 {"face.pcx", readPcxFile},
                 {"face.jpg", readJpegFile},
                 {"face.png", readPngFile}};
    writeBmpFile(folder.path("face.bmp"), size, picture.stride, 3, picture.pixels);
    writeTgaFile(folder.path("face.tga"), size, picture.stride, 3, picture.pixels);
    writePcxFile(folder.path("face.pcx"), size, picture.stride, picture.pixels,
                 PcxSettings{"", 0, false});
    writeJpegFile(folder.path("face.jpg"), size, picture.stride, 3, picture.pixels);
    writePngFile(folder.path("face.png"), size, picture.stride, 3, picture.pixels);
    for (const auto& c : cases) {
        {
            // 64 pixels make 192 bytes a row and 48 rows make 9216, so the limit is 9215: one byte
            // short. This pins the exact border and not just some refusal.
            const ReaderMemoryLimit tooLittle(pictureBytes(size) - 1);
            RecordingDestination d;
            EXPECT_EQ(thrownKind([&] {
                          c.reader(folder.path(c.name), RecordingDestination::allocate, &d);
                      }),
                      ioException::Reading)
                << c.name;
            EXPECT_EQ(d.calls, 0) << c.name;
        }
        // The limit above ended with its block. Were it still alive, it would win over this larger
        // one and the read would fail.
        const ReaderMemoryLimit enough(1 << 20);
        RecordingDestination d;
        c.reader(folder.path(c.name), RecordingDestination::allocate, &d);
        EXPECT_EQ(d.size, size) << c.name;
    }
}
