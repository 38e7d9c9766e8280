#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <utility>

namespace {

bool isOpen(int descriptor) {
    return ::fcntl(descriptor, F_GETFD) != -1;
}

short pollEvents(int descriptor) {
    pollfd entry{.fd = descriptor, .events = POLLIN, .revents = 0};
    return ::poll(&entry, 1, 0) == 1 ? entry.revents : 0;
}

} // namespace

TEST(FileDescriptor, OneOwnerClosesItOnce) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FileDescriptor reader(ends[0]);
    {
        FileDescriptor moved(std::move(reader));
        EXPECT_FALSE(reader.valid());
        EXPECT_EQ(moved.get(), ends[0]);
        EXPECT_TRUE(isOpen(ends[0]));
    }
    EXPECT_FALSE(isOpen(ends[0])); // closed by the one that held it last
    EXPECT_TRUE(reader.close());   // nothing held: nothing to do

    FileDescriptor writer(ends[1]);
    writer = FileDescriptor(); // taking another closes the one held
    EXPECT_FALSE(isOpen(ends[1]));
    EXPECT_FALSE(writer.valid());
}

TEST(FileDescriptor, WaitingEndsOnDataAHangUpOrADescriptorNotOpen) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FileDescriptor reader(ends[0]);
    FileDescriptor writer(ends[1]);
    EXPECT_FALSE(readableOrClosed(pollEvents(reader.get())));
    ASSERT_EQ(::write(writer.get(), "x", 1), 1);
    EXPECT_TRUE(readableOrClosed(pollEvents(reader.get())));
    char byte = 0;
    ASSERT_EQ(::read(reader.get(), &byte, 1), 1);
    writer.close();
    EXPECT_TRUE(readableOrClosed(pollEvents(reader.get()))); // the hang-up
    const int number = reader.get();
    reader.close();
    EXPECT_TRUE(readableOrClosed(pollEvents(number))); // POLLNVAL: nothing will ever come
}
