/*
 * Each table row makes one report through reportSystemError or reportFailure while a
 * CapturedMessages object records what is shown, and the loop compares the record with the row's
 * text. The rows cover a cause given as a number, taken from errno or worded by the caller, and
 * the cases where one half is absent or the text is too long.
 */
#include "platform/message_sink.h"
#include "platform/system_error.h"
#include "tests/support/captured_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

TEST(SystemError, TheBoxTellsTheCauseAndNeverASuccess) {
    const std::string longText(300, 'x');
    const struct {
        const char* what;
        std::function<void()> report;
        std::string expected;
    } cases[] = {
        {"error number", [] { reportSystemError("Error creating temporary file", ENOSPC); },
         "Error creating temporary file:\nNo space left on device"},
        {"errno",
         [] {
             // Set inside the lambda, right before the report, so no call in between can change
             // errno.
             errno = EACCES;
             reportSystemError("Could not open Halvoren user manual.");
         },
         "Could not open Halvoren user manual.:\nPermission denied"},
        // Error number 0 is no cause: "Success" would contradict the box.
        {"no error number", [] { reportSystemError("Error deleting temporary file", 0); },
         "Error deleting temporary file"},
        {"cause in words", [] { reportFailure("WATERMARKMISMATCH dialog", "No dialog."); },
         "WATERMARKMISMATCH dialog:\nNo dialog."},
        {"no text", [] { reportSystemError(nullptr, ENOENT); }, "No such file or directory"},
        {"cut to the buffer", [&] { reportFailure(longText.c_str(), "why"); },
         std::string(259, 'x')},
    };
    for (const auto& c : cases) {
        // A new recorder per row, so the count of one box belongs to this report alone.
        CapturedMessages shown;
        c.report();
        ASSERT_EQ(shown.shown.size(), 1u) << c.what;
        EXPECT_EQ(shown.shown[0].text, c.expected) << c.what;
        EXPECT_EQ(shown.shown[0].caption, moduleCaption()) << c.what;
        EXPECT_EQ(shown.shown[0].icon, MessageIcon::Error) << c.what;
    }
}
