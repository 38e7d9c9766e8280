#include "link_test_support.h"

#include "link/channel_names.h"
#include "platform/named_event.h"
#include "platform/shared_memory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

void LinkTest::SetUp() {
    static std::atomic<int> counter{0};
    const std::string name =
        "HalvorenTest" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
    ::setenv("HALVOREN_LINK_NAME", name.c_str(), 1);
    // A private folder of the test's own, as a login session's runtime folder is.
    std::string folder = "/tmp/halvoren-link-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    runtimeFolder_ = folder;
    runtime_.emplace("XDG_RUNTIME_DIR", folder);
    ::setenv("HALVOREN_DEBUGPRINT_NAME", (name + "_DebugPrint").c_str(), 1);
    ::unsetenv("HALVOREN_DEBUG_IPC");
    previousSink_ = setMessageSink([this](const Message& message) {
        shownTexts.push_back(message.text);
        return message.defaultAnswer;
    });
}

void LinkTest::TearDown() {
    // Whatever a failed test left behind under its link name.
    const std::string link = linkLocation().prefix;
    SharedMemory::remove(link);
    for (std::size_t i = 0; i < channelEventCount; ++i) {
        NamedEvent::remove(eventName(link, ChannelEvent(i)));
    }
    setMessageSink(previousSink_);
    ::unsetenv("HALVOREN_DEBUG_IPC");
    std::filesystem::remove_all(runtimeFolder_);
    runtime_.reset();
}

pid_t runPeer(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int result = 99;
        try {
            result = body();
        } catch (...) {
        }
        // No destructors, no test framework: only what the body did counts.
        ::_exit(result);
    }
    return child;
}

int joinPeer(pid_t child) {
    int status = 0;
    if (child <= 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

Signal::Signal() {
    if (::pipe(ends_) != 0) {
        ends_[0] = ends_[1] = -1;
    }
}

Signal::~Signal() {
    for (int end : ends_) {
        if (end >= 0) {
            ::close(end);
        }
    }
}

void Signal::notify() {
    const char byte = 1;
    (void)::write(ends_[1], &byte, 1);
}

void Signal::await() {
    char byte = 0;
    (void)::read(ends_[0], &byte, 1);
}
