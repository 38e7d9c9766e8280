// A picture file that another program shortens while it is read: the readers that map their
// file (BMP, PCX) must end with a reading error, never with SIGBUS. The allocation callback
// is the moment between the header checks and the pixels: it shortens the file there.
#include "codec_test_support.h"
#include "codecs/bmp_codec.h"
#include "codecs/pcx_codec.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct ShrinkingDestination {
    std::string path;
    off_t keptBytes = 0;
    RecordingDestination recorded;

    static ImageAllocation allocate(IntSize size, int sourceBytesPerPixel, void* context) {
        auto* self = static_cast<ShrinkingDestination*>(context);
        if (::truncate(self->path.c_str(), self->keptBytes) != 0) {
            ADD_FAILURE() << "cannot shorten " << self->path;
        }
        return RecordingDestination::allocate(size, sourceBytesPerPixel, &self->recorded);
    }
};

// Fills a picture with colours, so that no run of the PCX writer grows long.
void fillColourful(RawImage& picture) {
    for (std::size_t i = 0; i < picture.byteCount(); ++i) {
        picture.pixels[i] = std::uint8_t(i * 37 + i / 7);
    }
}

} // namespace

TEST(ShrinkingFiles, AFileShortenedDuringTheReadIsAReadingError) {
    TempFolder folder;
    RawImage picture({512, 256});
    fillColourful(picture);
    writeBmpFile(folder.path("face.bmp"), picture.size(), picture.stride, 3, picture.pixels);
    writePcxFile(folder.path("face.pcx"), picture.size(), picture.stride, picture.pixels,
                 PcxSettings{"", 0, false});
    const struct {
        const char* name;
        void (*reader)(const std::string&, ImageAllocCallback, void*);
        off_t keptBytes;
    } cases[] = {
        // The BMP rows are copied from the mapping after the allocation: the pages past the
        // first are gone when they are touched.
        {"face.bmp", readBmpFile, 4096},
        {"face.bmp", readBmpFile, 0},
        // The PCX reader has read every byte it needs by then; the file shrank all the same.
        {"face.pcx", readPcxFile, 4096},
    };
    for (const auto& c : cases) {
        const Bytes whole = readWholeFile<Bytes>(folder.path(c.name));
        ASSERT_GT(whole.size(), std::size_t(2 * 4096)) << c.name;
        ShrinkingDestination d{folder.path(c.name), c.keptBytes, {}};
        EXPECT_EQ(thrownKind([&] { c.reader(d.path, ShrinkingDestination::allocate, &d); }),
                  ioException::Reading)
            << c.name << " shortened to " << c.keptBytes;
        EXPECT_EQ(d.recorded.calls, 1) << c.name;
        // The whole file again reads as before.
        writeBytes(d.path, whole);
        const auto back = readRaw(c.reader, d.path);
        EXPECT_EQ(back->size(), picture.size()) << c.name;
    }
}
