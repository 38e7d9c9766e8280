// The plug-in entries called in the test's own process, as a host calls them, with a
// user-interface table that records what the plug-in shows.
#include "filter_host/plugin_library.h"
#include "filter_interface/host_user_interface.h"
#include "link/canvas_mark.h"
#include "platform/message_sink.h"
#include "plugins/plugin_values.h"
#include "tests/plugins/host_process.h"
#include "tests/plugins/test_editor.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

struct Box {
    std::string caption;
    std::string text;
    std::int32_t style;
    const void* owner;
};

class RecordingInterface {
public:
    RecordingInterface() {
        table_.size = sizeof table_;
        table_.context = this;
        table_.messageBox = [](void* context, const void* owner, const char* caption,
                               const char* text, std::int32_t style) {
            static_cast<RecordingInterface*>(context)->boxes.push_back(
                {caption, text, style, owner});
            return std::int32_t(hostAnswerOk);
        };
        // A host that cannot show dialogs, and that is being closed whenever it has input.
        table_.dialogBox = [](void* context, const void*, const HostDialog* dialog) {
            static_cast<RecordingInterface*>(context)->dialogs.push_back(dialog->name);
            return std::int32_t(-1);
        };
        table_.inputDescriptor = -1;
        table_.processInput = [](void*) { return std::int32_t(1); };
        platform.hostWindow = &window;
        platform.userInterface = &table_;
    }

    void giveInput(int descriptor) { table_.inputDescriptor = descriptor; }
    void removeDialogFunction() { table_.dialogBox = nullptr; }

    std::vector<Box> boxes;
    std::vector<std::string> dialogs;
    FilterPlatformData platform{};
    char window = 0;

private:
    HostUserInterface table_{};
};

class PluginEntry : public ::testing::Test {
protected:
    void SetUp() override { useOwnLinkName(); }

    FilterEntry load(std::string_view libraryName) {
        const std::string file = pluginFile(libraryName);
        const PluginInspection inspection = inspectPlugin(file);
        EXPECT_TRUE(inspection.filter) << inspection.error;
        std::string error;
        libraries_.push_back(PluginLibrary::load(file, *inspection.filter, error));
        EXPECT_TRUE(libraries_.back()) << error;
        return libraries_.back()->entry();
    }

    std::int16_t call(FilterEntry entry, std::int16_t selector) {
        std::int16_t result = 77;
        intptr_t data = 0;
        entry(selector, &record, &data, &result);
        return result;
    }

    FilterRecord newRecord() {
        FilterRecord fresh{};
        fresh.wholeSize = {64, 80};
        fresh.planes = 3;
        fresh.platformData = &ui.platform;
        return fresh;
    }

    RecordingInterface ui;
    FilterRecord record = newRecord();
    std::vector<std::unique_ptr<PluginLibrary>> libraries_;
};

} // namespace

TEST_F(PluginEntry, AboutShowsTheBoxOfTheActivatePluginOnly) {
    for (const PluginValues& values : pluginValueTable) {
        SCOPED_TRACE(std::string(values.libraryName));
        ui.boxes.clear();
        FilterAboutRecord about{&ui.platform};
        std::int16_t result = 77;
        intptr_t data = 0;
        load(values.libraryName)(filterSelectorAbout, &about, &data, &result);
        EXPECT_EQ(result, 0);
        if (!values.showsAbout) {
            EXPECT_TRUE(ui.boxes.empty());
            continue;
        }
        ASSERT_EQ(ui.boxes.size(), 1u);
        const Box& box = ui.boxes[0];
        EXPECT_EQ(box.caption, "Halvoren");
        EXPECT_EQ(box.style, hostBoxOk | hostBoxIconInformation);
        EXPECT_EQ(box.owner, &ui.window);
        const std::string credits = box.text.substr(box.text.find('\n') + 1);
        EXPECT_EQ(box.text.substr(0, box.text.find('\n')), "Halvoren");
        EXPECT_EQ(credits.find('\n'), std::string::npos);
        EXPECT_NE(credits.find(" (http"), std::string::npos);
        EXPECT_EQ(credits.back(), ')');
    }
}

