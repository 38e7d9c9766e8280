/*
 * Detects the processor's vector support and caps it by an environment variable, which can lower
 * the result but not raise it.
 */
#include "geometry/vector_kernel.h"

#include <cstdlib>
#include <string_view>

bool processorRuns(VectorKernel kernel) {
#if defined(HALVOREN_X86_KERNELS)
    switch (kernel) {
    case VectorKernel::plain:
    case VectorKernel::sse2: // in the x86-64 baseline
        return true;
    case VectorKernel::avx2: {
        static const bool has = __builtin_cpu_supports("avx2");
        return has;
    }
    }
    return false;
#else
    return kernel == VectorKernel::plain;
#endif
}

VectorKernel widestKernel() {
    static const VectorKernel widest = [] {
        VectorKernel kernel = VectorKernel::plain;
        // Runs from narrow to wide, so the last kernel the processor accepts wins.
        for (VectorKernel wider : {VectorKernel::sse2, VectorKernel::avx2}) {
            if (processorRuns(wider)) {
                kernel = wider;
            }
        }
        const char* forced = std::getenv("HALVOREN_KERNEL");
        const std::string_view name = forced != nullptr ? forced : "";
        // A name matching neither becomes avx2, the widest, and so caps nothing.
        const VectorKernel asked = name == "plain"  ? VectorKernel::plain
                                   : name == "sse2" ? VectorKernel::sse2
                                                    : VectorKernel::avx2;
        // Relies on the enumerators' order: "sse2" lowers avx2 to sse2, while "avx2" on a
        // processor without it still yields sse2.
        return asked < kernel ? asked : kernel;
    }();
    return widest;
}
