/*
 * Writes small raw picture files to the temporary directory and checks how they are read into a
 * HostImage and written back. The caller sets the image's width and height first, since the file
 * holds pixels only, and the reader measures the file against them. The last test covers the
 * parsing of size and layout names.
 */
#include "base/io_exception.h"
#include "tests/support/whole_file.h"
#include "tools/filterhost/raw_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

std::string tempName(const std::string& name) {
    // The process id keeps test runs that go on at the same time from using each other's files.
    return (std::filesystem::temp_directory_path() /
            ("halvoren-raw-picture-" + std::to_string(getpid()) + "-" + name))
        .string();
}

void writeBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are on file before a test reads them.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

HostImage sized(int width, int height) {
    HostImage image;
    image.width = width;
    image.height = height;
    return image;
}

} // namespace

TEST(RawPicture, EachLayoutReadsAsRedGreenBlueAndWritesBackInItsOrder) {
    // Two pixels, top row first: (1, 2, 3) and (4, 5, 6) as red, green, blue.
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        std::vector<std::uint8_t> written;
    } cases[] = {
        {"rgb", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"bgr", {3, 2, 1, 6, 5, 4}, {3, 2, 1, 6, 5, 4}},
        // The alpha stays out of the filter and comes back opaque.
        {"bgra", {3, 2, 1, 0, 6, 5, 4, 128}, {3, 2, 1, 255, 6, 5, 4, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RawLayout> layout = rawLayoutNamed(c.name);
        ASSERT_TRUE(layout);
        const std::string file = tempName(c.name);
        writeBytes(file, c.file);
        // One column and two rows, so the six bytes of red, green and blue also show that rows
        // keep their order.
        HostImage image = sized(1, 2);
        readRawPicture(file, *layout, image);
        EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
        writeRawPicture(file, *layout, image);
        EXPECT_EQ(readWholeFile<std::vector<std::uint8_t>>(file), c.written);
        std::filesystem::remove(file);
    }
}

TEST(RawPicture, AFileOfAnotherLengthIsRefusedWithTheSizeItShouldHave) {
    const std::string file = tempName("short");
    // 2 x 2 pixels of 3 bytes make 12, so 11 and 13 are the nearest wrong lengths on either side.
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>(11), std::vector<std::uint8_t>(13)}) {
        writeBytes(file, bytes);
        HostImage image = sized(2, 2);
        try {
            readRawPicture(file, RawLayout::Rgb, image);
            // Reached only when the reader throws nothing; without it a wrongly accepted file
            // would pass unnoticed.
            ADD_FAILURE() << "read " << bytes.size() << " bytes as 2 x 2";
        } catch (const ioException& error) {
            EXPECT_EQ(error.kind(), ioException::Reading);
            EXPECT_NE(std::string(error.what()).find("it is not 2 x 2 pixels of 3 bytes"),
                      std::string::npos)
                << error.what();
        }
    }
    std::filesystem::remove(file);
    HostImage image = sized(2, 2);
    // The file was removed just above, so this is the missing file, which must throw the same
    // exception type.
    EXPECT_THROW(readRawPicture(file, RawLayout::Rgb, image), ioException);
}

TEST(RawPicture, APipeIsNotReadAsAPicture) {
    const std::string fifo = tempName("fifo");
    // Nobody opens the other end. A plain blocking open for reading would wait for a writer, so a
    // reader that doesn't rule out pipes would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    HostImage image = sized(1, 1);
    EXPECT_THROW(readRawPicture(fifo, RawLayout::Rgb, image), ioException);
    std::filesystem::remove(fifo);
}

TEST(RawPicture, SizesAndLayoutsByName) {
    const struct {
        const char* text;
        std::optional<IntSize> size;
    } sizes[] = {
        {"1920x1080", IntSize{1920, 1080}},
        {"1x32767", IntSize{1, 32767}},
        {"0x10", std::nullopt},
        {"32768x1", std::nullopt},
        {"10", std::nullopt},
        {"10x", std::nullopt},
        {"x10", std::nullopt},
        {"-5x10", std::nullopt},
        {"10x10x10", std::nullopt},
        {" 10x10", std::nullopt},
    };
    // Both sides must lie from 1 to 32767 and the whole text must match: a sign, a leading space
    // or a third number gives no size.
    for (const auto& c : sizes) {
        EXPECT_EQ(rawSizeNamed(c.text), c.size) << c.text;
    }
    EXPECT_FALSE(rawLayoutNamed("rgba"));
    EXPECT_FALSE(rawLayoutNamed("BGRA"));
    EXPECT_EQ(rawBytesPerPixel(RawLayout::Bgra), 4u);
    EXPECT_EQ(rawBytesPerPixel(RawLayout::Bgr), 3u);
}
