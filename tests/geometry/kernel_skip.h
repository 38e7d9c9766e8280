// A comparison of a vector kernel with the plain one says something only where the vector
// kernel really runs: elsewhere the test is skipped, saying why.
#pragma once

#include "geometry/vector_kernel.h"

#include <gtest/gtest.h>

#define SKIP_WITHOUT_KERNEL(kernel)                                                                \
    if (availableKernel(kernel) != (kernel)) {                                                     \
        GTEST_SKIP() << (processorRuns(kernel)                                                     \
                             ? "the vector kernels are held back by HALVOREN_KERNEL"               \
                             : "this processor lacks the instructions of the kernel compared");    \
    }
