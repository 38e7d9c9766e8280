// Waiting for what another thread or process does, instead of sleeping a fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// True once the condition holds, checked every millisecond; false when it still does not
// after the bound, which guards against a hang and is no measure.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
