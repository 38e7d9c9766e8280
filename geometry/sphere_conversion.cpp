#include "geometry/sphere_conversion.h"

#include "base/angles.h"
#include "geometry/linear_average.h"
#include "geometry/round_to_even.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(HALVOREN_X86_KERNELS)
#include <immintrin.h>
#endif

// cubeToSphere samples the direction (sin λ cos φ, sin φ, −cos φ cos λ) for each of four
// (λ, φ) per picture pixel. The face pixel in a direction is that of lookupFacePixel; here
// its rule is taken apart into what depends on the longitude alone (which side face, the
// column on it, the steepness at which the caps begin) and what depends on the latitude
// alone (tan φ and cot φ), so that a sample costs a comparison and one or two products
// instead of a lookup. Both give the same pixels, but for rounding at pixel borders.
//
// The AVX2 kernel takes four samples of one latitude at once, with the same arithmetic in
// the same order, and writes their addresses into a buffer before any pixel is read, so
// that the loads of the averaging no longer wait behind the branches of the placement.

namespace {

// Rows of the picture that one task fills, in blocks of columns.
constexpr int rowsPerTask = 16;
constexpr int columnsPerBlock = 512;

// Placing a face coordinate c on a face side of n cells, with the scale folded into
// per-longitude factors: cell = round(c × n/2 + (n/2 − 0.5)), clamped.
struct CellAxis {
    double bias = 0.0; // n/2 − 0.5
    double last = 0.0; // n − 1

    explicit CellAxis(int n = 1) : bias(n / 2.0 - 0.5), last(n - 1) {}
    std::ptrdiff_t cell(double scaled) const {
        return std::ptrdiff_t(std::max(0.0, std::min(roundToEven(scaled + bias), last)));
    }
};

// One face as the sampler reads it: its row addresses, its pixel size and its cell axes; for
// a face in one block, its first row and stride as well.
struct FaceSampler {
    const std::uint8_t* const* rowAddresses = nullptr;
    const std::uint8_t* pixels = nullptr;
    std::ptrdiff_t stride = 0;
    int pixelBytes = 3;
    bool oneBlock = false;
    CellAxis columns, rows;
    double halfWidth = 0.0, halfHeight = 0.0;

