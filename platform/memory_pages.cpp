#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

void discardWholePages(std::uint8_t* begin, std::size_t bytes) {
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (std::uintptr_t(begin) + page - 1) / page * page;
    const std::uintptr_t end = (std::uintptr_t(begin) + bytes) / page * page;
    if (end > start) {
        // Advice that fails leaves the pages in memory: nothing is lost.
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
    }
}
