// The filter's windows in GIMP with its own windows, on the test's X server: the Watermark
// Mismatch dialog is a GTK window of halvoren-gimp, answered with real key presses.
#include "base/angles.h"
#include "platform/child_process.h"
#include "tests/gimp/gimp_fixture.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

TEST_F(GimpTest, TheMismatchDialogIsAnsweredInItsWindow) {
    const std::string panorama = makePanorama(256);
    useGimp("(paint-block image drawable 0 0 400 2 '(0 0 255))\n"
            "(paint-block image drawable 0 298 400 2 '(0 0 255))\n"
            "(paint-block image drawable 180 120 40 30 '(255 0 0))\n"
            "(plug-in-halvoren-rotate-left RUN-INTERACTIVE image drawable 0)",
            Gimp::Windowed);
    auto editor = serve({panorama});
    const std::string canvas = paintLaunched(*editor, "paint 400x300");

    // The dialog opens with its default button, Cancel, focused; the key above it is "YES: But
    // ignore what I've painted".
    int error = 0;
    ChildProcess user = ChildProcess::spawn({HALVOREN_XDOTOOL, "search", "--sync", "--onlyvisible",
                                             "--name", "^Watermark Mismatch$", "windowfocus",
                                             "--sync", "key", "--delay", "200", "Up", "Return"},
                                            error);
    ASSERT_TRUE(user.valid());
    if (!user.waitForEnd(120'000)) {
        ::kill(user.processId(), SIGKILL);
        ADD_FAILURE() << "the dialog did not open";
    }
    const std::optional<int> status = user.collect();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

    ASSERT_TRUE(editor->waitFor("event show"));
    EXPECT_EQ(field(editor->command("status"), "heading"), "315");
    const std::string front = saved(*editor);
    const std::unique_ptr<RawImage> view = render(front, 0.0f, 0.0f, {400, 300});
    const std::unique_ptr<RawImage> before = render(panorama, 0.0f, 0.0f, {400, 300});
    EXPECT_TRUE(std::equal(view->pixels, view->pixels + view->byteCount(), before->pixels));
    const float heading = 45.0f * degreesToRadians;
    expectViewWithMark(*readPicture(canvas + ".gimp.bmp"),
                       *render(front, heading, 0.0f, {400, 300}), heading, 0.0f);
    EXPECT_EQ(editor->command("quit"), "ok quit");
}
