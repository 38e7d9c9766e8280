#include "link/channel_names.h"
#include "link/ipc_channel.h"
#include "link/tile_iterator.h"
#include "link_test_support.h"
#include "platform/doorbell.h"
#include "platform/named_event.h"
#include "platform/shared_memory.h"
#include "tests/support/other_user.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const alreadyRunning =
    "Halvoren is already running.\n\nOnly one copy of Halvoren may be running at any time.\n\n"
    "If you can't find the other copy of Halvoren,\ntry the 'Launch Halvoren' plugin command in "
    "your paint program,\nor try exiting your paint program.";
const char* const notRunning = "Halvoren is not running; command cancelled.\n\nYou must start "
                               "Halvoren.exe BEFORE invoking this\nplugin command.";
const char* const pluginMismatch =
    "Halvoren plugin version mismatch.\nTry removing, then re-installing Halvoren.";
const char* const editorMismatch =
    "Halvoren plugin version mismatch.\n\nTry removing, then re-installing Halvoren.";

// The six events as the outside sees them, in the channel's order.
using EventStates = std::array<bool, channelEventCount>;
constexpr EventStates startState = {false, false, true, false, true, false};

EventStates eventStates() {
    EventStates states{};
    for (std::size_t i = 0; i < channelEventCount; ++i) {
        NamedEvent event;
        states[i] = event.open(eventName(linkLocation().prefix, ChannelEvent(i))) ==
                        NamedEvent::Result::Done &&
                    event.isSet();
    }
    return states;
}

// A byte of a test picture at canvas position (x, y), different for each direction.
std::uint8_t pattern(int x, int y, int channel, int direction) {
    return std::uint8_t((x * 7 + y * 13 + channel * 101 + direction * 59) ^ (x >> 8) ^ (y >> 4));
}

void fillTile(IPCBlock& block, const TileRect& tile, int direction) {
    std::uint8_t* out = block.pixels;
    for (int y = tile.top; y < tile.bottom; ++y) {
        for (int x = tile.left; x < tile.right; ++x) {
            for (int c = 0; c < 3; ++c) {
                *out++ = pattern(x, y, c, direction);
            }
        }
    }
}

