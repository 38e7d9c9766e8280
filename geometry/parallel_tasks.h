// Runs independent tasks on several threads. The tasks must not depend on one another or on
// the order they run in, so that the result is the same for every thread count.
#pragma once

#include <functional>

// Every processor the process may run on (its CPU affinity and its control group's quota),
// unless the program set another count.
inline constexpr unsigned allThreads = 0;

// The number of threads a request stands for: allThreads gives the processors above.
unsigned resolveThreadCount(unsigned requested);

// Sets what allThreads stands for in this process (a command's --threads); 0 gives it back to
// the processors.
void setDefaultThreadCount(unsigned threads);

// Calls task(0) … task(taskCount − 1), each exactly once, on up to `threads` threads (the
// calling thread among them). One thread runs them in order on the calling thread.
void runTasks(int taskCount, unsigned threads, const std::function<void(int task)>& task);