TEST_F(PluginEntry, PrepareTwiceRefusesTheSecondRun) {
    const FilterEntry left = load("HalvorenLeft");
    EXPECT_EQ(call(left, filterSelectorPrepare), 0);
    EXPECT_EQ(call(left, filterSelectorPrepare), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Plugin already launched, cancelling operation");
    EXPECT_EQ(ui.boxes[0].caption, moduleCaption());
    EXPECT_EQ(ui.boxes[0].style, hostBoxOk);
    EXPECT_EQ(ui.boxes[0].owner, &ui.window);

    // Another library keeps its own state; Finish ends the run of this one.
    const FilterEntry right = load("HalvorenRight");
    EXPECT_EQ(call(right, filterSelectorPrepare), 0);
    EXPECT_EQ(call(left, filterSelectorFinish), 0);
    EXPECT_EQ(call(left, filterSelectorPrepare), 0);
    EXPECT_EQ(call(left, filterSelectorFinish), 0);
    EXPECT_EQ(call(right, filterSelectorFinish), 0);
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(PluginEntry, StartWithoutEditorEndsTheRun) {
    const FilterEntry up = load("HalvorenUp");
    EXPECT_EQ(call(up, filterSelectorPrepare), 0);
    EXPECT_EQ(call(up, filterSelectorStart), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Halvoren is not running; command cancelled.\n\nYou must start "
                                "Halvoren.exe BEFORE invoking this\nplugin command.");
    // The host calls no Finish after a failed Start: the next run may start all the same.
    EXPECT_EQ(call(up, filterSelectorPrepare), 0);
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(call(up, filterSelectorFinish), 0);
}

TEST_F(PluginEntry, StartRefusesImagesWithoutTheColourPlanes) {
    TestEditor editor;
    const FilterEntry down = load("HalvorenDown");
    record.planes = 1;
    EXPECT_EQ(call(down, filterSelectorPrepare), 0);
    EXPECT_EQ(call(down, filterSelectorStart), filterBadMode);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(editor.block().pluginProcessId, 0u);
    EXPECT_EQ(call(down, filterSelectorPrepare), 0);
    EXPECT_EQ(call(down, filterSelectorFinish), 0);
}

TEST_F(PluginEntry, StartAsksForTheWholeImageInItsColourPlanes) {
    TestEditor editor;
    const FilterEntry left = load("HalvorenLeft");
    record.planes = 4;
    record.autoMask = 1;
    record.outRect = {1, 2, 3, 4};
    EXPECT_EQ(call(left, filterSelectorPrepare), 0);
    EXPECT_EQ(call(left, filterSelectorStart), 0);
    EXPECT_EQ(record.inRect.bottom, 64);
    EXPECT_EQ(record.inRect.right, 80);
    EXPECT_EQ(record.inRect.top + record.inRect.left, 0);
    EXPECT_EQ(record.inLoPlane, 0);
    EXPECT_EQ(record.inHiPlane, 2);
    EXPECT_EQ(record.outLoPlane, 0);
    EXPECT_EQ(record.outHiPlane, 2);
    EXPECT_EQ(record.autoMask, 0);
    EXPECT_EQ(record.outRect.bottom | record.outRect.right | record.outRect.top, 0);
    const IPCBlock& block = editor.block();
    EXPECT_EQ(block.command, cmdShift);
    EXPECT_EQ(block.applyPaint, 1u);
    EXPECT_EQ(block.headingMultiplier, 1.0f);
    EXPECT_EQ(block.pitchMultiplier, 0.0f);
    EXPECT_EQ(block.pluginProcessId, std::uint32_t(getpid()));
    EXPECT_EQ(call(left, filterSelectorFinish), 0);
    EXPECT_EQ(block.command, cmdIdle);
    EXPECT_EQ(block.pluginProcessId, 0u);
}

TEST_F(PluginEntry, OtherSelectorsChangeNothing) {
    const FilterEntry activate = load("HalvorenActivate");
    for (const std::int16_t selector : {std::int16_t(6), std::int16_t(-1), std::int16_t(300)}) {
        const FilterRecord before = record;
        EXPECT_EQ(call(activate, selector), 0);
        EXPECT_EQ(std::memcmp(&before, &record, sizeof record), 0);
    }
    EXPECT_TRUE(ui.boxes.empty());
    // Nothing was launched either.
    EXPECT_EQ(call(activate, filterSelectorPrepare), 0);
    EXPECT_EQ(call(activate, filterSelectorFinish), 0);
}

TEST_F(PluginEntry, ADialogTheHostCannotShowIsReportedAndTheCanvasGoesOut) {
    // A host whose dialog function fails, and one that has none.
    for (const bool hasDialogFunction : {true, false}) {
        SCOPED_TRACE(hasDialogFunction ? "dialog function fails" : "no dialog function");
        RecordingInterface host;
        if (!hasDialogFunction) {
            host.removeDialogFunction();
        }
        record.platformData = &host.platform;
        TestEditor editor;
        editor.handOver(0.0f, 0.0f, {8, 8});
        const FilterEntry right = load("HalvorenRight");
        const int input = eventfd(1, EFD_CLOEXEC);
        host.giveInput(input);
        record.wholeSize = {8, 8};
        // The test is the host: the output buffer is there before the plug-in asks for it.
        std::vector<std::uint8_t> output(8 * 8 * 3);
        record.advanceState = [] { return std::int16_t(0); };
        ASSERT_EQ(call(right, filterSelectorPrepare), 0);
        ASSERT_EQ(call(right, filterSelectorStart), 0);
        std::vector<std::uint8_t> canvas(8 * 8 * 3, 0x55);
        record.inData = canvas.data();
        record.inRowBytes = 8 * 3;
        record.inColumnBytes = 3;
        record.outData = output.data();
        record.outRowBytes = 8 * 3;

        // The canvas goes out with its paint; the host, closed meanwhile, ends the wait.
        EXPECT_EQ(call(right, filterSelectorContinue), 1);
        EXPECT_EQ(host.dialogs, hasDialogFunction ? std::vector<std::string>{"WMARK_BAD"}
                                                  : std::vector<std::string>{});
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text.rfind("WATERMARKMISMATCH dialog:\n", 0), 0u)
            << host.boxes[0].text;
        EXPECT_EQ(editor.block().tile, (TileRect{0, 0, 8, 8}));
        EXPECT_EQ(editor.block().applyPaint, 1u);
        EXPECT_EQ(editor.block().canvasKind, paintedCanvas);
        EXPECT_EQ(editor.block().pixels[0], 0x55);
        EXPECT_EQ(record.inRect.right | record.outRect.right, 0);
        EXPECT_EQ(call(right, filterSelectorFinish), 0);
        close(input);
    }
}

TEST_F(PluginEntry, AHostThatGivesNoOutputEndsTheExchangeWithItsError) {
    TestEditor editor;
    editor.handOver(0.0f, 0.0f, {8, 8});
    HostImage canvas = patternCanvas({8, 8}, 3);
    setCorners(canvas, canvasMark(0.0f, 0.0f));
    const FilterEntry up = load("HalvorenUp");
    record.wholeSize = {8, 8};
    // The user cancels while the host would provide the output.
    record.advanceState = [] { return std::int16_t(filterUserCanceled); };
    ASSERT_EQ(call(up, filterSelectorPrepare), 0);
    ASSERT_EQ(call(up, filterSelectorStart), 0);
    record.inData = canvas.pixels.data();
    record.inRowBytes = 8 * 3;
    record.inColumnBytes = 3;
    EXPECT_EQ(call(up, filterSelectorContinue), filterUserCanceled);
    EXPECT_EQ(record.inRect.right | record.outRect.right, 0);
    EXPECT_TRUE(ui.boxes.empty());
    // The canvas went out; then the editor is told that nothing will come back.
    EXPECT_EQ(editor.channel().checkToRead(), IPCChannel::Check::Aborted);
    EXPECT_EQ(call(up, filterSelectorFinish), 0);
}
