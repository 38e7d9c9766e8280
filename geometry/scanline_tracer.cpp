#include "geometry/scanline_tracer.h"

#include "geometry/face_pixel_lookup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(HALVOREN_X86_KERNELS)
#include <immintrin.h>
#endif

namespace {

// A face's view of a direction: depth d and the numerators a (across) and b (up), so that
// a / d and b / d are the face coordinates. Each is one world axis times a sign.
struct FaceFrame {
    int depthAxis, acrossAxis, upAxis;
    float depthSign, acrossSign, upSign;
};

constexpr std::array<FaceFrame, cubeFaceCount> faceFrames = {{
    {2, 0, 1, 1.0f, -1.0f, -1.0f}, // Front: d = z, a = −x, b = −y
    {2, 0, 1, 1.0f, -1.0f, 1.0f},  // Back:  d = z, a = −x, b = y
    {0, 2, 1, 1.0f, 1.0f, -1.0f},  // Left:  d = x, a = z,  b = −y
    {0, 2, 1, 1.0f, 1.0f, 1.0f},   // Right: d = x, a = z,  b = y
    {1, 0, 2, 1.0f, 1.0f, 1.0f},   // Up:    d = y, a = x,  b = z
    {1, 0, 2, 1.0f, -1.0f, 1.0f},  // Down:  d = y, a = −x, b = z
}};

float component(Vec3 v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

void setComponent(Vec3& v, int axis, float value) {
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = value;
}

// A pixel of the faces' format: 3 bytes of 8-bit faces, 12 of float ones.
template <int pixelBytes>
inline void copyPixel(std::uint8_t* to, const std::uint8_t* from) {
    std::memcpy(to, from, pixelBytes);
}

// The samples of one face that follow a run's first sample. Sample j of the run lies at
// (d0 + j dd, a0 + j da, b0 + j db) in the face frame: one rounding per product and sum,
// however long the run, and the same in the vector and the scalar code. Its column and row
// are (a/d + 1) w/2 and (b/d + 1) h/2 truncated toward zero, so a sample up to one pixel
// beyond the column-0 or row-0 edge still reads that edge's pixels; the run ends at the
// first sample whose column or row falls outside the face. The bounds are tested on the
// floats before converting, which keeps the conversion in range and rejects NaN. The walk is
// the same for every pixel format; only the bytes a pixel copies differ.
template <int pixelBytes>
class FaceRun {
public:
    FaceRun(const FaceReader& face, const FaceFrame& frame, Vec3 first, Vec3 step)
        : frame_(frame), rows_(face.rows()), stride_(face.rowStride()), shift_(face.bandShift()),
          bandRows_(face.bandRows()),
          // A 4-byte gather of the last pixel reads a byte past the band: past a tile's last
          // row there are spare bytes; past a picture in one block, where there are none, a
          // group that would read beyond it is left to the narrower paths.
          lastGatherable_(face.spareBytes() > 0 ? std::numeric_limits<std::int32_t>::max()
                                                : std::int32_t(face.bandBytes(0)) - 4),
          width_(float(face.width())), height_(float(face.height())), halfWidth_(width_ / 2.0f),
          halfHeight_(height_ / 2.0f), d0_(inFrame(first, 0)), a0_(inFrame(first, 1)),
          b0_(inFrame(first, 2)), dd_(inFrame(step, 0)), da_(inFrame(step, 1)),
          db_(inFrame(step, 2)) {}

    // Writes samples 1, 2, … of the run while they stay on the face, at most count; returns
    // how many it wrote and, in leaving, the direction of the first sample off the face.
    int trace(int count, std::ptrdiff_t destinationStep, std::uint8_t* destination, Vec3& leaving,
              VectorKernel kernel) const;

private:
    float inFrame(Vec3 v, int coordinate) const {
        switch (coordinate) {
        case 0:
            return component(v, frame_.depthAxis) * frame_.depthSign;
        case 1:
            return component(v, frame_.acrossAxis) * frame_.acrossSign;
        default:
            return component(v, frame_.upAxis) * frame_.upSign;
        }
    }

    // The four-sample code addresses a texel from its band's first row with one multiply-add
    // of signed 16-bit pairs (row in the band × stride + column × pixel bytes), which holds while
    // the stride and the rows of a band fit in them; larger faces take the scalar path there.
    bool vectorAddressable() const { return stride_ <= 32767 && bandRows_ <= 32768; }
    int traceEights(int written, int count, std::ptrdiff_t destinationStep,
                    std::uint8_t*& destination) const;
#if defined(HALVOREN_X86_KERNELS)
    // The same, with the test of each gather against a picture's end or without it, and with
    // offsets from 16-bit pairs or, for rows past 32767 bytes, from 32-bit products.
    template <bool boundedGathers, bool wide>
    __attribute__((target("avx2"))) int traceEightsOf(int written, int count,
                                                      std::ptrdiff_t destinationStep,
                                                      std::uint8_t*& destination) const;
#endif
    int traceFours(int written, int count, std::ptrdiff_t destinationStep,
                   std::uint8_t*& destination) const;

    const FaceFrame& frame_;
    const std::uint8_t* const* const rows_;
    const std::ptrdiff_t stride_;
    const int shift_, bandRows_;
    const std::int32_t lastGatherable_;
    const float width_, height_, halfWidth_, halfHeight_;
    const float d0_, a0_, b0_, dd_, da_, db_;
};

// Groups of eight samples while all eight stay on the face and in at most two bands of its
// rows, with AVX2, from sample written + 1 on; returns how many have been written then. The
// arithmetic is the scalar code's lane by lane (no fused multiply-add), so the picture is the
// same bit for bit. Each texel comes in one 4-byte gather, which reads one byte past the
// pixel: a group that would read past a picture's last byte is left to the narrower paths. For
// packed rows the eight pixels leave as two 12-byte halves of 16-byte stores whose spare bytes fall
// on pixels this scanline writes afterwards; four-byte pixels leave in one store that keeps
// each fourth byte.
#if defined(HALVOREN_X86_KERNELS)
// The byte offsets of texels (columns, rows) from the first row of the band that starts at
// row start: one multiply-add of the pairs (column, row − start) with (3, stride).
__attribute__((target("avx2"), always_inline)) inline __m256i
bandOffsets(__m256i columns, __m256i rows, __m256i start, __m256i multipliers, bool wide,
            __m256i stride) {
    if (wide) {
        // Rows of more than 32767 bytes: a 32-bit product instead of the pairs.
        return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(rows, start), stride),
                                _mm256_add_epi32(columns, _mm256_add_epi32(columns, columns)));
    }
    return _mm256_madd_epi16(
        _mm256_or_si256(columns, _mm256_slli_epi32(_mm256_sub_epi32(rows, start), 16)),
        multipliers);
}

