#include "fuzz_support.h"

#include "platform/message_sink.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
constexpr std::size_t memoryBudget = 16u << 20;
}

void prepareFuzzRun() {
    static const bool installed = [] {
        setMessageSink([](const Message& message) { return message.defaultAnswer; });
        return true;
    }();
    (void)installed;
}

ImageAllocation budgetAllocate(IntSize size, int sourceBytesPerPixel, void*) {
    static std::vector<std::uint8_t> memory;
    const int bytesPerPixel = sourceBytesPerPixel == 4 ? 4 : 3;
    const std::size_t stride = (std::size_t(size.width) * std::size_t(bytesPerPixel) + 3) / 4 * 4;
    const std::size_t bytes = stride * std::size_t(size.height);
    if (bytes > memoryBudget) {
        throw std::bad_alloc();
    }
    memory.resize(std::max(memory.size(), bytes + 1));
    return {int(stride), bytesPerPixel, memory.data()};
}

ImageAllocation budgetAllocateRows(IntSize size, int sourceBytesPerPixel, void*) {
    static std::vector<std::unique_ptr<std::uint8_t[]>> memory;
    static std::vector<std::uint8_t*> rows;
    const int bytesPerPixel = sourceBytesPerPixel == 4 ? 4 : 3;
    const std::size_t rowBytes = std::size_t(size.width) * std::size_t(bytesPerPixel);
    if (rowBytes * std::size_t(size.height) > memoryBudget) {
        throw std::bad_alloc();
    }
    memory.clear();
    rows.clear();
    for (int y = 0; y < size.height; ++y) {
        memory.push_back(std::make_unique<std::uint8_t[]>(rowBytes));
        rows.push_back(memory.back().get());
    }
    ImageAllocation allocation;
    allocation.bytesPerPixel = bytesPerPixel;
    allocation.rows = rows.data();
    return allocation;
}

ImageAllocCallback fuzzAllocator(std::size_t inputSize) {
    return inputSize % 2 == 1 ? budgetAllocateRows : budgetAllocate;
}

const std::string& fuzzInputFile(const std::uint8_t* data, std::size_t size) {
    static const int descriptor = memfd_create("fuzz-input", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    if (descriptor < 0 || ftruncate(descriptor, 0) != 0 ||
        (size > 0 && pwrite(descriptor, data, size, 0) != ssize_t(size))) {
        std::abort();
    }
    return path;
}
