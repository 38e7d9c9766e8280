#include "platform/doorbell.h"
#include "platform/named_event.h"
#include "platform/shared_memory.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

std::string uniqueName(const char* what) {
    return std::string("HalvorenPlatformTest") + std::to_string(::getpid()) + "_" + what;
}

bool readable(int descriptor) {
    pollfd entry{.fd = descriptor, .events = POLLIN, .revents = 0};
    return ::poll(&entry, 1, 0) == 1;
}

} // namespace

TEST(SharedMemory, ObjectOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving an object to another user needs root";
    }
    const std::string name = uniqueName("foreign");
    SharedMemory made;
    ASSERT_EQ(made.createNew(name), SharedMemory::Result::Done);
    ASSERT_EQ(::chown(("/dev/shm/" + name).c_str(), 65534, 65534), 0);
    SharedMemory opened;
    EXPECT_EQ(opened.openExisting(name), SharedMemory::Result::NotOurs);
    EXPECT_FALSE(opened.isOpen());
    SharedMemory::remove(name);
}

TEST(SharedMemory, LockRemovalAndSize) {
    const std::string name = uniqueName("lock");
    SharedMemory first;
    ASSERT_EQ(first.createNew(name), SharedMemory::Result::Done);
    struct stat status {};
    ASSERT_EQ(::stat(("/dev/shm/" + name).c_str(), &status), 0);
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
    EXPECT_EQ(second.createNew("a/b"), SharedMemory::Result::Failed);
}

TEST(NamedEvent, StateIsSharedByName) {
    const std::string name = uniqueName("event");
    NamedEvent made;
    ASSERT_TRUE(made.create(name));
    made.set();
    NamedEvent replaced; // a new event under the name starts reset
    ASSERT_TRUE(replaced.create(name));
    EXPECT_FALSE(replaced.isSet());
    NamedEvent opened;
    ASSERT_TRUE(opened.open(name));
    replaced.set();
    EXPECT_TRUE(opened.isSet());
    EXPECT_TRUE(opened.isSet()); // manual reset: it stays set
    opened.reset();
    EXPECT_FALSE(replaced.isSet());
    NamedEvent::remove(name);
    EXPECT_FALSE(NamedEvent().open(name));
}

TEST(Doorbell, RingWakesThePollerAndDrainQuietsIt) {
    const std::string name = uniqueName("bell");
    Doorbell bell;
    ASSERT_TRUE(bell.bind(name));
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
    ringer.ring(name);             // closed: nobody there
    EXPECT_TRUE(taken.bind(name)); // the name is free again
}
