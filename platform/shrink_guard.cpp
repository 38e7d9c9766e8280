#include "platform/shrink_guard.h"

#include <signal.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace {

struct GuardedRange {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::size_t> length{0};
    std::atomic<bool> faulted{false};
};

// A channel guards its block and six events; a few channels at once have room.
std::array<GuardedRange, 32> ranges;
struct sigaction previousAction {};
std::once_flag installed;

// Runs in the signal handler: only what is safe there.
void onBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedRange& range : ranges) {
        const std::uintptr_t start = range.start.load();
        const std::size_t length = range.length.load();
        if (start != 0 && address >= start && address - start < length) {
            // The touch is retried on the zero pages when the handler returns.
            void* replaced = mmap(reinterpret_cast<void*>(start), length, PROT_READ | PROT_WRITE,
                                  MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (replaced != MAP_FAILED) {
                range.faulted.store(true);
                return;
            }
            break;
        }
    }
    if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
        previousAction.sa_sigaction(signal, info, context);
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
    } else {
        // The default end: the touch is retried without this handler and ends the program.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(SIGBUS, &fallback, nullptr);
    }
}

void install() noexcept {
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previousAction);
}

// A library that carries the guard may be unloaded (a host closes a plug-in after its run):
// the handler must not outlive its code. What was there before is put back while ours is
// still the handler.
struct HandlerRemoval {
    ~HandlerRemoval() {
        struct sigaction current {};
        if (sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0 &&
            current.sa_sigaction == onBusError) {
            sigaction(SIGBUS, &previousAction, nullptr);
        }
    }
} handlerRemoval;

} // namespace

int guardMapping(void* start, std::size_t length) noexcept {
    try {
        std::call_once(installed, install);
    } catch (...) {
        return -1;
    }
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        std::uintptr_t free = 0;
        if (ranges[i].start.compare_exchange_strong(free, 1)) {
            ranges[i].faulted.store(false);
            ranges[i].length.store(length);
            ranges[i].start.store(reinterpret_cast<std::uintptr_t>(start));
            return int(i);
        }
    }
    return -1;
}

void unguardMapping(int slot) noexcept {
    if (slot >= 0 && std::size_t(slot) < ranges.size()) {
        ranges[std::size_t(slot)].length.store(0);
        ranges[std::size_t(slot)].faulted.store(false);
        ranges[std::size_t(slot)].start.store(0);
    }
}

bool mappingFaulted(int slot) noexcept {
    return slot >= 0 && std::size_t(slot) < ranges.size() &&
           ranges[std::size_t(slot)].faulted.load();
}

void clearMappingFault(int slot) noexcept {
    if (slot >= 0 && std::size_t(slot) < ranges.size()) {
        ranges[std::size_t(slot)].faulted.store(false);
    }
}
