#include "platform/doorbell.h"
#include "platform/named_event.h"
#include "platform/private_folder.h"
#include "platform/shared_memory.h"
#include "tests/support/other_user.h"
#include "tests/support/scoped_variable.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

bool readable(int descriptor) {
    pollfd entry{.fd = descriptor, .events = POLLIN, .revents = 0};
    return ::poll(&entry, 1, 0) == 1;
}

// A private folder of the test's own, mode 0700, removed with everything in it at the end.
class SharedObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "halvoren-objects-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const char* name) const { return (folder / name).string(); }

    fs::path folder;
};

} // namespace

TEST_F(SharedObjectsTest, OnlyARegularFileOfTheUserThatNobodyElseMayUseIsOpened) {
    const std::string own = path("own");
    {
        SharedMemory made;
        ASSERT_EQ(made.createNew(own), SharedMemory::Result::Done);
    }
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool needsRoot;
    } cases[] = {
        {"a link to the user's own object",
         [&](const std::string& at) { ASSERT_EQ(::symlink(own.c_str(), at.c_str()), 0); }, false},
        {"a link to nowhere",
         [](const std::string& at) { ASSERT_EQ(::symlink("/nonexistent", at.c_str()), 0); }, false},
        {"an object others may read",
         [&](const std::string& at) {
             fs::copy_file(own, at);
             ASSERT_EQ(::chmod(at.c_str(), 0644), 0);
         },
         false},
        {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, false},
        {"a folder", [](const std::string& at) { fs::create_directory(at); }, false},
        {"another user's object",
         [&](const std::string& at) {
             fs::copy_file(own, at);
             ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            continue; // giving an object to another user needs root
        }
        const std::string at = path("case");
        fs::remove_all(at);
        c.make(at);
        SharedMemory opened;
        EXPECT_EQ(opened.openExisting(at), SharedMemory::Result::NotOurs);
        EXPECT_FALSE(opened.isOpen());
        NamedEvent event;
        EXPECT_EQ(event.open(at), NamedEvent::Result::NotOurs);
        // Creating never takes over what is there, a link least of all.
        SharedMemory created;
        EXPECT_EQ(created.createNew(at), SharedMemory::Result::Exists);
    }
    EXPECT_EQ(SharedMemory().openExisting(own), SharedMemory::Result::Done);
}

TEST_F(SharedObjectsTest, LockRemovalAndSize) {
    const std::string name = path("lock");
    SharedMemory first;
    ASSERT_EQ(first.createNew(name), SharedMemory::Result::Done);
    struct stat status {};
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    SharedMemory second;
    EXPECT_EQ(second.createNew(name), SharedMemory::Result::Exists);
    ASSERT_EQ(second.openExisting(name), SharedMemory::Result::Done);

    EXPECT_FALSE(second.lockedElsewhere());
    ASSERT_TRUE(first.lockExclusive());
    EXPECT_TRUE(second.lockedElsewhere());
    EXPECT_FALSE(second.lockExclusive());

    ASSERT_TRUE(first.resizeAndMap(5000));
    EXPECT_EQ(second.size(), 5000u);
    static_cast<char*>(first.data())[4999] = 'z';
    char last = 0;
    EXPECT_TRUE(second.readAt(4999, &last, 1));
    EXPECT_EQ(last, 'z');
    EXPECT_FALSE(second.readAt(4999, &last, 2)); // past the end

    EXPECT_FALSE(second.removed());
    SharedMemory::remove(name);
    EXPECT_TRUE(second.removed());
    first.close();
    EXPECT_FALSE(second.lockedElsewhere()); // closing dropped the lock
    EXPECT_EQ(second.openExisting(name), SharedMemory::Result::Missing);
    EXPECT_EQ(second.createNew(path("missing/b")), SharedMemory::Result::Failed);
}

TEST_F(SharedObjectsTest, EventStateIsSharedByName) {
    const std::string name = path("event");
    NamedEvent made;
    ASSERT_EQ(made.create(name), NamedEvent::Result::Done);
    made.set();
    NamedEvent replaced; // a new event under the name starts reset
    ASSERT_EQ(replaced.create(name), NamedEvent::Result::Done);
    EXPECT_FALSE(replaced.isSet());
    NamedEvent opened;
    ASSERT_EQ(opened.open(name), NamedEvent::Result::Done);
    replaced.set();
    EXPECT_TRUE(opened.isSet());
    EXPECT_TRUE(opened.isSet()); // manual reset: it stays set
    opened.reset();
    EXPECT_FALSE(replaced.isSet());
    NamedEvent::remove(name);
    EXPECT_EQ(NamedEvent().open(name), NamedEvent::Result::Missing);
}

