// Waiting in a window test for what the event loop brings about, instead of letting it run a
// fixed time.
#pragma once

#include <QDeadlineTimer>
#include <QTest>
#include <chrono>
#include <functional>

// True once the condition holds, the event loop running meanwhile; false when it still does
// not after the bound, which guards against a hang and is no measure.
inline bool processEventsUntil(const std::function<bool()>& condition,
                               std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    const QDeadlineTimer giveUp(bound);
    while (!condition()) {
        if (giveUp.hasExpired()) {
            return condition();
        }
        QTest::qWait(2);
    }
    return true;
}