__attribute__((target("avx2"), always_inline)) inline bool anyAbove(__m256i values, __m256i limit) {
    return !_mm256_testz_si256(_mm256_cmpgt_epi32(values, limit), _mm256_set1_epi32(-1));
}

template <int pixelBytes>
int FaceRun<pixelBytes>::traceEights(int written, int count, std::ptrdiff_t destinationStep,
                                     std::uint8_t*& destination) const {
    // Offsets inside a band in 32 bits: rows wider than the pairs of the four-sample code
    // take a 32-bit product.
    if (std::int64_t(stride_) * bandRows_ > std::numeric_limits<std::int32_t>::max()) {
        return written;
    }
    // A face's tiles leave room for every gather; only a picture in one block bounds them.
    const bool bounded = lastGatherable_ != std::numeric_limits<std::int32_t>::max();
    if (stride_ > 32767) {
        return bounded ? traceEightsOf<true, true>(written, count, destinationStep, destination)
                       : traceEightsOf<false, true>(written, count, destinationStep, destination);
    }
    return bounded ? traceEightsOf<true, false>(written, count, destinationStep, destination)
                   : traceEightsOf<false, false>(written, count, destinationStep, destination);
}

template <int pixelBytes>
template <bool boundedGathers, bool wide>
int FaceRun<pixelBytes>::traceEightsOf(int written, int count, std::ptrdiff_t destinationStep,
                                       std::uint8_t*& destination) const {
    const __m256 one = _mm256_set1_ps(1.0f), minusOne = _mm256_set1_ps(-1.0f);
    const __m256 width = _mm256_set1_ps(width_), height = _mm256_set1_ps(height_);
    const __m256 halfWidth = _mm256_set1_ps(halfWidth_), halfHeight = _mm256_set1_ps(halfHeight_);
    const __m256 d0 = _mm256_set1_ps(d0_), a0 = _mm256_set1_ps(a0_), b0 = _mm256_set1_ps(b0_);
    const __m256 dd = _mm256_set1_ps(dd_), da = _mm256_set1_ps(da_), db = _mm256_set1_ps(db_);
    const __m256i multipliers = _mm256_set1_epi32(int(3 | (stride_ << 16)));
    const __m256i strides = _mm256_set1_epi32(int(stride_));
    const __m128i shift = _mm_cvtsi32_si128(shift_);
    const __m256i lastGatherable = _mm256_set1_epi32(lastGatherable_);
    const int bandShift = shift_;
    const std::uint8_t* const* const rowAddresses = rows_;
    // The band of rows the last group lay in, none at first: its first row, the bounds of w
    // inside it (as the face's bounds at the face's edges) and its first row's address.
    __m256i bandStart = _mm256_setzero_si256();
    __m256 bandLow = _mm256_set1_ps(0.0f), bandHigh = _mm256_set1_ps(0.0f);
    const int* base = nullptr;
    // Within each 128-bit half: the first three bytes of each of its four texels.
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                          1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i fourthBytes = _mm256_set1_epi32(int(0xFF000000u));
    const __m256 eight = _mm256_set1_ps(8.0f);
    const float first = float(written + 1);
    __m256 j = _mm256_add_ps(_mm256_set1_ps(first),
                             _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f));
    while (count - written >= 8) {
        const __m256 d = _mm256_add_ps(d0, _mm256_mul_ps(j, dd));
        const __m256 a = _mm256_add_ps(a0, _mm256_mul_ps(j, da));
        const __m256 b = _mm256_add_ps(b0, _mm256_mul_ps(j, db));
        const __m256 r = _mm256_div_ps(one, d);
        const __m256 u = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(a, r), one), halfWidth);
        const __m256 w = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(b, r), one), halfHeight);
        const __m256 across = _mm256_and_ps(_mm256_cmp_ps(u, minusOne, _CMP_GT_OQ),
                                            _mm256_cmp_ps(u, width, _CMP_LT_OQ));
        // The rows of the band the last group lay in bound the common case, so that it costs
        // no test beyond the face's own.
        const __m256 inBand =
            _mm256_and_ps(across, _mm256_and_ps(_mm256_cmp_ps(w, bandLow, _CMP_GT_OQ),
                                                _mm256_cmp_ps(w, bandHigh, _CMP_LT_OQ)));
        const __m256i rows = _mm256_cvttps_epi32(w);
        const __m256i columns = _mm256_cvttps_epi32(u);
        __m256i texels;
        if (_mm256_movemask_ps(inBand) == 0xFF) {
            const __m256i offsets =
                bandOffsets(columns, rows, bandStart, multipliers, wide, strides);
            if (boundedGathers && anyAbove(offsets, lastGatherable)) {
                break;
            }
            texels = _mm256_i32gather_epi32(base, offsets, 1);
        } else {
            const __m256 inside =
                _mm256_and_ps(across, _mm256_and_ps(_mm256_cmp_ps(w, minusOne, _CMP_GT_OQ),
                                                    _mm256_cmp_ps(w, height, _CMP_LT_OQ)));
            if (_mm256_movemask_ps(inside) != 0xFF) {
                break; // the narrower code finds the sample that leaves
            }
            // Another band than the last group's: the base changes only here, so that the
            // gathers of a run inside one band do not wait for its lookup. A group across two
            // bands gathers from each; the run goes on in its last lane's band.
            const __m256i bands = _mm256_srl_epi32(rows, shift);
            const int firstBand = _mm256_cvtsi256_si32(bands);
            const int lastBand = _mm256_extract_epi32(bands, 7);
            const __m256i inFirst = _mm256_cmpeq_epi32(bands, _mm256_set1_epi32(firstBand));
            const __m256i inLast = _mm256_cmpeq_epi32(bands, _mm256_set1_epi32(lastBand));
            if (_mm256_movemask_epi8(_mm256_or_si256(inFirst, inLast)) != -1) {
                break; // more than two bands
            }
            const __m256i firstStart = _mm256_set1_epi32(firstBand << bandShift);
            const int* firstBase =
                reinterpret_cast<const int*>(rowAddresses[firstBand << bandShift]);
            const int lastStart = lastBand << bandShift;
            bandStart = _mm256_set1_epi32(lastStart);
            bandLow = _mm256_set1_ps(lastStart == 0 ? -1.0f : float(lastStart));
            bandHigh = _mm256_set1_ps(std::min(height_, float(lastStart + bandRows_)));
            base = reinterpret_cast<const int*>(rowAddresses[lastStart]);
            const __m256i firstOffsets =
                bandOffsets(columns, rows, firstStart, multipliers, wide, strides);
            const __m256i lastOffsets =
                bandOffsets(columns, rows, bandStart, multipliers, wide, strides);
            if (boundedGathers &&
                anyAbove(_mm256_blendv_epi8(firstOffsets, lastOffsets, inLast), lastGatherable)) {
                break;
            }
            if (firstBand == lastBand) {
                texels = _mm256_i32gather_epi32(base, lastOffsets, 1);
            } else {
                texels = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), firstBase,
                                                     firstOffsets, inFirst, 1);
                texels = _mm256_mask_i32gather_epi32(texels, base, lastOffsets, inLast, 1);
            }
        }
        if (destinationStep == 3 && count - written >= 10) {
            const __m256i packed = _mm256_shuffle_epi8(texels, pack);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination),
                             _mm256_castsi256_si128(packed));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 12),
                             _mm256_extracti128_si256(packed, 1));
            destination += 24;
        } else if (destinationStep == 4) {
            // Four-byte pixels: the fourth byte of each keeps what the destination held.
            auto* to = reinterpret_cast<__m256i*>(destination);
            const __m256i kept = _mm256_loadu_si256(to);
            _mm256_storeu_si256(to, _mm256_blendv_epi8(texels, kept, fourthBytes));
            destination += 32;
        } else {
            alignas(32) std::uint8_t lanes[32];
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), texels);
            for (int lane = 0; lane < 8; ++lane) {
                copyPixel<3>(destination, lanes + 4 * lane);
                destination += destinationStep;
            }
        }
        written += 8;
        j = _mm256_add_ps(j, eight);
    }
    return written;
}
#else
template <int pixelBytes>
int FaceRun<pixelBytes>::traceEights(int written, int, std::ptrdiff_t, std::uint8_t*&) const {
    return written;
}
#endif

