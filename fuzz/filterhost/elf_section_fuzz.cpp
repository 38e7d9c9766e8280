// A library file whose sections the host reads before it loads the library.
#include "base/io_exception.h"
#include "filter_host/elf_section.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int file = memfd_create("library", 0);
    if (ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != ssize_t(size)) {
        return 0;
    }
    try {
        readElfSection("/proc/self/fd/" + std::to_string(file), ".pipl", 64 * 1024);
    } catch (const ioException&) {
    }
    return 0;
}