bool tileMatches(const IPCBlock& block, const TileRect& tile, int direction) {
    const std::uint8_t* in = block.pixels;
    for (int y = tile.top; y < tile.bottom; ++y) {
        for (int x = tile.left; x < tile.right; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (*in++ != pattern(x, y, c, direction)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Row-major tiles of at most 256 x 256, written out independently of the iterator.
std::vector<TileRect> expectedTiles(IntSize canvas) {
    std::vector<TileRect> tiles;
    for (int top = 0; top < canvas.height; top += 256) {
        for (int left = 0; left < canvas.width; left += 256) {
            tiles.push_back({std::int16_t(top), std::int16_t(left),
                             std::int16_t(std::min(canvas.height, top + 256)),
                             std::int16_t(std::min(canvas.width, left + 256))});
        }
    }
    return tiles;
}

// The plug-in's side of a shift exchange: sends the canvas, then receives the new view in
// its own tile order. Returns 0, or the step that failed.
int pluginShiftRun(IntSize canvas) {
    ChannelOpening opened = openChannel();
    if (!opened.channel) {
        return 1;
    }
    IPCChannel& channel = *opened.channel;
    IPCBlock& block = channel.block();
    block.command = cmdShift;
    block.applyPaint = 1;
    block.canvasWidth = canvas.width;
    block.canvasHeight = canvas.height;
    TileRect tile;
    firstTile(canvas, tile);
    for (bool more = true; more;) {
        if (!channel.waitToWrite()) {
            return 2;
        }
        block.tile = tile;
        fillTile(block, tile, 0);
        more = nextTile(canvas, tile);
        channel.doneWriting();
    }
    const IntSize sent{block.canvasWidth, block.canvasHeight};
    firstTile(sent, tile);
    for (bool more = true; more;) {
        if (!channel.waitToRead()) {
            return 3;
        }
        if (!tileMatches(block, tile, 1)) {
            return 4;
        }
        more = nextTile(sent, tile);
        channel.doneReading();
    }
    if (block.heading != 1.25f || block.pitch != -0.5f) {
        return 5;
    }
    channel.closeChannel();
    return 0;
}

using ChannelTest = LinkTest;

} // namespace

TEST_F(ChannelTest, CreatedBlockIsInTheStartState) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel) << editor.text;
    EXPECT_EQ(editor.text, "");
    const IPCBlock& block = editor.channel->block();
    EXPECT_EQ(block.version, 100);
    EXPECT_EQ(block.editorProcessId, std::uint32_t(getpid()));
    EXPECT_EQ(block.pluginProcessId, 0u);
    EXPECT_EQ(block.command, 0);
    EXPECT_EQ(editor.channel->side(), IPCChannel::editorSide);
    EXPECT_EQ(eventStates(), (EventStates{false, false, false, false, true, false}));

    SharedMemory shared;
    ASSERT_EQ(shared.openExisting(linkLocation().prefix), SharedMemory::Result::Done);
    EXPECT_EQ(shared.size(), 196932u);

    editor.channel->closeChannel();
    EXPECT_EQ(shared.openExisting(linkLocation().prefix), SharedMemory::Result::Missing);
}

class ChannelTransfer : public LinkTest, public ::testing::WithParamInterface<IntSize> {};

TEST_P(ChannelTransfer, TilesTravelBothWaysInOrder) {
    const IntSize canvas = GetParam();
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel) << editor.text;
    IPCChannel& channel = *editor.channel;
    IPCBlock& block = channel.block();
    const pid_t plugin = runPeer([canvas] { return pluginShiftRun(canvas); });

    std::vector<TileRect> received;
    for (bool last = false; !last;) {
        ASSERT_TRUE(channel.waitToRead());
        const IntSize size{block.canvasWidth, block.canvasHeight};
        ASSERT_EQ(size, canvas);
        EXPECT_EQ(isFirstTile(block.tile), received.empty());
        received.push_back(block.tile);
        EXPECT_TRUE(tileMatches(block, block.tile, 0));
        last = isLastTile(block.tile, size);
        if (last) {
            firstTile(size, block.tile);
        }
        channel.doneReading();
    }
    EXPECT_EQ(block.command, cmdShift);
    EXPECT_EQ(block.readFlag, 1u);
    EXPECT_EQ(received, expectedTiles(canvas));

    for (bool more = true; more;) {
        ASSERT_TRUE(channel.waitToWrite());
        fillTile(block, block.tile, 1);
        more = nextTile(canvas, block.tile);
        if (!more) {
            block.heading = 1.25f;
            block.pitch = -0.5f;
        }
        channel.doneWriting();
    }
    EXPECT_EQ(joinPeer(plugin), 0);
    EXPECT_EQ(block.command, cmdIdle); // the plug-in's close
    EXPECT_EQ(block.pluginProcessId, 0u);
    EXPECT_TRUE(shownTexts.empty());
}

INSTANTIATE_TEST_SUITE_P(Canvases, ChannelTransfer,
                         ::testing::Values(IntSize{600, 300}, IntSize{256, 256}, IntSize{257, 257},
                                           IntSize{512, 40}),
                         [](const ::testing::TestParamInfo<IntSize>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

TEST_F(ChannelTest, EditorCancelEndsThePluginsWait) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    Signal pluginOpened;
    const pid_t plugin = runPeer([&] {
        ChannelOpening opened = openChannel();
        if (!opened.channel) {
            return 1;
        }
        opened.channel->block().command = cmdActivate;
        pluginOpened.notify();
        if (opened.channel->waitToRead()) {
            return 2;
        }
        return opened.channel->block().command == cmdCancelled ? 0 : 3;
    });
    pluginOpened.await();
    editor.channel->cancelPeer();
    EXPECT_EQ(joinPeer(plugin), 0);
    EXPECT_EQ(editor.channel->block().command, cmdIdle); // the plug-in's close
    EXPECT_EQ(eventStates(), startState);
}

TEST_F(ChannelTest, PluginCancelEndsTheEditorsWait) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    IPCChannel& channel = *editor.channel;
    const pid_t plugin = runPeer([] {
        ChannelOpening opened = openChannel();
        if (!opened.channel) {
            return 1;
        }
        opened.channel->block().command = cmdShift;
        opened.channel->cancelPeer();
        // Stays until the editor has seen the cancel, which also resets the events.
        return opened.channel->waitToWrite() ? 0 : 2;
    });
    EXPECT_FALSE(channel.waitToRead());
    EXPECT_EQ(channel.block().command, cmdCancelled);
    EXPECT_EQ(eventStates(), startState);
    EXPECT_EQ(joinPeer(plugin), 0);
}

