#include "geometry/parallel_tasks.h"

#include "platform/available_processors.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

std::atomic<unsigned> defaultThreads{0};

} // namespace

unsigned resolveThreadCount(unsigned requested) {
    if (requested != allThreads) {
        return requested;
    }
    // Asked each time (a few small reads): taskset or a new quota may change them.
    const unsigned chosen = defaultThreads.load(std::memory_order_relaxed);
    return chosen != 0 ? chosen : availableProcessors();
}

void setDefaultThreadCount(unsigned threads) {
    defaultThreads.store(threads, std::memory_order_relaxed);
}

void runTasks(int taskCount, unsigned threads, const std::function<void(int task)>& task) {
    const unsigned workers =
        std::min(resolveThreadCount(threads), unsigned(std::max(taskCount, 0)));
    if (workers <= 1) {
        for (int i = 0; i < taskCount; ++i) {
            task(i);
        }
        return;
    }
    // Each worker takes the next open task, so that uneven tasks balance out. The first
    // exception stops the handing out of tasks and is rethrown here.
    std::atomic<int> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto work = [&] {
        for (int i = next++; i < taskCount; i = next++) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (!failure) {
                    failure = std::current_exception();
                }
                next = taskCount;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(workers - 1);
        for (unsigned i = 1; i < workers; ++i) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break; // no more threads to be had: the others take over the tasks
            }
        }
        work();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}