    FaceSampler() = default;
    explicit FaceSampler(const FaceReader& face)
        : rowAddresses(face.rows()), pixels(face.row(0)), stride(face.rowStride()),
          pixelBytes(bytesPerPixel(face.format())), oneBlock(face.bandRows() >= face.height()),
          columns(face.width()), rows(face.height()), halfWidth(face.width() / 2.0),
          halfHeight(face.height() / 2.0) {}
    // The pixel size is that of the faces' format, a constant to the loops.
    template <int bytes>
    const std::uint8_t* at(std::ptrdiff_t column, std::ptrdiff_t row) const {
        return rowAddresses[row] + column * bytes;
    }
};

// What a sample at one longitude λ needs to know.
struct LongitudeSample {
    // The side face the longitude crosses and the byte offset of its column there.
    std::int32_t side = 0;
    std::int32_t columnBytes = 0;
    // The side face's row coordinate is tan φ times this (half the face height over the
    // larger of |sin λ| and |cos λ|).
    double sideRowScale = 0.0;
    // Samples steeper than this (|tan φ| against the larger of |sin λ| and |cos λ|) lie on a
    // cap; at equal steepness Left and Right keep the sample, Front and Back do not.
    double capStart = 0.0;
    bool sideKeepsTies = false;
    double sine = 0.0, cosine = 0.0;
};

LongitudeSample longitudeSample(double longitude, const std::array<FaceSampler, 6>& readers) {
    LongitudeSample l;
    l.sine = std::sin(longitude);
    l.cosine = std::cos(longitude);
    const double ax = std::fabs(l.sine), az = std::fabs(l.cosine);
    CubeFace face;
    double s;
    if (ax >= az) {
        // Left or Right: s = ∓z / |x| and t = y / |x| with x = sin λ, z = −cos λ (cos φ = 1).
        face = l.sine < 0 ? CubeFace::Left : CubeFace::Right;
        s = (l.sine < 0 ? l.cosine : -l.cosine) / ax;
        l.capStart = ax;
        l.sideKeepsTies = true;
    } else {
        // Front or Back: s = ±x / |z|, t = y / |z|; Front where z = −cos λ is negative.
        face = l.cosine > 0 ? CubeFace::Front : CubeFace::Back;
        s = (l.cosine > 0 ? l.sine : -l.sine) / az;
        l.capStart = az;
        l.sideKeepsTies = false;
    }
    const FaceSampler& side = readers[faceIndex(face)];
    l.side = std::int32_t(faceIndex(face));
    l.columnBytes = std::int32_t(side.columns.cell(s * side.halfWidth) * side.pixelBytes);
    l.sideRowScale = side.halfHeight / l.capStart;
    return l;
}

// What a sample at one latitude φ needs to know.
struct LatitudeSample {
    double tangent = 0.0;   // tan φ
    double steepness = 0.0; // |tan φ|
    // The cap the latitude reaches (Up north of the equator) and its coordinate factors:
    // column sin λ × columnScale, row cos λ × rowScale (|cot φ| and half the side folded in).
    const FaceSampler* cap = nullptr;
    double columnScale = 0.0;
    double rowScale = 0.0;
};

LatitudeSample latitudeSample(double latitude, const FaceSampler& up, const FaceSampler& down) {
    const double s = std::sin(latitude), c = std::cos(latitude);
    const double cotangent = c / std::fabs(s);
    LatitudeSample p{s / c, std::fabs(s / c), s >= 0.0 ? &up : &down, 0.0, 0.0};
    // Up: (x, z) / |y| = (sin λ, −cos λ) |cot φ|; Down: (x, −z) / |y| = (sin λ, cos λ) |cot φ|.
    p.columnScale = cotangent * p.cap->halfWidth;
    p.rowScale = (s >= 0.0 ? -cotangent : cotangent) * p.cap->halfHeight;
    return p;
}

template <int pixelBytes>
[[gnu::always_inline]] inline const std::uint8_t*
facePixel(const LongitudeSample& l, const LatitudeSample& p,
          const std::array<FaceSampler, 6>& readers) {
    if (p.steepness < l.capStart || (l.sideKeepsTies && p.steepness == l.capStart)) {
        const FaceSampler& side = readers[std::size_t(l.side)];
        return side.rowAddresses[side.rows.cell(p.tangent * l.sideRowScale)] + l.columnBytes;
    }
    const FaceSampler& cap = *p.cap;
    return cap.at<pixelBytes>(cap.columns.cell(l.sine * p.columnScale),
                              cap.rows.cell(l.cosine * p.rowScale));
}

// ---- The AVX2 kernel --------------------------------------------------------------------
//
// Four longitude samples side by side, all of one group in one run of memory so that the
// groups stream through the cache.
struct LongitudeGroup {
    // On the side face while |tan φ| is below this: capStart, or the next double above it
    // where ties stay on the side face.
    double sideBelow[4];
    double sideRowScale[4], sideRowBias[4], sideRowLast[4], sideStride[4];
    double sine[4], cosine[4];
    // The sample's column on its side face: for faces in one block its address in the
    // face's first row, for others its byte offset in a row.
    std::int64_t sideColumn[4];
    // For faces not in one block: the address of the side face's row addresses.
    std::int64_t sideRows[4];
};

// The longitude samples in groups of four, the last group filled up with the last sample.
std::vector<LongitudeGroup> longitudeGroups(const std::vector<LongitudeSample>& samples,
                                            const std::array<FaceSampler, 6>& readers,
                                            bool oneBlock) {
    std::vector<LongitudeGroup> groups((samples.size() + 3) / 4);
    for (std::size_t k = 0; k < 4 * groups.size(); ++k) {
        const LongitudeSample& l = samples[std::min(k, samples.size() - 1)];
        const FaceSampler& side = readers[std::size_t(l.side)];
        LongitudeGroup& g = groups[k / 4];
        const std::size_t lane = k % 4;
        g.sideBelow[lane] = l.sideKeepsTies ? std::nextafter(l.capStart, 2.0) : l.capStart;
        g.sideRowScale[lane] = l.sideRowScale;
        g.sideRowBias[lane] = side.rows.bias;
        g.sideRowLast[lane] = side.rows.last;
        g.sine[lane] = l.sine;
        g.cosine[lane] = l.cosine;
        g.sideStride[lane] = double(side.stride);
        g.sideColumn[lane] =
            oneBlock ? std::int64_t(reinterpret_cast<std::intptr_t>(side.pixels)) + l.columnBytes
                     : l.columnBytes;
        g.sideRows[lane] = std::int64_t(reinterpret_cast<std::intptr_t>(side.rowAddresses));
    }
    return groups;
}

// The vector kernel computes rows and byte offsets inside a row in 32 bits, and for faces
// in one block the offsets inside the face.
bool offsetsFitInt32(const FaceImages& faces, bool oneBlock) {
    for (const FaceReader& face : faces) {
        const std::uint64_t bytes = oneBlock ? std::uint64_t(face.rowStride()) * face.height()
                                             : std::uint64_t(face.rowStride());
        if (bytes > std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
            return false;
        }
    }
    return true;
}

#if defined(HALVOREN_X86_KERNELS)
// CellAxis::cell of four values: max(0, min(round(scaled + bias), last)), each operation as
// there and the operands of min and max in std's order.
__attribute__((target("avx2"), always_inline)) inline __m256d cells(__m256d scaled, __m256d bias,
                                                                    __m256d last) {
    const __m256d shifter = _mm256_set1_pd(6755399441055744.0); // as roundToEven
    const __m256d rounded =
        _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(scaled, bias), shifter), shifter);
    return _mm256_max_pd(_mm256_min_pd(last, rounded), _mm256_setzero_pd());
}