TEST_F(ChannelTest, CancelTakesPrecedenceOverData) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    const pid_t plugin = runPeer([] {
        ChannelOpening opened = openChannel();
        if (!opened.channel || !opened.channel->waitToWrite()) {
            return 1;
        }
        opened.channel->doneWriting();
        opened.channel->cancelPeer();
        return 0;
    });
    ASSERT_EQ(joinPeer(plugin), 0);
    EXPECT_FALSE(editor.channel->waitToRead());
    EXPECT_EQ(editor.channel->block().command, cmdCancelled);
}

TEST_F(ChannelTest, KilledPluginEndsTheEditorsWait) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    IPCChannel& channel = *editor.channel;
    channel.block().command = cmdShift;
    const pid_t plugin = runPeer([] {
        ChannelOpening opened = openChannel();
        if (!opened.channel) {
            return 1;
        }
        ::raise(SIGKILL);
        return 2;
    });
    EXPECT_FALSE(channel.waitToRead());
    EXPECT_EQ(channel.block().command, cmdPeerGone);
    EXPECT_EQ(channel.block().pluginProcessId, 0u);
    EXPECT_EQ(channel.peerProcess(), -1);
    EXPECT_EQ(eventStates(), startState);
    EXPECT_EQ(joinPeer(plugin), 128 + SIGKILL);
}

TEST_F(ChannelTest, KilledEditorEndsThePluginsWait) {
    Signal editorCreated;
    const pid_t editor = runPeer([&] {
        ChannelOpening created = createChannel();
        if (!created.channel) {
            return 1;
        }
        editorCreated.notify();
        // A plug-in's open sets its read event: then the editor dies.
        if (!created.channel->waitToWrite()) {
            return 2;
        }
        ::raise(SIGKILL);
        return 3;
    });
    editorCreated.await();
    ChannelOpening plugin = openChannel();
    ASSERT_TRUE(plugin.channel) << plugin.text;
    IPCChannel& channel = *plugin.channel;
    channel.block().command = cmdActivate;
    EXPECT_FALSE(channel.waitToRead());
    EXPECT_EQ(channel.block().command, cmdPeerGone);
    EXPECT_EQ(channel.block().editorProcessId, 0u);
    EXPECT_EQ(joinPeer(editor), 128 + SIGKILL);
}

TEST_F(ChannelTest, InputEndsAWaitWithoutChangingOrTracingAnything) {
    ::setenv("HALVOREN_DEBUG_IPC", "", 1);
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    IPCChannel& channel = *editor.channel;
    channel.block().command = cmdActivate;
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::write(input[1], "x", 1), 1);

    EXPECT_FALSE(channel.waitToRead(input[0]));
    EXPECT_FALSE(channel.waitToWrite(input[0])); // app read is not the editor's to wait for
    EXPECT_EQ(channel.block().command, cmdActivate);
    EXPECT_EQ(eventStates(), (EventStates{false, false, false, false, true, false}));
    EXPECT_TRUE(shownTexts.empty()) << shownTexts.front();
    ::close(input[0]);
    ::close(input[1]);
}

