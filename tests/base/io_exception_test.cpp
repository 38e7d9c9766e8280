#include "base/io_exception.h"

#include <gtest/gtest.h>

TEST(IoException, CarriesNameKindAndTheFileErrorText) {
    const struct {
        ioException::Kind kind;
        const char* text;
    } cases[] = {{ioException::Opening, "IO Error opening sky.bmp"},
                 {ioException::Closing, "IO Error closing sky.bmp"},
                 {ioException::Reading, "IO Error reading sky.bmp"},
                 {ioException::Writing, "IO Error writing sky.bmp"}};
    for (const auto& c : cases) {
        const ioException error("sky.bmp", c.kind);
        EXPECT_EQ(error.fileName(), "sky.bmp");
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_STREQ(error.what(), c.text);
    }
}

TEST(IoException, TextFitsTheMessageBuffer) {
    const ioException error(std::string(5000, 'a'), ioException::Reading);
    EXPECT_EQ(std::string(error.what()).size(), 1023u);
    EXPECT_EQ(error.fileName().size(), 5000u);
}
