// Waiting for what another thread or process does, instead of sleeping a fixed time.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

// True once the condition holds; false when it still does not after the bound, which guards
// against a hang and is no measure. It is looked at after 1 ms, then ever less often, up to
// every 50 ms, so that a costly condition (a command, a look through /proc) stays cheap.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    std::chrono::milliseconds pause(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return condition();
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    return true;
}