// Where the samples in groups [first, first + count) of the longitudes at one latitude lie:
// the entry of the sample's row in its face's table of row addresses, and the byte offset of
// its column in that row. Each lane follows facePixel step by step; the averaging reads the
// row's address, which a gather here would wait for.
// Faces in one block need no lookup: their samples' addresses come whole.
struct SamplePlaces {
    static constexpr std::size_t size = 2 * 128;
    const std::uint8_t* const* rows[size];
    std::int64_t columns[size];
    const std::uint8_t* whole[size];

    template <bool oneBlock>
    const std::uint8_t* at(std::size_t k) const {
        return oneBlock ? whole[k] : *rows[k] + columns[k];
    }
};

template <bool oneBlock>
__attribute__((target("avx2"))) void sampleAddresses(const LongitudeGroup* groups,
                                                     std::size_t count, const LatitudeSample& p,
                                                     SamplePlaces& places) {
    const FaceSampler& cap = *p.cap;
    const __m256d tangent = _mm256_set1_pd(p.tangent), steepness = _mm256_set1_pd(p.steepness);
    const __m256d columnScale = _mm256_set1_pd(p.columnScale);
    const __m256d rowScale = _mm256_set1_pd(p.rowScale);
    const __m256d capColumnBias = _mm256_set1_pd(cap.columns.bias);
    const __m256d capColumnLast = _mm256_set1_pd(cap.columns.last);
    const __m256d capRowBias = _mm256_set1_pd(cap.rows.bias);
    const __m256d capRowLast = _mm256_set1_pd(cap.rows.last);
    const __m256d pixelBytes = _mm256_set1_pd(double(cap.pixelBytes));
    const __m256i capRows =
        _mm256_set1_epi64x(std::int64_t(reinterpret_cast<std::intptr_t>(cap.rowAddresses)));
    const __m256i capPixels =
        _mm256_set1_epi64x(std::int64_t(reinterpret_cast<std::intptr_t>(cap.pixels)));
    const __m256d capStride = _mm256_set1_pd(double(cap.stride));
    for (const LongitudeGroup* g = groups; g != groups + count; ++g) {
        const __m256d onSide = _mm256_cmp_pd(steepness, _mm256_loadu_pd(g->sideBelow), _CMP_LT_OQ);
        const __m256i sideMask = _mm256_castpd_si256(onSide);
        // Away from the corners of the side faces all four samples lie on one face kind:
        // the other kind's arithmetic is left out.
        const int sideLanes = _mm256_movemask_pd(onSide);
        const std::size_t k = 4 * std::size_t(g - groups);
        if constexpr (oneBlock) {
            // Offsets inside a face are whole numbers below 2^31: the conversion is exact.
            __m256d offset = _mm256_setzero_pd();
            if (sideLanes != 0) {
                const __m256d row =
                    cells(_mm256_mul_pd(tangent, _mm256_loadu_pd(g->sideRowScale)),
                          _mm256_loadu_pd(g->sideRowBias), _mm256_loadu_pd(g->sideRowLast));
                offset = _mm256_mul_pd(row, _mm256_loadu_pd(g->sideStride));
            }
            if (sideLanes != 0xF) {
                const __m256d column = cells(_mm256_mul_pd(_mm256_loadu_pd(g->sine), columnScale),
                                             capColumnBias, capColumnLast);
                const __m256d row = cells(_mm256_mul_pd(_mm256_loadu_pd(g->cosine), rowScale),
                                          capRowBias, capRowLast);
                const __m256d capOffset =
                    _mm256_add_pd(_mm256_mul_pd(row, capStride), _mm256_mul_pd(column, pixelBytes));
                offset = _mm256_blendv_pd(capOffset, offset, onSide);
            }
            const __m256i start = _mm256_blendv_epi8(
                capPixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g->sideColumn)),
                sideMask);
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(places.whole + k),
                _mm256_add_epi64(start, _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(offset))));
            continue;
        }
        __m256d row = _mm256_setzero_pd();
        __m256i column = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g->sideColumn));
        if (sideLanes != 0) {
            row = cells(_mm256_mul_pd(tangent, _mm256_loadu_pd(g->sideRowScale)),
                        _mm256_loadu_pd(g->sideRowBias), _mm256_loadu_pd(g->sideRowLast));
        }
        if (sideLanes != 0xF) {
            const __m256d capColumn = cells(_mm256_mul_pd(_mm256_loadu_pd(g->sine), columnScale),
                                            capColumnBias, capColumnLast);
            const __m256d capRow =
                cells(_mm256_mul_pd(_mm256_loadu_pd(g->cosine), rowScale), capRowBias, capRowLast);
            row = _mm256_blendv_pd(capRow, row, onSide);
            // Cells are whole numbers below 2^31: the conversions are exact.
            const __m256i capColumnBytes =
                _mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(_mm256_mul_pd(capColumn, pixelBytes)));
            column = _mm256_blendv_epi8(capColumnBytes, column, sideMask);
        }
        // Each lane's entry in its face's table of rows.
        const __m256i tables = _mm256_blendv_epi8(
            capRows, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g->sideRows)), sideMask);
        const __m256i entries = _mm256_add_epi64(
            tables, _mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm256_cvttpd_epi32(row)), 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(places.rows + k), entries);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(places.columns + k), column);
    }
}

