#include "link/debug_print.h"
#include "link_test_support.h"
#include "platform/debug_print_socket.h"
#include "platform/local_socket_address.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Diagnostics = LinkTest;

// The text of a line "HH:MM:SS.mmm text\n", or "?" when the line has another shape.
std::string stampedText(const std::string& line) {
    const std::string shape = "00:00:00.000 ";
    if (line.size() < shape.size() + 1 || line.back() != '\n') {
        return "?";
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == '0' ? !digit : line[i] != shape[i]) {
            return "?";
        }
    }
    return line.substr(shape.size(), line.size() - shape.size() - 1);
}

// A listener bound under the test's DebugPrint name.
class Listener {
public:
    Listener() {
        LocalSocketAddress address;
        makeLocalSocketAddress(debugPrintSocketName(), address);
        socket_ = makeDebugPrintSocket();
        bound = socket_ >= 0 && ::bind(socket_, address.get(), address.length) == 0 &&
                ::listen(socket_, 4) == 0;
    }
    ~Listener() {
        close();
        ::close(socket_);
    }
    // Accepts the first sender, reads count lines from it.
    std::vector<std::string> read(int count) {
        if (client_ < 0) {
            client_ = ::accept(socket_, nullptr, nullptr);
        }
        std::vector<std::string> lines;
        std::array<char, 512> packet{};
        for (int i = 0; i < count; ++i) {
            const ssize_t length = ::recv(client_, packet.data(), packet.size(), 0);
            if (length <= 0) {
                break;
            }
            lines.emplace_back(packet.data(), std::size_t(length));
        }
        return lines;
    }
    void close() {
        if (client_ >= 0) {
            ::close(client_);
            client_ = -1;
        }
    }
    bool bound = false;

private:
    int socket_ = -1;
    int client_ = -1;
};

} // namespace

TEST_F(Diagnostics, WithoutListenerEachLineIsABox) {
    debugPrint("App: waitToRead done");
    debugPrint("Plugin: doneWriting finished");
    EXPECT_EQ(shownTexts,
              (std::vector<std::string>{"App: waitToRead done", "Plugin: doneWriting finished"}));
}

TEST_F(Diagnostics, ListenerReceivesEachLineWithItsNul) {
    Listener listener;
    ASSERT_TRUE(listener.bound);
    Signal stopped;
    Signal sentAfterStop;
    const pid_t sender = runPeer([&] {
        debugPrint("first line");
        debugPrint("second line");
        stopped.await();
        debugPrint("lost line"); // the listener was found once; now it is gone
        sentAfterStop.notify();
        return int(shownTexts.size());
    });
    EXPECT_EQ(listener.read(2), (std::vector<std::string>{std::string("first line\0", 11),
                                                          std::string("second line\0", 12)}));
    listener.close();
    stopped.notify();
    sentAfterStop.await();
    EXPECT_EQ(joinPeer(sender), 0); // no box at all
}

TEST_F(Diagnostics, DebugPrintToolPrintsStampedLines) {
    const std::string tool = HALVOREN_TEST_BINARY_DIR "/tools/debugprint/halvoren-debugprint";
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    const pid_t listener = ::fork();
    if (listener == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        ::execl(tool.c_str(), tool.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(output[1]);
    FILE* lines = ::fdopen(output[0], "r");
    ASSERT_NE(lines, nullptr);
    char line[256];
    ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr) << tool;
    EXPECT_EQ(std::string(line), "listening on " + std::string(debugPrintSocketName()) + "\n");

    const pid_t sender = runPeer([&] {
        debugPrint("App: waitToWrite done");
        debugPrint("Plugin: doneReading finished");
        return int(shownTexts.size());
    });
    EXPECT_EQ(joinPeer(sender), 0);
    for (const char* expected : {"App: waitToWrite done", "Plugin: doneReading finished"}) {
        ASSERT_NE(std::fgets(line, sizeof line, lines), nullptr);
        EXPECT_EQ(stampedText(line), expected) << line;
    }
    ::kill(listener, SIGTERM);
    EXPECT_EQ(joinPeer(listener), 128 + SIGTERM);
    std::fclose(lines);
}