TEST_F(ChannelTest, TracesWaitsAndSignalsWhenAsked) {
    ::setenv("HALVOREN_DEBUG_IPC", "1", 1);
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    IPCChannel& channel = *editor.channel;
    const pid_t plugin = runPeer([] {
        ::unsetenv("HALVOREN_DEBUG_IPC");
        ChannelOpening opened = openChannel();
        if (!opened.channel || !opened.channel->waitToWrite()) {
            return 1;
        }
        opened.channel->doneWriting();
        if (!opened.channel->waitToRead()) {
            return 2;
        }
        opened.channel->cancelPeer();                // instead of reading
        return opened.channel->waitToRead() ? 3 : 0; // ended by the editor's cancel
    });
    ASSERT_TRUE(channel.waitToRead());
    channel.doneReading();
    ASSERT_TRUE(channel.waitToWrite()); // the plug-in's open let the editor write
    channel.doneWriting();
    EXPECT_FALSE(channel.waitToWrite()); // the plug-in cancels
    channel.cancelPeer();
    EXPECT_EQ(joinPeer(plugin), 0);
    EXPECT_EQ(shownTexts,
              (std::vector<std::string>{"App: waitToRead done", "App: doneReading finished",
                                        "App: waitToWrite done", "App: doneWriting finished",
                                        "App: waitToWrite aborted"}));
}

TEST_F(ChannelTest, UnopenablePeerIsNoPeer) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    IPCChannel& channel = *editor.channel;
    channel.setPeerProcessId(0x3ffffff0u); // above any process id the kernel gives out
    EXPECT_EQ(channel.block().pluginProcessId, 0x3ffffff0u);
    EXPECT_EQ(channel.peerProcess(), -1);
    EXPECT_FALSE(channel.peerAlive());
    const pid_t plugin = runPeer([] {
        ChannelOpening opened = openChannel();
        if (!opened.channel) {
            return 1;
        }
        opened.channel->cancelPeer();
        return 0;
    });
    EXPECT_FALSE(channel.waitToRead()); // ended by the cancel, not by a process
    EXPECT_EQ(channel.block().command, cmdCancelled);
    EXPECT_EQ(joinPeer(plugin), 0);
}

TEST_F(ChannelTest, PeerProcessFollowsTheRecordedId) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    IPCChannel& channel = *editor.channel;
    EXPECT_EQ(channel.peerProcess(), -1);
    Signal release;
    const pid_t paintProgram = runPeer([&] {
        release.await();
        return 0;
    });
    channel.setPeerProcessId(std::uint32_t(paintProgram));
    EXPECT_GE(channel.peerProcess(), 0);
    EXPECT_TRUE(channel.peerAlive());
    EXPECT_EQ(channel.waitDescriptors().peer, channel.peerProcess());
    release.notify();
    EXPECT_EQ(joinPeer(paintProgram), 0);
    EXPECT_FALSE(channel.peerAlive());
    EXPECT_FALSE(channel.waitToRead());
    EXPECT_EQ(channel.block().command, cmdPeerGone);
    EXPECT_EQ(channel.peerProcess(), -1);
}

TEST_F(ChannelTest, SecondEditorIsRefusedAndLeavesTheBlockAlone) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    IPCBlock& block = editor.channel->block();
    block.command = cmdShift;
    block.heading = 0.75f;
    std::memcpy(block.templateName, "sky.ivr", 8);
    std::vector<std::uint8_t> before(sizeof(IPCBlock));
    std::memcpy(before.data(), &block, sizeof(IPCBlock));
    const EventStates eventsBefore = eventStates();

    const pid_t second = runPeer([] {
        ChannelOpening again = createChannel();
        return !again.channel && again.text == alreadyRunning ? 0 : 1;
    });
    EXPECT_EQ(joinPeer(second), 0);
    // In the same process too: the block's lock belongs to the first channel.
    ChannelOpening third = createChannel();
    EXPECT_FALSE(third.channel);
    EXPECT_EQ(third.text, alreadyRunning);

    EXPECT_EQ(std::memcmp(before.data(), &block, sizeof(IPCBlock)), 0);
    EXPECT_EQ(eventStates(), eventsBefore);
}

TEST_F(ChannelTest, NoEditorMeansNotRunning) {
    ChannelOpening plugin = openChannel();
    EXPECT_FALSE(plugin.channel);
    EXPECT_EQ(plugin.text, notRunning);
}