TEST_F(SharedObjectsTest, RingWakesThePollerAndDrainQuietsIt) {
    const std::string name = path("bell");
    Doorbell bell;
    ASSERT_TRUE(bell.bind(name));
    struct stat status {};
    ASSERT_EQ(::lstat(name.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    Doorbell taken;
    EXPECT_FALSE(taken.bind(name));
    Doorbell ringer;
    ASSERT_TRUE(ringer.bind(name + "_ringer"));
    EXPECT_FALSE(readable(bell.descriptor()));
    for (int i = 0; i < 100; ++i) {
        ringer.ring(name); // more rings than the queue holds are no error
    }
    EXPECT_TRUE(readable(bell.descriptor()));
    bell.drain();
    EXPECT_FALSE(readable(bell.descriptor()));
    ringer.ring(name + "_nobody");
    bell.close();
    EXPECT_FALSE(fs::exists(fs::symlink_status(name)));   // closing removed the socket file
    ringer.ring(name);                                    // closed: nobody there
    EXPECT_TRUE(taken.bind(name));                        // the name is free again
    EXPECT_FALSE(Doorbell().bind(std::string(200, 'x'))); // too long for an address
}

TEST_F(SharedObjectsTest, AFolderIsPrivateOnlyWhenItIsTheUsersAloneAndNoLink) {
    fs::create_directory(folder / "private");
    ::chmod((folder / "private").c_str(), 0700);
    fs::create_directory(folder / "open");
    ::chmod((folder / "open").c_str(), 0755);
    fs::create_directory_symlink(folder / "private", folder / "link");
    std::ofstream(folder / "file") << "x";
    EXPECT_EQ(folderRefusal(path("private")), "");
    const struct {
        std::string path;
        const char* reason;
    } refused[] = {
        {path("open"), "may be used by other users"},
        {path("link"), "is a symbolic link"},
        {path("file"), "is not a folder"},
        {path("missing"), "No such file or directory"},
        {"relative", "is not an absolute path"},
    };
    for (const auto& c : refused) {
        EXPECT_NE(folderRefusal(c.path).find(c.reason), std::string::npos)
            << c.path << ": " << folderRefusal(c.path);
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path("private").c_str(), 65534, 65534), 0);
        EXPECT_NE(folderRefusal(path("private")).find("belongs to another user"),
                  std::string::npos);
    }
}

TEST_F(SharedObjectsTest, TheRuntimeFolderIsUsedWhenPrivateAndTheUsersOwnFolderOtherwise) {
    const std::string fallback = "/dev/shm/halvoren-" + std::to_string(::geteuid());
    {
        ScopedVariable runtime("XDG_RUNTIME_DIR", folder.string());
        EXPECT_EQ(userPrivateFolder().path, folder.string());
    }
    ::chmod(folder.c_str(), 0755);
    for (const std::optional<std::string>& runtime :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>(folder.string())}) {
        ScopedVariable variable("XDG_RUNTIME_DIR", runtime);
        const PrivateFolder found = userPrivateFolder();
        EXPECT_EQ(found.path, fallback) << found.refusal;
        EXPECT_EQ(folderRefusal(fallback), "");
    }
}

// What another user can do to the user's objects: make nothing in the private folder, and
// reach no doorbell there, so neither stop the user's programs nor keep them busy.
TEST_F(SharedObjectsTest, AnotherUserCanMakeNothingInThePrivateFolderNorRingADoorbellThere) {
    std::string why;
    const std::optional<OtherUser> stranger = otherUser(why);
    if (!stranger) {
        GTEST_SKIP() << why;
    }
    Doorbell bell;
    ASSERT_TRUE(bell.bind(path("bell")));
    const std::string bellPath = path("bell");
    const std::string object = path("object");
    const int status = runAsOtherUser(*stranger, [&] {
        if (SharedMemory().createNew(object) != SharedMemory::Result::Failed || errno != EACCES) {
            return 1;
        }
        const int socket = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, bellPath.c_str(), sizeof address.sun_path - 1);
        for (int i = 0; i < 1000; ++i) {
            if (::sendto(socket, "x", 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
                         sizeof address) >= 0 ||
                errno != EACCES) {
                return 2;
            }
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(readable(bell.descriptor()));
    EXPECT_FALSE(fs::exists(object));
}
