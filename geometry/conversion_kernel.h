// Which kernel the sphere and cylinder conversions run. Every kernel gives the same bytes, so
// the plain one is the reference the vector ones are tested against; a kernel the processor
// lacks falls back to the plain one.
#pragma once

#include "geometry/processor_features.h"

enum class ConversionKernel { plain, avx2 };

// The kernel a conversion really runs when asked for this one.
inline ConversionKernel availableKernel(ConversionKernel requested) {
    return requested == ConversionKernel::avx2 && processorHasAvx2() ? ConversionKernel::avx2
                                                                     : ConversionKernel::plain;
}