TEST_F(ChannelTest, BlockOfADeadEditorIsTakenOver) {
    const pid_t crashed = runPeer([] {
        ChannelOpening created = createChannel();
        if (!created.channel) {
            return 1;
        }
        created.channel->block().command = cmdShift;
        created.channel->cancelPeer();
        ::raise(SIGKILL); // leaves the block, its events and its names behind
        return 2;
    });
    ASSERT_EQ(joinPeer(crashed), 128 + SIGKILL);
    SharedMemory left;
    ASSERT_EQ(left.openExisting(linkLocation().prefix), SharedMemory::Result::Done);
    left.close();

    ChannelOpening plugin = openChannel();
    EXPECT_FALSE(plugin.channel);
    EXPECT_EQ(plugin.text, notRunning);

    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel) << editor.text;
    EXPECT_EQ(editor.channel->block().editorProcessId, std::uint32_t(getpid()));
    EXPECT_EQ(editor.channel->block().command, 0);
    EXPECT_EQ(eventStates(), (EventStates{false, false, false, false, true, false}));
    ChannelOpening nowPlugin = openChannel();
    EXPECT_TRUE(nowPlugin.channel) << nowPlugin.text;
}

TEST_F(ChannelTest, PluginRefusesABlockOfAnotherVersion) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    editor.channel->block().version = 99;
    const pid_t plugin = runPeer([] {
        ChannelOpening opened = openChannel();
        return !opened.channel && opened.text == pluginMismatch ? 0 : 1;
    });
    EXPECT_EQ(joinPeer(plugin), 0);
    EXPECT_EQ(editor.channel->block().pluginProcessId, 0u); // nothing written into it
    EXPECT_EQ(eventStates(), (EventStates{false, false, false, false, true, false}));
}

TEST_F(ChannelTest, EditorRefusesTheBlockOfARunningEditorOfAnotherVersion) {
    Signal made, release;
    const pid_t other = runPeer([&] {
        // Another version's editor: its own layout, and no lock of ours.
        SharedMemory memory;
        if (memory.createNew(linkLocation().prefix) != SharedMemory::Result::Done ||
            !memory.resizeAndMap(4096)) {
            return 1;
        }
        auto* bytes = static_cast<std::uint8_t*>(memory.data());
        bytes[0] = 101;
        const std::uint32_t self = std::uint32_t(getpid());
        std::memcpy(bytes + 20, &self, 4);
        made.notify();
        release.await();
        return 0;
    });
    made.await();
    ChannelOpening editor = createChannel();
    EXPECT_FALSE(editor.channel);
    EXPECT_EQ(editor.text, editorMismatch);
    SharedMemory left;
    ASSERT_EQ(left.openExisting(linkLocation().prefix), SharedMemory::Result::Done);
    EXPECT_EQ(left.size(), 4096u);
    std::uint8_t version = 0;
    ASSERT_TRUE(left.readAt(0, &version, 1));
    EXPECT_EQ(version, 101);

    ChannelOpening plugin = openChannel(); // no editor of ours holds it
    EXPECT_EQ(plugin.text, notRunning);

    release.notify();
    EXPECT_EQ(joinPeer(other), 0);
    ChannelOpening after = createChannel(); // its editor gone, the block is ours
    EXPECT_TRUE(after.channel) << after.text;
}

TEST_F(ChannelTest, NonBlockingChecksFollowTheEvents) {
    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel);
    IPCChannel& channel = *editor.channel;
    EXPECT_EQ(channel.checkToRead(), IPCChannel::Check::NotYet);
    EXPECT_GE(channel.waitDescriptors().doorbell, 0);
    Signal written;
    Signal finished;
    const pid_t plugin = runPeer([&] {
        ChannelOpening opened = openChannel();
        if (!opened.channel || !opened.channel->waitToWrite()) {
            return 1;
        }
        opened.channel->doneWriting();
        written.notify();
        finished.await();
        return 0;
    });
    written.await();
    EXPECT_EQ(channel.checkToRead(), IPCChannel::Check::Ready);
    EXPECT_EQ(channel.checkToRead(), IPCChannel::Check::NotYet); // the event was consumed
    EXPECT_EQ(channel.checkToWrite(), IPCChannel::Check::Ready); // the plug-in's open
    finished.notify();
    EXPECT_EQ(joinPeer(plugin), 0);
    EXPECT_EQ(channel.checkToRead(), IPCChannel::Check::Aborted);
    EXPECT_EQ(channel.block().command, cmdPeerGone);
}

