#include "documents/file_error_box.h"
#include "tests/support/captured_messages.h"

#include <gtest/gtest.h>

TEST(FileErrorBox, ShowsTheKindAndName) {
    const struct {
        ioException::Kind kind;
        const char* text;
    } cases[] = {
        {ioException::Opening, "IO Error opening /tmp/sky_ft.bmp"},
        {ioException::Closing, "IO Error closing /tmp/sky_ft.bmp"},
        {ioException::Reading, "IO Error reading /tmp/sky_ft.bmp"},
        {ioException::Writing, "IO Error writing /tmp/sky_ft.bmp"},
    };
    CapturedMessages messages;
    for (const auto& c : cases) {
        showFileErrorBox("/tmp/sky_ft.bmp", c.kind);
        showFileErrorBox(ioException("/tmp/sky_ft.bmp", c.kind));
    }
    ASSERT_EQ(messages.shown.size(), 8u);
    for (std::size_t i = 0; i < messages.shown.size(); ++i) {
        EXPECT_EQ(messages.shown[i].text, cases[i / 2].text);
        EXPECT_EQ(messages.shown[i].caption, moduleCaption());
        EXPECT_EQ(messages.shown[i].buttons, MessageButtons::Ok);
    }
}
