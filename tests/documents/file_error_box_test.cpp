#include "documents/file_error_box.h"
#include "documents/file_error_reason.h"
#include "tests/support/captured_messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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
        // The box's own text first; what the file tells follows on the lines below it.
        const std::string& text = messages.shown[i].text;
        EXPECT_EQ(text.substr(0, text.find('\n')), cases[i / 2].text);
        EXPECT_EQ(messages.shown[i].caption, moduleCaption());
        EXPECT_EQ(messages.shown[i].buttons, MessageButtons::Ok);
    }
}

// The line below the box's text names the real file and what is wrong with it, found from
// the file itself; a set's name pattern is never the file named.
TEST(FileErrorBox, NamesTheRealFileAndTheReason) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("file_error_reason_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "locked");
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    };
    const std::string pngSignature("\x89PNG\r\n\x1a\n", 8);
    const struct {
        std::string fileName;
        ioException::Kind kind;
        const char* reason;
    } cases[] = {
        {write("text_FR.png", "hello, not a picture"), ioException::Reading, "not a PNG file"},
        {write("cut_FR.png", pngSignature + std::string("\0\0\0\x0dIHDR\0\0", 10)),
         ioException::Reading, "ends early"},
        {write("cut.jpg", "\xff\xd8\xff\xe0 and no end"), ioException::Reading, "ends early"},
        {write("text.bmp", "GIF89a"), ioException::Reading, "not a BMP file"},
        {write("empty.tga", ""), ioException::Reading, "the file is empty"},
        {(folder / "missing.png").string(), ioException::Opening, "there is no such file"},
        {(folder / "nowhere/sky.png").string(), ioException::Writing, "is not there"},
        {(folder / "locked/sky.png").string(), ioException::Writing, "permission denied"},
    };
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        if (std::string(c.reason) == "permission denied" && ::geteuid() == 0) {
            continue; // root writes everywhere
        }
        const std::string detail = fileErrorDetail(ioException(c.fileName, c.kind));
        EXPECT_EQ(detail.rfind(c.fileName + ": ", 0), 0u) << detail;
        EXPECT_NE(detail.find(c.reason), std::string::npos) << detail;
    }
    // A set of faces none of which could be read: each real file, not the pattern.
    write("sky_FR.png", "not a picture");
    write("sky_BK.png", pngSignature);
    const std::string detail =
        fileErrorDetail(ioException((folder / "sky_*.png").string(), ioException::Reading));
    EXPECT_EQ(detail, (folder / "sky_BK.png").string() + ": ends early\n" +
                          (folder / "sky_FR.png").string() + ": not a PNG file");
    // An error that tells its own reason gets no second one.
    EXPECT_EQ(fileErrorDetail(ioException(cases[0].fileName, ioException::Reading, "why")), "");
    fs::permissions(folder / "locked", fs::perms::owner_all);
    fs::remove_all(folder);
}
