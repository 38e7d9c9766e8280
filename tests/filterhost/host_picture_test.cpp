#include "base/io_exception.h"
#include "image/raw_image.h"
#include "tools/filterhost/host_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

HostImage ramp(int width, int height) {
    HostImage image{width, height, {}};
    image.pixels.resize(image.rowBytes() * std::size_t(height));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = std::uint8_t(i * 13 + i / 7);
    }
    return image;
}

std::string tempName(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("halvoren-host-picture-" + std::to_string(getpid()) + "-" + name))
        .string();
}

} // namespace

TEST(HostPicture, LosslessFormatsGiveBackWhatWasWritten) {
    for (const char* name : {"a.bmp", "a.TGA", "a.png"}) {
        SCOPED_TRACE(name);
        const std::string file = tempName(name);
        const PictureFormat* format = pictureFormatOfFile(file);
        ASSERT_NE(format, nullptr);
        const HostImage image = ramp(7, 5);
        writeHostPicture(file, *format, image);
        const HostImage back = readHostPicture(file, *format);
        EXPECT_EQ(back.width, 7);
        EXPECT_EQ(back.height, 5);
        EXPECT_EQ(back.pixels, image.pixels);
        std::filesystem::remove(file);
    }
}

TEST(HostPicture, TopRowAndRedComeFirstInTheHostsLayout) {
    const std::string file = tempName("layout.bmp");
    HostImage image = ramp(3, 2);
    writeHostPicture(file, *pictureFormatOfFile(file), image);
    std::unique_ptr<RawImage> picture = RawImage::empty();
    pictureFormatOfFile(file)->read(file, RawImage::allocate, picture.get());
    // The picture's last row (bottom first) is the host's top row, in blue, green, red.
    const std::uint8_t* topLeft = picture->pixel(0, 1);
    EXPECT_EQ(topLeft[0], image.pixels[2]);
    EXPECT_EQ(topLeft[1], image.pixels[1]);
    EXPECT_EQ(topLeft[2], image.pixels[0]);
    std::filesystem::remove(file);
}

TEST(HostPicture, AMissingPictureIsAFileError) {
    EXPECT_THROW(readHostPicture(tempName("missing.bmp"), *pictureFormatOfFile("x.bmp")),
                 ioException);
}
