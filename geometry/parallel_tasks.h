// Runs independent tasks on several threads. The tasks must not depend on one another or on
// the order they run in, so that the result is the same for every thread count.
#pragma once

#include <functional>

// Every hardware thread the machine has.
inline constexpr unsigned allThreads = 0;

// The number of threads a request stands for: allThreads gives the hardware's count.
unsigned resolveThreadCount(unsigned requested);

// Calls task(0) … task(taskCount − 1), each exactly once, on up to `threads` threads (the
// calling thread among them). One thread runs them in order on the calling thread.
void runTasks(int taskCount, unsigned threads, const std::function<void(int task)>& task);
