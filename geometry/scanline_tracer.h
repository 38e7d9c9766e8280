// Walks a row of view directions across the cube faces and copies the face pixel of each.
// Inside a face it steps incrementally (one reciprocal and two truncations per sample, in
// single precision); only the first sample and a sample that leaves the face go through
// lookupFacePixel.
#pragma once

#include "base/vec3.h"
#include "geometry/face_images.h"
#include "geometry/vector_kernel.h"

#include <cstddef>
#include <cstdint>

// Writes count pixels of 3 bytes, in the faces' byte order (blue, green, red): sample k lies
// in the direction start + k × step and goes to destination + k × destinationStep. Returns
// false, writing nothing, when a face is missing or empty or the faces are not of 8 bits.
// The kernel takes one sample at a
// time (plain), four (sse2) or eight (avx2); every kernel gives the same bytes.
bool traceScanline(const FaceImages& faces, Vec3 start, Vec3 step, int count,
                   std::ptrdiff_t destinationStep, std::uint8_t* destination,
                   VectorKernel kernel = widestKernel());

// The same walk on faces of float light: writes count pixels of red, green, blue floats,
// packed, into light. Returns false, writing nothing, unless all six faces are float faces
// with pixels. The kernel changes only the speed (the eight-sample one takes four here).
bool traceLightScanline(const FaceImages& faces, Vec3 start, Vec3 step, int count, float* light,
                        VectorKernel kernel = widestKernel());