// Groups of four samples while all four stay on the face and in one band of its rows, from
// sample written + 1 on; returns how many have been written then.
template <int pixelBytes>
int FaceRun<pixelBytes>::traceFours(int written, int count, std::ptrdiff_t destinationStep,
                                    std::uint8_t*& destination) const {
#if defined(__SSE2__)
    if (!vectorAddressable()) {
        return written;
    }
    const __m128 one = _mm_set1_ps(1.0f), minusOne = _mm_set1_ps(-1.0f);
    const __m128 width = _mm_set1_ps(width_), height = _mm_set1_ps(height_);
    const __m128 halfWidth = _mm_set1_ps(halfWidth_), halfHeight = _mm_set1_ps(halfHeight_);
    const __m128 d0 = _mm_set1_ps(d0_), a0 = _mm_set1_ps(a0_), b0 = _mm_set1_ps(b0_);
    const __m128 dd = _mm_set1_ps(dd_), da = _mm_set1_ps(da_), db = _mm_set1_ps(db_);
    const __m128i multipliers = _mm_set1_epi32(int(pixelBytes | (stride_ << 16)));
    const __m128i shift = _mm_cvtsi32_si128(shift_);
    const int bandShift = shift_;
    const std::uint8_t* const* const rowAddresses = rows_;
    __m128i currentBand = _mm_set1_epi32(-1), bandStart = _mm_setzero_si128();
    const std::uint8_t* pixels = nullptr;
    const __m128 four = _mm_set1_ps(4.0f);
    const float first = float(written + 1);
    __m128 j = _mm_setr_ps(first, first + 1.0f, first + 2.0f, first + 3.0f);
    alignas(16) std::int32_t offsets[4];
    while (count - written >= 4) {
        const __m128 d = _mm_add_ps(d0, _mm_mul_ps(j, dd));
        const __m128 a = _mm_add_ps(a0, _mm_mul_ps(j, da));
        const __m128 b = _mm_add_ps(b0, _mm_mul_ps(j, db));
        const __m128 r = _mm_div_ps(one, d);
        const __m128 u = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(a, r), one), halfWidth);
        const __m128 w = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(b, r), one), halfHeight);
        const __m128 inside =
            _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(u, minusOne), _mm_cmplt_ps(u, width)),
                       _mm_and_ps(_mm_cmpgt_ps(w, minusOne), _mm_cmplt_ps(w, height)));
        if (_mm_movemask_ps(inside) != 0xF) {
            break; // the scalar code finds the sample that leaves
        }
        const __m128i rows = _mm_cvttps_epi32(w);
        const __m128i bands = _mm_srl_epi32(rows, shift);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(bands, currentBand)) != 0xFFFF) {
            const int band = _mm_cvtsi128_si32(bands);
            currentBand = _mm_set1_epi32(band);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(bands, currentBand)) != 0xFFFF) {
                break; // the group crosses into another band of rows
            }
            bandStart = _mm_set1_epi32(band << bandShift);
            pixels = rowAddresses[band << bandShift];
        }
        const __m128i pairs =
            _mm_or_si128(_mm_cvttps_epi32(u), _mm_slli_epi32(_mm_sub_epi32(rows, bandStart), 16));
        _mm_store_si128(reinterpret_cast<__m128i*>(offsets), _mm_madd_epi16(pairs, multipliers));
        for (int lane = 0; lane < 4; ++lane) {
            copyPixel<pixelBytes>(destination, pixels + offsets[lane]);
            destination += destinationStep;
        }
        written += 4;
        j = _mm_add_ps(j, four);
    }