// Picture rows [first, end), columns [block, blockEnd), from the addresses of the samples.
template <bool oneBlock, typename Picture>
__attribute__((target("avx2"))) void
fillRowsAvx2(const std::vector<LongitudeGroup>& groups, const LatitudeSample* latitudes, int first,
             int end, int block, int blockEnd, Picture& picture) {
    constexpr int chunk = 128; // picture pixels: two samples each, so a whole number of groups
    static_assert(2 * chunk <= SamplePlaces::size);
    SamplePlaces lower, upper;
    for (int start = block; start < blockEnd; start += chunk) {
        const int stop = std::min(blockEnd, start + chunk);
        const LongitudeGroup* g = groups.data() + start / 2;
        const std::size_t count = (2 * std::size_t(stop - start) + 3) / 4;
        for (int i = first; i < end; ++i) {
            sampleAddresses<oneBlock>(g, count, latitudes[2 * (i - first)], lower);
            sampleAddresses<oneBlock>(g, count, latitudes[2 * (i - first) + 1], upper);
            auto* out = picture.pixel(start, i);
            for (std::size_t j = 0; j < std::size_t(stop - start); ++j, out += 3) {
                averageFourAt(lower.at<oneBlock>(2 * j), lower.at<oneBlock>(2 * j + 1),
                              upper.at<oneBlock>(2 * j), upper.at<oneBlock>(2 * j + 1), out);
            }
        }
    }
}
#endif

// Whether the picture has pixels to fill.
bool hasPixels(const BGRImage& picture) {
    return picture.pixels != nullptr && picture.width > 0 && picture.height > 0;
}

bool hasPixels(const FloatImage& picture) {
    return !picture.empty();
}

