// The table of picture formats: every name it knows a file by, and every format's writers and
// reader agreeing through it.
#include "codec_test_support.h"
#include "codecs/picture_formats.h"
#include "image/raw_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

TEST(PictureFormats, KnowEveryExtensionInEitherCaseAndNoOther) {
    for (const PictureFormat& format : pictureFormats()) {
        ASSERT_FALSE(format.extensions.empty()) << format.name;
        for (std::string_view extension : format.extensions) {
            EXPECT_EQ(pictureFormatOfFile("sky" + std::string(extension)), &format);
            EXPECT_EQ(pictureFormatOfFile("a/b/SKY" + upper(extension)), &format);
            EXPECT_EQ(pictureFormatOfFile(std::string(extension).substr(1)), nullptr);
        }
    }
    for (const char* name : {"sky.gif", "sky.bmp.txt", "", "sky.", "sky.exr"}) {
        EXPECT_EQ(pictureFormatOfFile(name), nullptr) << name;
    }
}

TEST(PictureFormats, BlockAndRowWritersGiveOneFileThatReadsBackAtItsSize) {
    TempFolder folder;
    const IntSize size{7, 5};
    RawImage picture(size);
    std::vector<const std::uint8_t*> rows;
    for (int y = 0; y < size.height; ++y) {
        // The padding stays zero, as the row writers write it.
        for (int i = 0; i < 3 * size.width; ++i) {
            picture.row(y)[i] = std::uint8_t(i * 7 + y * 40);
        }
        rows.push_back(picture.row(y));
    }
    for (const PictureFormat& format : pictureFormats()) {
        const std::string blockFile = folder.path("block" + std::string(format.extensions[0]));
        const std::string rowsFile = folder.path("rows" + std::string(format.extensions[0]));
        format.write(blockFile, size, picture.stride, 3, picture.pixels);
        format.writeRows(rowsFile, size, rows.data(), 3);
        EXPECT_EQ(readWholeFile<Bytes>(blockFile), readWholeFile<Bytes>(rowsFile)) << format.name;
        // PCX faces are made 256 × 256 under the stored settings, as engines take them.
        const auto back = readRaw(format.read, blockFile);
        const IntSize expected = format.name == "PCX" ? IntSize{256, 256} : size;
        EXPECT_EQ(back->size(), expected) << format.name;
    }
}

} // namespace