#else
    (void)count;
    (void)destinationStep;
    (void)destination;
#endif
    return written;
}

template <int pixelBytes>
int FaceRun<pixelBytes>::trace(int count, std::ptrdiff_t destinationStep, std::uint8_t* destination,
                               Vec3& leaving, VectorKernel kernel) const {
    // A group that crosses into another band of rows goes sample by sample until the next
    // group can be taken whole again.
    constexpr int scalarStretch = 8;
    int written = 0;
    while (written < count) {
        // The eight-sample code gathers and packs 3-byte pixels.
        if constexpr (pixelBytes == 3) {
            if (kernel == VectorKernel::avx2) {
                written = traceEights(written, count, destinationStep, destination);
            }
        }
        if (kernel != VectorKernel::plain) {
            written = traceFours(written, count, destinationStep, destination);
        }
        const int stretchEnd =
            kernel == VectorKernel::plain ? count : std::min(count, written + scalarStretch);
        for (float j = float(written + 1); written < stretchEnd; ++written, j += 1.0f) {
            const float d = d0_ + j * dd_, a = a0_ + j * da_, b = b0_ + j * db_;
            const float r = 1.0f / d;
            const float u = (a * r + 1.0f) * halfWidth_;
            const float w = (b * r + 1.0f) * halfHeight_;
            if (!(u > -1.0f && u < width_ && w > -1.0f && w < height_)) {
                // Back to world coordinates with this face's signs, for the lookup.
                setComponent(leaving, frame_.depthAxis, d * frame_.depthSign);
                setComponent(leaving, frame_.acrossAxis, a * frame_.acrossSign);
                setComponent(leaving, frame_.upAxis, b * frame_.upSign);
                return written;
            }
            copyPixel<pixelBytes>(destination, rows_[int(w)] + std::ptrdiff_t(int(u)) * pixelBytes);
            destination += destinationStep;
        }
    }
    return written;
}