// A plug-in opens the editor's channel and its first write reaches the editor.
void expectATileComesThrough(IPCChannel& editor) {
    const pid_t plugin = runPeer([] {
        ChannelOpening opened = openChannel();
        if (!opened.channel || !opened.channel->waitToWrite()) {
            return 1;
        }
        opened.channel->block().canvasWidth = 77;
        opened.channel->doneWriting();
        return 0;
    });
    EXPECT_TRUE(editor.waitToRead());
    EXPECT_EQ(editor.block().canvasWidth, 77);
    EXPECT_EQ(joinPeer(plugin), 0);
}

// Another program of the user may truncate the shared objects to nothing. The editor must not
// die of it: it reads zeros, refuses the exchange, gives the objects back their size and goes on.
TEST_F(ChannelTest, ObjectsCutShortByAPeerAreRefusedAndRepaired) {
    const struct {
        const char* name;
        std::string object;
    } cases[] = {
        {"the block", linkLocation().prefix},
        {"an event", eventName(linkLocation().prefix, ChannelEvent::PluginWrite)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shownTexts.clear();
        ChannelOpening editor = createChannel();
        ASSERT_TRUE(editor.channel) << editor.text;
        IPCChannel& channel = *editor.channel;
        const int object = open(c.object.c_str(), O_RDWR);
        ASSERT_GE(object, 0);
        ASSERT_EQ(ftruncate(object, 0), 0);
        close(object);
        // Touching the block or the events reads zeros instead of ending the program.
        EXPECT_EQ(channel.block().pluginProcessId, 0u);
        EXPECT_EQ(channel.checkToRead(), IPCChannel::Check::Aborted);
        EXPECT_EQ(shownTexts, std::vector<std::string>{shrunkBlockText});
        SharedMemory shared;
        ASSERT_EQ(shared.openExisting(c.object), SharedMemory::Result::Done);
        EXPECT_GT(shared.size(), 0u);
        EXPECT_EQ(channel.block().version, 100);
        EXPECT_EQ(channel.block().editorProcessId, std::uint32_t(getpid()));

        // The link works again: the next plug-in's run is not cancelled by the refusal
        // of the exchange before it, and its tile comes through.
        expectATileComesThrough(channel);
        channel.closeChannel();
    }
}

// A process killed while it had the channel open leaves its doorbell's socket file; the next
// editor to start removes those of processes that are gone, and only those.
TEST_F(ChannelTest, DoorbellsOfProcessesThatAreGoneAreRemovedWhenTheEditorStarts) {
    const std::string prefix = linkLocation().prefix;
    Signal bound;
    const pid_t crashed = runPeer([&] {
        Doorbell bell;
        if (!bell.bind(doorbellName(prefix, false, std::uint32_t(getpid()), 0x0123456789abcdef))) {
            return 1;
        }
        bound.notify();
        ::raise(SIGKILL);
        return 2;
    });
    bound.await();
    ASSERT_EQ(joinPeer(crashed), 128 + SIGKILL);
    const std::string crashedBell =
        doorbellName(prefix, false, std::uint32_t(crashed), 0x0123456789abcdef);
    ASSERT_EQ(doorbellProcess(prefix, crashedBell), std::uint32_t(crashed));
    ASSERT_TRUE(std::filesystem::exists(crashedBell));

    Doorbell living;
    const std::string livingBell = doorbellName(prefix, true, std::uint32_t(getpid()), 7);
    ASSERT_TRUE(living.bind(livingBell));
    // Not a doorbell's name as the link spells it, though close to one.
    Doorbell other;
    const std::string otherName = prefix + "_plugin_" + std::to_string(crashed) + "_token";
    ASSERT_TRUE(other.bind(otherName));
    EXPECT_EQ(doorbellProcess(prefix, otherName), 0u);
    EXPECT_EQ(doorbellProcess(prefix + "x", crashedBell), 0u);

    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel) << editor.text;
    EXPECT_FALSE(std::filesystem::exists(crashedBell));
    EXPECT_TRUE(std::filesystem::exists(livingBell));
    EXPECT_TRUE(std::filesystem::exists(otherName));
}

