#include "codec_test_support.h"
#include "codecs/bmp_codec.h"
#include "codecs/colormap_file.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/quake_face.h"
#include "codecs/tga_codec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

// A pipe would hold a reader until somebody writes into it, a folder would feed it nothing
// it can use: every reader opens only regular files, and refuses anything else at once.
TEST(NonRegularFiles, EveryReaderRefusesThemAsOpening) {
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.path("folder").c_str(), 0700), 0);
    const struct {
        const char* name;
        void (*reader)(const std::string&, ImageAllocCallback, void*);
    } readers[] = {
        {"BMP", readBmpFile},   {"Targa", readTgaFile}, {"PCX", readPcxFile},
        {"JPEG", readJpegFile}, {"PNG", readPngFile},   {"Quake face", readQuakeFace},
    };
    for (const char* entry : {"pipe", "folder"}) {
        for (const auto& r : readers) {
            EXPECT_EQ(thrownKind([&] { readRaw(r.reader, folder.path(entry)); }),
                      int(ioException::Opening))
                << r.name << " " << entry;
        }
        EXPECT_FALSE(readColormapFile(folder.path(entry)).has_value()) << entry;
    }
}
