// A global allocator that counts the heap bytes live and the largest single allocation, so
// that a test can see how much memory an operation asked for beside what it keeps. Under the
// sanitizers, which bring their own allocator, it counts nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// Whether the allocator of this program counts.
bool allocationsCounted();

// The peak of the heap bytes live while it lives, less those live when it began, and the
// largest single allocation made meanwhile.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    std::int64_t peakGrowth() const;
    std::size_t largest() const;

private:
    std::int64_t start_;
};