// Another local user may make any name in /dev/shm and read every socket's name in
// /proc/net/unix. Here a stranger squats every name the link had there, makes all it can
// before the editor starts and floods every socket of the link it can see: the editor still
// starts, no ring of the stranger reaches it, and a plug-in of the user goes on as usual.
TEST_F(ChannelTest, AStrangerNeitherStopsTheEditorNorReachesItsDoorbell) {
    std::string why;
    const std::optional<OtherUser> stranger = otherUser(why);
    if (!stranger) {
        GTEST_SKIP() << why;
    }
    const std::string link = linkName();
    const std::string prefix = linkLocation().prefix;
    std::vector<std::string> squatted = {"/dev/shm/" + link};
    for (std::size_t i = 0; i < channelEventCount; ++i) {
        squatted.push_back("/dev/shm/" + eventName(link, ChannelEvent(i)));
    }
    const auto squat = [&] {
        for (const std::string& name : squatted) {
            const int made = ::open(name.c_str(), O_RDWR | O_CREAT, 0666);
            if (made < 0) {
                return 1;
            }
            ::close(made);
        }
        // Nothing can be made where the editor looks.
        return SharedMemory().createNew(prefix) == SharedMemory::Result::Failed &&
                       NamedEvent().create(eventName(prefix, ChannelEvent::AppRead)) ==
                           NamedEvent::Result::Failed
                   ? 0
                   : 2;
    };
    ASSERT_EQ(runAsOtherUser(*stranger, squat), 0);

    ChannelOpening editor = createChannel();
    ASSERT_TRUE(editor.channel) << editor.text;
    IPCChannel& channel = *editor.channel;
    const auto flood = [&] {
        std::ifstream sockets("/proc/net/unix");
        int seen = 0;
        const int socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        for (std::string line; std::getline(sockets, line);) {
            const std::size_t at = line.find(link);
            const std::size_t start = line.rfind(' ', at);
            if (at == std::string::npos || start == std::string::npos) {
                continue;
            }
            ++seen;
            // As a socket file, and as the abstract name the link used to bind.
            for (const std::string& name : {line.substr(start + 1), "@" + line.substr(start + 1)}) {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path, name.data(),
                            std::min(name.size(), sizeof address.sun_path - 1));
                if (name[0] == '@') {
                    address.sun_path[0] = '\0';
                }
                const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + name.size());
                for (int i = 0; i < 1000; ++i) {
                    if (::sendto(socket, "x", 1, MSG_DONTWAIT,
                                 reinterpret_cast<const sockaddr*>(&address), length) >= 0) {
                        return 3;
                    }
                }
            }
        }
        return seen > 0 ? 0 : 4; // the editor's doorbell is there to be seen
    };
    EXPECT_EQ(runAsOtherUser(*stranger, flood), 0);
    EXPECT_EQ(channel.checkToRead(), IPCChannel::Check::NotYet);
    pollfd doorbell{.fd = channel.waitDescriptors().doorbell, .events = POLLIN, .revents = 0};
    EXPECT_EQ(::poll(&doorbell, 1, 0), 0) << "a ring of the stranger reached the editor";

    expectATileComesThrough(channel);
    for (const std::string& name : squatted) {
        ::unlink(name.c_str());
    }
}

