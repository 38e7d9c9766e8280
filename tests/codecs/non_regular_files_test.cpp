#include "codec_test_support.h"
#include "codecs/colormap_file.h"
#include "codecs/picture_formats.h"
#include "codecs/quake_face.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

// A pipe would hold a reader until somebody writes into it, a folder would feed it nothing
// it can use: every reader opens only regular files, and refuses anything else at once.
TEST(NonRegularFiles, EveryReaderRefusesThemAsOpening) {
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.path("folder").c_str(), 0700), 0);
    struct Reader {
        std::string_view name;
        ImageReadFn reader;
    };
    std::vector<Reader> readers = {{"Quake face", readQuakeFace}};
    for (const PictureFormat& format : pictureFormats()) {
        readers.push_back({format.name, format.read});
    }
    for (const char* entry : {"pipe", "folder"}) {
        for (const auto& r : readers) {
            EXPECT_EQ(thrownKind([&] { readRaw(r.reader, folder.path(entry)); }),
                      int(ioException::Opening))
                << r.name << " " << entry;
        }
        EXPECT_FALSE(readColormapFile(folder.path(entry)).has_value()) << entry;
    }
}
