/*
 * Works out how many bytes a reader may use, the smaller of the machine's memory and a limit held
 * per thread, and refuses requests above it. ReaderMemoryLimit objects lower that limit while they
 * live.
 */
#include "codecs/reader_memory.h"

#include "base/io_exception.h"
#include "platform/available_memory.h"

#include <algorithm>
#include <limits>

namespace {

thread_local std::optional<std::uint64_t> innermostLimit;

} // namespace

std::uint64_t pictureBytes(IntSize size) {
    // Width 5 takes 15 bytes, padded to 16; a negative side counts as 0.
    const std::uint64_t stride = (3 * std::uint64_t(std::max(size.width, 0)) + 3) / 4 * 4;
    return stride * std::uint64_t(std::max(size.height, 0));
}

std::optional<std::uint64_t> readerMemory() {
    std::optional<std::uint64_t> bytes = innermostLimit;
    if (const std::optional<AvailableMemory> machine = readAvailableMemory()) {
        // The sum stops at the largest 64-bit value instead of wrapping round to a small one.
        const std::uint64_t total =
            machine->physical > std::numeric_limits<std::uint64_t>::max() - machine->pageFile
                ? std::numeric_limits<std::uint64_t>::max()
                : machine->physical + machine->pageFile;
        bytes = std::min(bytes.value_or(total), total);
    }
    return bytes;
}

void checkReaderMemory(const std::string& fileName, std::uint64_t bytes) {
    const std::optional<std::uint64_t> memory = readerMemory();
    if (memory && bytes > *memory) {
        throw ioException(fileName, ioException::Reading);
    }
}

ReaderMemoryLimit::ReaderMemoryLimit(std::uint64_t bytes) : enclosing_(innermostLimit) {
    innermostLimit = std::min(bytes, enclosing_.value_or(bytes));
}

ReaderMemoryLimit::~ReaderMemoryLimit() {
    // Limits must end in the reverse order of their creation, as scoped objects do.
    innermostLimit = enclosing_;
}