// In the user's own folder, what is not the user's own object is refused by name, on both
// sides; an event that is not the editor's own is replaced by the editor as it starts.
TEST_F(ChannelTest, ObjectsThatAreLinksOrOthersAreRefusedWithTheirName) {
    const std::string prefix = linkLocation().prefix;
    const std::string target = prefix + "_elsewhere";
    {
        SharedMemory made;
        ASSERT_EQ(made.createNew(target), SharedMemory::Result::Done);
        ASSERT_TRUE(made.resizeAndMap(sizeof(IPCBlock)));
    }
    const struct {
        const char* name;
        std::function<void(const std::string&)> spoil;
    } cases[] = {
        {"a link",
         [&](const std::string& at) { ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0); }},
        {"open to others",
         [&](const std::string& at) {
             std::filesystem::copy_file(target, at);
             ASSERT_EQ(::chmod(at.c_str(), 0666), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(prefix.c_str());
        c.spoil(prefix);
        ChannelOpening editor = createChannel();
        EXPECT_FALSE(editor.channel);
        EXPECT_NE(editor.text.find(prefix + " is not Halvoren's"), std::string::npos)
            << editor.text;
        ChannelOpening plugin = openChannel();
        EXPECT_FALSE(plugin.channel);
        EXPECT_NE(plugin.text.find(prefix + " is not Halvoren's"), std::string::npos)
            << plugin.text;
        ::unlink(prefix.c_str());

        const std::string event = eventName(prefix, ChannelEvent::AppWrite);
        ChannelOpening running = createChannel();
        ASSERT_TRUE(running.channel) << running.text;
        ::unlink(event.c_str());
        c.spoil(event);
        ChannelOpening refused = openChannel();
        EXPECT_FALSE(refused.channel);
        EXPECT_NE(refused.text.find(event + " is not Halvoren's"), std::string::npos)
            << refused.text;
        running.channel->closeChannel();
        ::unlink(event.c_str());
        c.spoil(event);
        ChannelOpening replacing = createChannel();
        EXPECT_TRUE(replacing.channel) << replacing.text;
    }
}

// Without a runtime folder, the shared fallback folder that a stranger made first is passed
// over for one in the home folder, and the link works there; when a stranger holds that one
// too, neither side starts, and the text says why. (Played in a mount namespace of its own,
// with a /dev/shm and a home folder of its own, so that the machine's are left alone.)
TEST_F(ChannelTest, FallbackFoldersOfAStrangerArePassedOverOrRefusedWithTheReason) {
    std::string why;
    const std::optional<OtherUser> stranger = otherUser(why);
    const passwd* account = ::getpwuid(::geteuid());
    if (!stranger || account == nullptr) {
        GTEST_SKIP() << why;
    }
    const std::string home = account->pw_dir;
    constexpr int cannotIsolate = 77;
    const pid_t child = runPeer([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=1777") != 0 ||
            ::mount("tmpfs", home.c_str(), "tmpfs", 0, "mode=0700") != 0) {
            return cannotIsolate;
        }
        ::unsetenv("XDG_RUNTIME_DIR");
        const std::string shared = "/dev/shm/halvoren-" + std::to_string(::geteuid());
        if (::mkdir(shared.c_str(), 0700) != 0 ||
            ::chown(shared.c_str(), stranger->uid, stranger->gid) != 0) {
            return 1;
        }
        {
            ChannelOpening editor = createChannel();
            ChannelOpening plugin = openChannel();
            if (!editor.channel || !plugin.channel ||
                linkLocation().prefix != home + "/.cache/halvoren-link/" + linkName() ||
                !plugin.channel->waitToWrite()) {
                return 2;
            }
            plugin.channel->block().canvasWidth = 77;
            plugin.channel->doneWriting();
            if (!editor.channel->waitToRead() || editor.channel->block().canvasWidth != 77) {
                return 3;
            }
        }
        const std::string inHome = home + "/.cache/halvoren-link";
        if (::chown(inHome.c_str(), stranger->uid, stranger->gid) != 0) {
            return 4;
        }
        const std::string expected =
            shared + " belongs to another user. " + inHome + " belongs to another user.";
        const ChannelOpening editor = createChannel();
        const ChannelOpening plugin = openChannel();
        return !editor.channel && editor.text.find(expected) != std::string::npos &&
                       !plugin.channel && plugin.text.find(expected) != std::string::npos
                   ? 0
                   : 5;
    });
    const int status = joinPeer(child);
    if (status == cannotIsolate) {
        GTEST_SKIP() << "no mount namespace of its own can be made here";
    }
    EXPECT_EQ(status, 0);
}
