// What the processor offers beyond the baseline x86-64 the build targets, so that vector
// kernels compiled for more are chosen at run time.
#pragma once

// True when this processor runs AVX2 instructions (checked once).
bool processorHasAvx2();
