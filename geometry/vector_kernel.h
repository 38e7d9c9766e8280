// The vector kernels of the view renderers and the conversions, chosen at run time. Every
// kernel gives the plain kernel's bytes, so the plain one is the reference the others are
// tested against, and the choice changes only the speed.
#pragma once

// Where the x86-64 vector kernels are compiled: each is built for its instruction set with
// a target attribute and runs only where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define HALVOREN_X86_KERNELS 1
#endif

// Narrowest first: a routine without the kernel asked for runs the next narrower one it has
// (the tracer has all three, the conversions plain and avx2).
enum class VectorKernel { plain, sse2, avx2 };

// Whether this processor runs the kernel's instructions.
bool processorRuns(VectorKernel kernel);

// The widest kernel this processor runs; narrower when the environment variable
// HALVOREN_KERNEL names a narrower one ("plain", "sse2" or "avx2"), so that a whole test run
// can check the plain paths. Read once.
VectorKernel widestKernel();

// The kernel a routine runs when asked for requested: no wider than widestKernel().
inline VectorKernel availableKernel(VectorKernel requested) {
    const VectorKernel widest = widestKernel();
    return requested < widest ? requested : widest;
}
