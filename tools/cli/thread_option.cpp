#include "thread_option.h"

#include "geometry/parallel_tasks.h"

std::string applyThreadsOption(const CommandLine& line) {
    const auto text = line.option("--threads");
    if (!text) {
        return {};
    }
    const auto threads = parseWholeNumber(*text, 1, 1024);
    if (!threads) {
        return "--threads takes a whole number from 1 to 1024";
    }
    setDefaultThreadCount(unsigned(*threads));
    return {};
}