// cubeToSphere into a picture of either format; the faces must be of its format.
template <typename Picture>
bool fillSphere(const FaceImages& faces, Picture& picture, double latitudeMin, double latitudeMax,
                unsigned threads, VectorKernel kernel) {
    using Value = std::remove_reference_t<decltype(*picture.pixel(0, 0))>;
    constexpr PixelFormat format = PixelValues<Value>::format;
    constexpr int pixelBytes = bytesPerPixel(format);
    if (!facesUsable(faces, format) || !hasPixels(picture)) {
        return false;
    }
    const double lower = std::max(latitudeMin, -double(halfPi));
    const double upper = std::min(latitudeMax, double(halfPi));
    if (!(upper > lower)) {
        return false;
    }
    const int w = picture.size().width, h = picture.size().height;
    const double latitudeStep = (upper - lower) / h;
    // Each picture column samples the longitudes at a quarter and three quarters of its width.
    std::array<FaceSampler, 6> readers;
    for (CubeFace face : allCubeFaces) {
        readers[faceIndex(face)] = FaceSampler(faces[faceIndex(face)]);
    }
    const FaceSampler& up = readers[faceIndex(CubeFace::Up)];
    const FaceSampler& down = readers[faceIndex(CubeFace::Down)];
    // Each picture column samples the longitudes at a quarter and three quarters of its width.
    std::vector<LongitudeSample> longitudes(2 * std::size_t(w));
    for (int j = 0; j < w; ++j) {
        for (int k = 0; k < 2; ++k) {
            const double longitude = ((j + 0.25 + 0.5 * k) / w - 0.5) * double(twoPi);
            longitudes[2 * std::size_t(j) + std::size_t(k)] = longitudeSample(longitude, readers);
        }
    }
    const bool oneBlock = std::all_of(readers.begin(), readers.end(),
                                      [](const FaceSampler& face) { return face.oneBlock; });
    const bool vector =
        availableKernel(kernel) == VectorKernel::avx2 && offsetsFitInt32(faces, oneBlock);
    const std::vector<LongitudeGroup> groups =
        vector ? longitudeGroups(longitudes, readers, oneBlock) : std::vector<LongitudeGroup>{};
    runTasks((h + rowsPerTask - 1) / rowsPerTask, threads, [&](int task) {
        const int first = task * rowsPerTask, end = std::min(h, first + rowsPerTask);
        std::array<LatitudeSample, 2 * rowsPerTask> latitudes;
        for (int i = first; i < end; ++i) {
            for (int k = 0; k < 2; ++k) {
                latitudes[std::size_t(2 * (i - first) + k)] =
                    latitudeSample((i + 0.25 + 0.5 * k) * latitudeStep + lower, up, down);
            }
        }
        // Blocks of columns, so that their longitudes and the face pixels they read stay
        // in the cache from one row to the next.
        for (int block = 0; block < w; block += columnsPerBlock) {
            const int blockEnd = std::min(w, block + columnsPerBlock);
#if defined(HALVOREN_X86_KERNELS)
            if (vector) {
                if (oneBlock) {
                    fillRowsAvx2<true>(groups, latitudes.data(), first, end, block, blockEnd,
                                       picture);
                } else {
                    fillRowsAvx2<false>(groups, latitudes.data(), first, end, block, blockEnd,
                                        picture);
                }
                continue;
            }
#endif
            for (int i = first; i < end; ++i) {
                const LatitudeSample& a = latitudes[std::size_t(2 * (i - first))];
                const LatitudeSample& b = latitudes[std::size_t(2 * (i - first) + 1)];
                Value* out = picture.pixel(block, i);
                const LongitudeSample* l = longitudes.data() + 2 * std::ptrdiff_t(block);
                for (int j = block; j < blockEnd; ++j, out += 3, l += 2) {
                    averageFourAt(facePixel<pixelBytes>(l[0], a, readers),
                                  facePixel<pixelBytes>(l[1], a, readers),
                                  facePixel<pixelBytes>(l[0], b, readers),
                                  facePixel<pixelBytes>(l[1], b, readers), out);
                }
            }
        }
    });
    return true;
}

} // namespace

bool cubeToSphere(const FaceImages& faces, BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads, VectorKernel kernel) {
    return fillSphere(faces, picture, latitudeMin, latitudeMax, threads, kernel);
}

bool cubeToSphere(const FaceImages& faces, FloatImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads, VectorKernel kernel) {
    return fillSphere(faces, picture, latitudeMin, latitudeMax, threads, kernel);
}

bool cubeToSphere(const SixImage& document, BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads) {
    return fillSphere(document.faceImages(), picture, latitudeMin, latitudeMax, threads,
                      widestKernel());
}

bool cubeToSphere(const SixImage& document, FloatImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads) {
    return fillSphere(document.faceImages(), picture, latitudeMin, latitudeMax, threads,
                      widestKernel());
}

double sphereLatitudeLimit(IntSize pictureSize) {
    if (pictureSize.width <= 0) {
        return 0.0;
    }
    return double(pictureSize.height) * double(pi) / double(pictureSize.width);
}
