// halvoren-debugprint: the listener for trace lines. Binds the local socket "DebugPrint"
// (or the name HALVOREN_DEBUGPRINT_NAME or --name gives) and prints every line it receives,
// with the time it arrived, until it is interrupted. Only processes of the same user are
// heard.
#include "link/debug_print.h"
#include "platform/debug_print_socket.h"
#include "platform/local_socket_address.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr std::size_t packetRoom = 65536;

void printLine(const char* text, std::size_t length) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    std::printf("%s.%03ld %.*s\n", stamp, now.tv_nsec / 1'000'000L, int(length), text);
    std::fflush(stdout);
}

int usage() {
    std::fprintf(stderr, "usage: halvoren-debugprint [--name NAME]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string name = debugPrintSocketName();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else {
            return usage();
        }
    }
    LocalSocketAddress address;
    if (!makeLocalSocketAddress(name, address)) {
        std::fprintf(stderr, "halvoren-debugprint: the name %s is not a socket name\n",
                     name.c_str());
        return 2;
    }
    const int listener = makeDebugPrintSocket();
    if (listener < 0 || ::bind(listener, address.get(), address.length) != 0 ||
        ::listen(listener, 8) != 0) {
        std::fprintf(stderr, "halvoren-debugprint: cannot listen on %s: %s\n", name.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("listening on %s\n", name.c_str());
    std::fflush(stdout);

    std::vector<pollfd> watched{{listener, POLLIN, 0}};
    std::vector<char> packet(packetRoom);
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::perror("halvoren-debugprint: poll");
            return 1;
        }
        for (std::size_t i = watched.size(); i-- > 1;) {
            if (watched[i].revents == 0) {
                continue;
            }
            const ssize_t length = ::recv(watched[i].fd, packet.data(), packet.size(), 0);
            if (length <= 0) {
                ::close(watched[i].fd);
                watched.erase(watched.begin() + std::ptrdiff_t(i));
                continue;
            }
            // A line arrives with its NUL; print what comes before it.
            const void* end = std::memchr(packet.data(), '\0', std::size_t(length));
            printLine(packet.data(),
                      end != nullptr ? std::size_t(static_cast<const char*>(end) - packet.data())
                                     : std::size_t(length));
        }
        if ((watched[0].revents & POLLIN) != 0) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0 && peerIsThisUser(client)) {
                watched.push_back({client, POLLIN, 0});
            } else if (client >= 0) {
                ::close(client);
            }
        }
    }
}
