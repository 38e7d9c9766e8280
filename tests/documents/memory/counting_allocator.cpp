/*
 * Replaces the global operator new and delete so that heap use is counted in atomics shared by the
 * whole program. An allocation raises the live total and, where exceeded, the peak and the largest
 * request; a release lowers only the live total. An AllocationWatch notes the live total and
 * resets the other two, so starting a second watch disturbs the figures of one still in use. Under
 * the address sanitizer the operators are left out and the counters stay at zero.
 */
#include "counting_allocator.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define HALVOREN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALVOREN_SANITIZED 1
#endif
#endif

namespace {

std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};
std::atomic<std::size_t> largestAllocation{0};

} // namespace

#ifndef HALVOREN_SANITIZED

bool allocationsCounted() {
    return true;
}

void* operator new(std::size_t bytes) {
    // malloc may return null for zero bytes, which would be taken for a failure here.
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    // Both operators ask malloc_usable_size, so a release subtracts what the allocation added
    // without the size being stored.
    const auto size = std::int64_t(malloc_usable_size(p));
    const std::int64_t now = live.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once now is stored or another thread has
    // stored a peak at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
    std::size_t largest = largestAllocation.load(std::memory_order_relaxed);
    while (bytes > largest &&
           !largestAllocation.compare_exchange_weak(largest, bytes, std::memory_order_relaxed)) {
    }
    return p;
}

void operator delete(void* p) noexcept {
    if (p != nullptr) {
        live.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
        std::free(p);
    }
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

#else

bool allocationsCounted() {
    return false;
}

#endif

AllocationWatch::AllocationWatch() : start_(live.load()) {
    peak.store(start_);
    largestAllocation.store(0);
}

AllocationWatch::~AllocationWatch() = default;

std::int64_t AllocationWatch::peakGrowth() const {
    return peak.load() - start_;
}

std::size_t AllocationWatch::largest() const {
    return largestAllocation.load();
}