// The scanline in the faces' own format: every run's first sample from the lookup, the rest
// from the face's run.
template <int pixelBytes>
void traceFaces(const FaceImages& faces, Vec3 start, Vec3 step, int count,
                std::ptrdiff_t destinationStep, std::uint8_t* destination, VectorKernel kernel) {
    kernel = availableKernel(kernel);
    const FaceSizes sizes = faceSizesOf(faces);
    Vec3 v = start;
    int remaining = count;
    while (remaining > 0) {
        // The first sample of a run is placed by the lookup, with its rounding and clamping.
        const FacePixel first = lookupFacePixel(v, sizes);
        const FaceReader& face = faces[faceIndex(first.face)];
        copyPixel<pixelBytes>(destination, face.pixel(first.column, first.row));
        destination += destinationStep;
        --remaining;
        const FaceRun<pixelBytes> run(face, faceFrames[faceIndex(first.face)], v, step);
        const int written = run.trace(remaining, destinationStep, destination, v, kernel);
        destination += written * destinationStep;
        remaining -= written;
    }
}

} // namespace

bool traceScanline(const FaceImages& faces, Vec3 start, Vec3 step, int count,
                   std::ptrdiff_t destinationStep, std::uint8_t* destination, VectorKernel kernel) {
    if (!facesUsable(faces)) {
        return false;
    }
    traceFaces<3>(faces, start, step, count, destinationStep, destination, kernel);
    return true;
}

bool traceLightScanline(const FaceImages& faces, Vec3 start, Vec3 step, int count, float* light,
                        VectorKernel kernel) {
    if (!facesUsable(faces, PixelFormat::rgbFloat32)) {
        return false;
    }
    constexpr int pixelBytes = bytesPerPixel(PixelFormat::rgbFloat32);
    traceFaces<pixelBytes>(faces, start, step, count, pixelBytes,
                           reinterpret_cast<std::uint8_t*>(light), kernel);
    return true;
}
