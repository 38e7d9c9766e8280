#include "geometry/flat_picture_to_cube.h"

#include "base/angles.h"
#include "base/fast_math.h"
#include "geometry/linear_average.h"
#include "geometry/parallel_tasks.h"
#include "geometry/round_to_even.h"
#include "geometry/six_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#if defined(HALVOREN_X86_KERNELS)
#include <immintrin.h>
#endif

namespace {

constexpr double exactHalfPi = std::numbers::pi / 2.0;
constexpr double infinity = std::numeric_limits<double>::infinity();
// Rows of a side face, and row pairs of the caps, that one task fills: tasks of about equal
// cost (a cap pixel costs about twice a side pixel), small enough to balance out.
constexpr int sideRowsPerTask = 16;
constexpr int capRowPairsPerTask = 8;

// A flat picture of either format as the conversion reads it: its channel values, rows
// rowValues values apart, the bottom row first.
struct PictureValues {
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t rowValues = 0;
};

PictureValues valuesOf(const BGRImage& picture) {
    return {picture.pixels, picture.width, picture.height, picture.stride};
}

PictureValues valuesOf(const FloatImage& picture) {
    if (picture.empty()) {
        return {};
    }
    return {picture.row(0), picture.width(), picture.height(),
            std::ptrdiff_t(picture.width()) * FloatImage::channels};
}

// A row of the picture: the tangent of the elevation at which it begins and where its pixels
// are. Offsets here count channel values (bytes or floats), so that a pixel is 3 of them in
// both formats.
struct Band {
    double start = 0.0;
    std::ptrdiff_t offset = 0; // values from the first row
};

// The picture with its elevation bands, all in tangent space. A plain value with pointers, so
// that a copy in a local variable stays in registers beside the byte stores of the loops.
struct Source {
    const void* pixels = nullptr; // channel values of the picture's format
    int width = 0;
    int height = 0;
    // bands[r] for the H rows, bands[0].start = −∞, and bands[H].start = +∞ after them.
    const Band* bands = nullptr;
    // Samples below lowest or above highest lie outside the picture.
    double lowest = -infinity;
    double highest = infinity;
    double columnsPerRadian = 0.0; // W / 2π

    // The row whose band holds tangent t.
    int rowOf(double t) const {
        const Band* after = std::upper_bound(bands + 1, bands + height, t,
                                             [](double v, const Band& b) { return v < b.start; });
        return int(after - bands) - 1;
    }
    // Moves row up to the band of t, for tangents that only grow; the first step is taken
    // without a branch, as one step from sample to sample is the usual case.
    void walkUp(int& row, double t) const {
        row += int(bands[row + 1].start <= t);
        while (bands[row + 1].start <= t) {
            ++row;
        }
    }
    // The same for tangents that only shrink.
    void walkDown(int& row, double t) const {
        row -= int(bands[row].start > t);
        while (bands[row].start > t) {
            --row;
        }
    }
    // The value offset of the column whose longitude λ (radians, atan2's range) is given as
    // λ × W / 2π, without wrapping.
    std::int32_t columnAt(double scaledLongitude) const {
        const double c = roundToEven(scaledLongitude + (width * 0.5 - 0.5));
        return std::int32_t(std::max(0.0, std::min(c, double(width - 1)))) * 3;
    }
};

// The tangent of an elevation, which stays finite and keeps its sign at ±π/2.
double elevationTangent(double elevation) {
    return std::tan(std::clamp(elevation, -exactHalfPi, exactHalfPi));
}

bool prepareSource(Source& source, std::vector<Band>& bands, const PictureValues& picture,
                   ElevationMapping mapping, double lower, double upper) {
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
        return false;
    }
    lower = std::max(lower, -double(halfPi));
    upper = std::min(upper, double(halfPi));
    if (!(upper > lower) || lower >= exactHalfPi || upper <= -exactHalfPi) {
        return false; // also a limit that is not a number, or a range beyond a pole
    }
    source.pixels = picture.pixels;
    source.width = picture.width;
    source.height = picture.height;
    source.columnsPerRadian = picture.width / double(twoPi);
    const int h = picture.height;
    bands.assign(std::size_t(h) + 1, Band{});
    for (int r = 0; r <= h; ++r) {
        bands[std::size_t(r)].offset = std::ptrdiff_t(r) * picture.rowValues;
    }
    bands[0].start = -infinity;
    bands[std::size_t(h)].start = infinity;
    source.bands = bands.data();
    if (mapping == ElevationMapping::Latitude) {
        const double band = (upper - lower) / h;
        for (int r = 1; r < h; ++r) {
            bands[std::size_t(r)].start = elevationTangent(lower + r * band);
        }
        source.lowest = lower <= -exactHalfPi ? -infinity : std::tan(lower);
        source.highest = upper >= exactHalfPi ? infinity : std::tan(upper);
    } else {
        const double t0 = elevationTangent(lower), t1 = elevationTangent(upper);
        if (!(t1 > t0)) {
            return false;
        }
        const double band = (t1 - t0) / h;
        for (int r = 1; r < h; ++r) {
            bands[std::size_t(r)].start = t0 + r * band;
        }
        source.lowest = t0;
        source.highest = t1;
    }
    return true;
}

// ---- Side faces -------------------------------------------------------------------------
//
// A side face column at face coordinate u looks along one longitude; down the column the
// tangent of the elevation is −1/k + d × (row position), k = √(1 + u²), d = 2 / (G k). The
// four side faces differ only in the longitudes they start at, so side faces of one size
// share their rows and are filled together.

constexpr int sideFaceCount = 4;

struct SubColumn {
    double base = 0.0; // −1/k + d/4: the tangent at the first sample of row 0
    double step = 0.0; // d: the tangent step from one face row to the next
    // Value offsets of the source column on each face of the set.
    std::ptrdiff_t columnValues[sideFaceCount] = {0, 0, 0, 0};
};

struct SideColumn {
    SubColumn left, right; // at a quarter and three quarters of the face column
};

// Side faces of one size, filled with one set of rows.
struct SideFaces {
    std::array<const FaceWriter*, sideFaceCount> faces{};
    int count = 0;
    IntSize size;
    std::vector<SideColumn> columns;
};

// The left edge of each side face as a source column.
std::int64_t sideOffset(CubeFace face, int width) {
    const std::int64_t w = width;
    switch (face) {
    case CubeFace::Front:
        return 3 * w / 8;
    case CubeFace::Back:
        return 7 * w / 8;
    case CubeFace::Left:
        return w / 8;
    default:
        return 5 * w / 8;
    }
}

void addSideColumns(SideFaces& set, const std::array<CubeFace, sideFaceCount>& faceOf, int width) {
    const int f = set.size.width, g = set.size.height;
    auto subColumn = [&](double u) {
        SubColumn sub;
        const double k = std::sqrt(1.0 + u * u);
        const double d = 2.0 / (g * k);
        sub.base = -1.0 / k + d * 0.25;
        sub.step = d;
        const double c = roundToEven(width * (fastAtan(u) / double(twoPi) + 0.125) - 0.5);
        for (int n = 0; n < set.count; ++n) {
            // The remainder lets Back wrap from the right edge of the picture to the left.
            const std::int64_t column =
                (sideOffset(faceOf[std::size_t(n)], width) + std::int64_t(std::max(c, 0.0))) %
                width;
            sub.columnValues[n] = std::ptrdiff_t(column) * 3;
        }
        return sub;
    };
    set.columns.resize(std::size_t(f));
    for (int i = 0; i < f; ++i) {
        set.columns[std::size_t(i)] = {subColumn((i + 0.25) * 2.0 / f - 1.0),
                                       subColumn((i + 0.75) * 2.0 / f - 1.0)};
    }
}

// The face count is a template argument, so that the loop over the faces unrolls and their
// rows and columns stay in registers. Value is the channel type of the faces and the picture.
template <int count, typename Value>
void fillSideRowsOf(const SideFaces& set, const Source& source, int firstRow, int endRow) {
    const std::vector<SideColumn>& columns = set.columns;
    // Each column walks its own source rows upward; both samples of a sub-column in a face
    // row come after those of the row below, so one position per sub-column suffices.
    std::vector<int> rows(2 * columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const SideColumn& c = columns[i];
        rows[2 * i] = source.rowOf(c.left.base + c.left.step * firstRow);
        rows[2 * i + 1] = source.rowOf(c.right.base + c.right.step * firstRow);
    }
    // Locals, which the byte stores below cannot alias.
    const Source local = source;
    const Value* const pixels = static_cast<const Value*>(local.pixels);
    const double lowest = local.lowest, highest = local.highest;
    for (int j = firstRow; j < endRow; ++j) {
        Value* out[sideFaceCount] = {};
        for (int n = 0; n < count; ++n) {
            out[n] = reinterpret_cast<Value*>(set.faces[std::size_t(n)]->row(j));
        }
        const SideColumn* column = columns.data();
        int* row = rows.data();
        for (std::size_t i = 0; i < columns.size(); ++i, ++column, row += 2) {
            const SubColumn& l = column->left;
            const SubColumn& r = column->right;
            const double l1 = l.base + l.step * j, l2 = l1 + l.step * 0.5;
            const double r1 = r.base + r.step * j, r2 = r1 + r.step * 0.5;
            // Below the picture the pixel keeps its value; above it the rest of the column
            // does (the tangents only grow up a column).
            if ((l1 < lowest) | (r1 < lowest) | (l2 > highest) | (r2 > highest)) {
                continue;
            }
            int lr = row[0], rr = row[1];
            local.walkUp(lr, l1);
            const Value* a = pixels + local.bands[lr].offset;
            local.walkUp(lr, l2);
            const Value* b = pixels + local.bands[lr].offset;
            local.walkUp(rr, r1);
            const Value* c = pixels + local.bands[rr].offset;
            local.walkUp(rr, r2);
            const Value* d = pixels + local.bands[rr].offset;
            row[0] = lr;
            row[1] = rr;
            for (int n = 0; n < count; ++n) {
                averageFourLinear(a + l.columnValues[n], b + l.columnValues[n],
                                  c + r.columnValues[n], d + r.columnValues[n], out[n] + 3 * i);
            }
        }
    }
}

template <typename Value>
void fillSideRows(const SideFaces& set, const Source& source, int firstRow, int endRow) {
    switch (set.count) {
    case 1:
        return fillSideRowsOf<1, Value>(set, source, firstRow, endRow);
    case 2:
        return fillSideRowsOf<2, Value>(set, source, firstRow, endRow);
    case 3:
        return fillSideRowsOf<3, Value>(set, source, firstRow, endRow);
    default:
        return fillSideRowsOf<4, Value>(set, source, firstRow, endRow);
    }
}

// ---- Caps -------------------------------------------------------------------------------
//
// A sample at face coordinates (X, Y) on Up or Down lies at distance r = √(X² + Y²) from the
// face centre; the tangent of its elevation is 1/r on Up and −1/r on Down, its longitude
// atan2(X, −Y) on Up and atan2(X, Y) on Down. The sample grid is symmetric about both face
// axes and the same on both caps, so the longitude and distance of one (|X|, |Y|) serve
// eight samples: those of rows j and G − 1 − j, on the left and the right half, of Up and of
// Down. The caps are filled in tiles of |X| and rows, so that the picture pixels read for a
// tile stay in the cache from one row to the next.

// Sub-sample q of n along a face axis (two to a pixel, a quarter and three quarters into
// it) lies at (2q + 1 − 2n) / 2n; its distance from the centre is (2p + 1) / 2n with
// p = mirroredIndex(q, n).
int mirroredIndex(int q, int n) {
    return q >= n ? q - n : n - 1 - q;
}

// |X| indices in a tile.
constexpr int capTileWidth = 128;

// A row offset that makes every sum with a column offset negative: the mark of a sample
// beyond the picture's limit.
constexpr std::ptrdiff_t outsideRow = std::numeric_limits<std::ptrdiff_t>::min() / 2;

// What the samples at one |X| and |Y| read, for each combination of signs, on both caps.
struct CapSample {
    // Source row, or outsideRow beyond the picture's limit: [Up, Down].
    std::ptrdiff_t rowOffset[2] = {0, 0};
    // Source column: [X < 0][the sample lies on the side of the cap away from Front].
    std::int32_t column[2][2] = {{0, 0}, {0, 0}};
};

// The caps to fill with one sample grid; either may be absent.
struct Caps {
    const FaceWriter* up = nullptr;
    const FaceWriter* down = nullptr;
    IntSize size;
};

// The samples of |Y| index yIndex for |X| indices [p0, p1), stored from p0 on.
void capSamples(std::vector<CapSample>& samples, int yIndex, int p0, int p1, const Caps& caps,
                const Source& source) {
    const double y = double(2 * yIndex + 1) / double(2 * caps.size.height);
    const double f2 = 2.0 * caps.size.width;
    samples.resize(std::size_t(p1 - p0));
    const double halfTurn = std::numbers::pi * source.columnsPerRadian;
    int upRow = 0, downRow = 0;
    for (int p = p0; p < p1; ++p) {
        const double x = double(2 * p + 1) / f2;
        // Along a row of the grid |X| grows, so 1/r only shrinks and −1/r only grows.
        const double t = 1.0 / std::sqrt(x * x + y * y);
        if (p == p0) {
            upRow = source.rowOf(t);
            downRow = source.rowOf(-t);
        } else {
            source.walkDown(upRow, t);
            source.walkUp(downRow, -t);
        }
        // The longitude toward Front, atan2(x, y) for x, y > 0, and away from it, π less;
        // scaled to columns.
        const double toward = std::atan(x / y) * source.columnsPerRadian;
        const double away = halfTurn - toward;
        CapSample& s = samples[std::size_t(p - p0)];
        s.rowOffset[0] = t > source.highest ? outsideRow : source.bands[upRow].offset;
        s.rowOffset[1] = -t < source.lowest ? outsideRow : source.bands[downRow].offset;
        s.column[0][0] = source.columnAt(toward);
        s.column[0][1] = source.columnAt(away);
        s.column[1][0] = source.columnAt(-toward);
        s.column[1][1] = source.columnAt(-away);
    }
}

// What computes the samples of a run of |X| indices: one of the two below.
using CapSampler = void (*)(std::vector<CapSample>& samples, int yIndex, int p0, int p1,
                            const Caps& caps, const Source& source);

#if defined(HALVOREN_X86_KERNELS)
// capSamples with four |X| at once for the distances and ratios, and the four columns of a
// sample in one vector; every operation as there, so that the bytes are the same.
__attribute__((target("avx2"))) void capSamplesAvx2(std::vector<CapSample>& samples, int yIndex,
                                                    int p0, int p1, const Caps& caps,
                                                    const Source& source) {
    const double y = double(2 * yIndex + 1) / double(2 * caps.size.height);
    const __m256d f2 = _mm256_set1_pd(2.0 * caps.size.width), yy = _mm256_set1_pd(y);
    samples.resize(std::size_t(p1 - p0));
    const double halfTurn = std::numbers::pi * source.columnsPerRadian;
    // toward, away = halfTurn − toward, −toward and −away as base + sign × toward, each
    // rounded as the difference it stands for.
    const __m256d base = _mm256_setr_pd(0.0, halfTurn, 0.0, -halfTurn);
    const __m256d sign = _mm256_setr_pd(1.0, -1.0, -1.0, 1.0);
    const __m256d bias = _mm256_set1_pd(source.width * 0.5 - 0.5);
    const __m256d last = _mm256_set1_pd(double(source.width - 1));
    const __m256d shifter = _mm256_set1_pd(6755399441055744.0); // as roundToEven
    int upRow = 0, downRow = 0;
    alignas(32) double tangents[4], ratios[4];
    for (int p = p0; p < p1; p += 4) {
        const __m256d x =
            _mm256_div_pd(_mm256_setr_pd(2 * p + 1, 2 * p + 3, 2 * p + 5, 2 * p + 7), f2);
        _mm256_store_pd(tangents, _mm256_div_pd(_mm256_set1_pd(1.0),
                                                _mm256_sqrt_pd(_mm256_add_pd(
                                                    _mm256_mul_pd(x, x), _mm256_mul_pd(yy, yy)))));
        _mm256_store_pd(ratios, _mm256_div_pd(x, yy));
        for (int k = 0; k < std::min(4, p1 - p); ++k) {
            const double t = tangents[k];
            if (p + k == p0) {
                upRow = source.rowOf(t);
                downRow = source.rowOf(-t);
            } else {
                source.walkDown(upRow, t);
                source.walkUp(downRow, -t);
            }
            const double toward = std::atan(ratios[k]) * source.columnsPerRadian;
            CapSample& s = samples[std::size_t(p + k - p0)];
            s.rowOffset[0] = t > source.highest ? outsideRow : source.bands[upRow].offset;
            s.rowOffset[1] = -t < source.lowest ? outsideRow : source.bands[downRow].offset;
            // Source::columnAt of the four longitudes, min and max with std's operand order.
            const __m256d longitudes =
                _mm256_add_pd(base, _mm256_mul_pd(sign, _mm256_set1_pd(toward)));
            const __m256d rounded =
                _mm256_sub_pd(_mm256_add_pd(_mm256_add_pd(longitudes, bias), shifter), shifter);
            const __m128i columns = _mm256_cvttpd_epi32(
                _mm256_max_pd(_mm256_min_pd(last, rounded), _mm256_setzero_pd()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&s.column[0][0]),
                             _mm_add_epi32(columns, _mm_add_epi32(columns, columns)));
        }
    }
}
#endif

// One sub-row of a cap as the fill reads it: where its sub-column q lies in the picture, from
// the samples of its |Y|; negative beyond the picture's limit.
struct CapSubRow {
    const CapSample* samples = nullptr; // from |X| index first on
    int centre = 0;                     // the face width: sub-columns below it lie at X < 0
    int first = 0;
    int cap = 0;
    int side = 0; // 1 on the half of the cap away from Front

    std::ptrdiff_t offset(int q) const {
        // Left of the centre the |X| index falls as q grows, right of it it rises.
        if (q < centre) {
            const CapSample& s = samples[centre - 1 - q - first];
            return s.rowOffset[cap] + s.column[1][side];
        }
        const CapSample& s = samples[q - centre - first];
        return s.rowOffset[cap] + s.column[0][side];
    }
};

// Fills count pixels of a cap row whose sub-columns all lie on one side of the centre, from
// the samples of the first sub-column of its lower and upper sub-row: step is −1 left of the
// centre, where the |X| index falls as q grows, and 1 right of it. Out of line: inlined into
// the tile loop, its counters end up on the stack.
template <int step, typename Value>
[[gnu::noinline]] void fillCapPixelsOf(Value* out, int count, const CapSample* low,
                                       const CapSample* high, int cap, int lowSide, int highSide,
                                       const Value* pixels) {
    constexpr int half = step < 0 ? 1 : 0; // column[X < 0]
    for (int k = 0; k < count; ++k, out += 3, low += 2 * step, high += 2 * step) {
        const std::ptrdiff_t a = low[0].rowOffset[cap] + low[0].column[half][lowSide];
        const std::ptrdiff_t b = high[0].rowOffset[cap] + high[0].column[half][highSide];
        const std::ptrdiff_t c = low[step].rowOffset[cap] + low[step].column[half][lowSide];
        const std::ptrdiff_t d = high[step].rowOffset[cap] + high[step].column[half][highSide];
        if ((a | b | c | d) < 0) {
            continue; // a sample beyond the picture: the pixel keeps its value
        }
        averageFourLinear(pixels + a, pixels + b, pixels + c, pixels + d, out);
    }
}

// Fills the pixels of a cap row from its sub-columns [q0, q1) (q0 even), of its lower and
// upper sub-row.
template <typename Value>
void fillCapPixels(Value* out, int q0, int q1, const CapSubRow& lower, const CapSubRow& upper,
                   const Value* pixels) {
    const int f = lower.centre, cap = lower.cap;
    // Pixels wholly left of the centre, then one that straddles it (odd widths), then those
    // wholly right of it.
    const int leftEnd = std::max(q0, std::min(q1, f - f % 2));
    if (leftEnd > q0) {
        const int first = f - 1 - q0 - lower.first;
        fillCapPixelsOf<-1, Value>(out, (leftEnd - q0) / 2, lower.samples + first,
                                   upper.samples + first, cap, lower.side, upper.side, pixels);
        out += 3 * ((leftEnd - q0) / 2);
    }
    int rightStart = leftEnd;
    if (f % 2 != 0 && leftEnd == f - 1 && q1 > f) {
        const std::ptrdiff_t a = lower.offset(f - 1), b = upper.offset(f - 1);
        const std::ptrdiff_t c = lower.offset(f), d = upper.offset(f);
        if ((a | b | c | d) >= 0) {
            averageFourLinear(pixels + a, pixels + b, pixels + c, pixels + d, out);
        }
        out += 3;
        rightStart = f + 1;
    }
    if (q1 > rightStart) {
        const int first = rightStart - f - lower.first;
        fillCapPixelsOf<1, Value>(out, (q1 - rightStart) / 2, lower.samples + first,
                                  upper.samples + first, cap, lower.side, upper.side, pixels);
    }
}

// Fills rows j and G − 1 − j of the caps for j in [firstPair, endPair).
template <typename Value>
void fillCapRowPairs(const Caps& caps, const Source& source, int firstPair, int endPair,
                     CapSampler sampler) {
    const int f = caps.size.width, g = caps.size.height;
    std::vector<CapSample> a, b;
    // Tiles start at even |X| indices, so that both sub-columns of a pixel fall into one tile;
    // with an odd width the middle pixel takes both from index 0, and the caps are one tile.
    const int tileWidth = f % 2 == 0 ? capTileWidth : f;
    for (int p0 = 0; p0 < f; p0 += tileWidth) {
        const int p1 = std::min(f, p0 + tileWidth);
        for (int j = firstPair; j < endPair; ++j) {
            // The sub-rows of row j are 2j and 2j + 1; those of the mirrored row
            // 2G − 2 − 2j and 2G − 1 − 2j, with the |Y| of 2j + 1 and 2j.
            for (auto [samples, subRow] : {std::pair{&a, 2 * j}, std::pair{&b, 2 * j + 1}}) {
                sampler(*samples, mirroredIndex(subRow, g), p0, p1, caps, source);
            }
            const int mirrored = g - 1 - j;
            for (int cap = 0; cap < 2; ++cap) {
                const FaceWriter* face = cap == 0 ? caps.up : caps.down;
                if (face == nullptr) {
                    continue;
                }
                // Sub-columns [q0, q1) of a row whose sub-rows have the samples low and high.
                auto fill = [&](int row, const std::vector<CapSample>& low,
                                const std::vector<CapSample>& high, int q0, int q1) {
                    // Front lies toward −Y on Up and toward +Y on Down: the other half is away.
                    auto away = [&](int subRow) { return (subRow < g) == (cap == 1); };
                    const CapSubRow lower{low.data(), f, p0, cap, away(2 * row) ? 1 : 0};
                    const CapSubRow upper{high.data(), f, p0, cap, away(2 * row + 1) ? 1 : 0};
                    fillCapPixels(reinterpret_cast<Value*>(face->pixel(q0 / 2, row)), q0, q1, lower,
                                  upper, static_cast<const Value*>(source.pixels));
                };
                for (int row : {j, mirrored}) {
                    const std::vector<CapSample>& low = row == j ? a : b;
                    const std::vector<CapSample>& high = row == j ? b : a;
                    if (f % 2 == 0) {
                        // The tile's sub-columns left and right of the centre.
                        fill(row, low, high, f - p1, f - p0);
                        fill(row, low, high, f + p0, f + p1);
                    } else {
                        fill(row, low, high, 0, 2 * f);
                    }
                    if (mirrored == j) {
                        break;
                    }
                }
            }
        }
    }
}

// flatPictureToCube for the faces and picture of one format, whose channels are Value.
template <typename Value>
bool fillCube(const FaceTargets& faces, const PictureValues& picture, ElevationMapping mapping,
              double lower, double upper, unsigned threads, VectorKernel kernel) {
    CapSampler sampler = capSamples;
#if defined(HALVOREN_X86_KERNELS)
    if (availableKernel(kernel) == VectorKernel::avx2) {
        sampler = capSamplesAvx2;
    }
#endif
    for (const FaceWriter& face : faces) {
        if (face.empty() || face.format() != PixelValues<Value>::format) {
            return false;
        }
    }
    Source source;
    std::vector<Band> bands;
    if (!prepareSource(source, bands, picture, mapping, lower, upper)) {
        return false;
    }

    // Tasks: bands of rows of the side faces, which share their rows when they have one
    // size, and of row pairs of the caps, which share their samples likewise.
    std::vector<SideFaces> sideSets;
    std::vector<std::array<CubeFace, sideFaceCount>> sideSetFaces;
    for (CubeFace face : {CubeFace::Front, CubeFace::Back, CubeFace::Left, CubeFace::Right}) {
        const FaceWriter* image = &faces[faceIndex(face)];
        if (image->width() <= 0 || image->height() <= 0) {
            continue;
        }
        std::size_t set = 0;
        while (set < sideSets.size() && sideSets[set].size != image->size()) {
            ++set;
        }
        if (set == sideSets.size()) {
            sideSets.push_back({{}, 0, image->size(), {}});
            sideSetFaces.push_back({});
        }
        sideSetFaces[set][std::size_t(sideSets[set].count)] = face;
        sideSets[set].faces[std::size_t(sideSets[set].count++)] = image;
    }
    for (std::size_t set = 0; set < sideSets.size(); ++set) {
        addSideColumns(sideSets[set], sideSetFaces[set], source.width);
    }
    std::vector<Caps> capSets;
    const FaceWriter* up = &faces[faceIndex(CubeFace::Up)];
    const FaceWriter* down = &faces[faceIndex(CubeFace::Down)];
    if (up->size() == down->size()) {
        capSets.push_back({up, down, up->size()});
    } else {
        capSets.push_back({up, nullptr, up->size()});
        capSets.push_back({nullptr, down, down->size()});
    }
    struct Task {
        bool cap;
        std::size_t set;
        int first;
        int end;
    };
    std::vector<Task> tasks;
    auto addTasks = [&](bool cap, std::size_t set, int rows, int rowsEach) {
        for (int first = 0; first < rows; first += rowsEach) {
            tasks.push_back({cap, set, first, std::min(first + rowsEach, rows)});
        }
    };
    // The caps first: their tasks cost more, and the side faces' fill the gaps at the end.
    for (std::size_t set = 0; set < capSets.size(); ++set) {
        if (capSets[set].size.width > 0 && capSets[set].size.height > 0) {
            addTasks(true, set, (capSets[set].size.height + 1) / 2, capRowPairsPerTask);
        }
    }
    for (std::size_t set = 0; set < sideSets.size(); ++set) {
        addTasks(false, set, sideSets[set].size.height, sideRowsPerTask);
    }
    runTasks(int(tasks.size()), threads, [&](int index) {
        const Task& task = tasks[std::size_t(index)];
        if (task.cap) {
            fillCapRowPairs<Value>(capSets[task.set], source, task.first, task.end, sampler);
        } else {
            fillSideRows<Value>(sideSets[task.set], source, task.first, task.end);
        }
    });
    return true;
}

template <typename Picture>
bool fillDocument(SixImage& document, const Picture& picture, ElevationMapping mapping,
                  double lower, double upper, unsigned threads) {
    if (!flatPictureToCube(document.faceTargets(), picture, mapping, lower, upper, threads)) {
        return false;
    }
    document.setModified(true);
    return true;
}

} // namespace

bool flatPictureToCube(const FaceTargets& faces, const BGRImage& picture, ElevationMapping mapping,
                       double lower, double upper, unsigned threads, VectorKernel kernel) {
    return fillCube<std::uint8_t>(faces, valuesOf(picture), mapping, lower, upper, threads, kernel);
}

bool flatPictureToCube(const FaceTargets& faces, const FloatImage& picture,
                       ElevationMapping mapping, double lower, double upper, unsigned threads,
                       VectorKernel kernel) {
    return fillCube<float>(faces, valuesOf(picture), mapping, lower, upper, threads, kernel);
}

bool flatPictureToCube(SixImage& document, const BGRImage& picture, ElevationMapping mapping,
                       double lower, double upper, unsigned threads) {
    return fillDocument(document, picture, mapping, lower, upper, threads);
}

bool flatPictureToCube(SixImage& document, const FloatImage& picture, ElevationMapping mapping,
                       double lower, double upper, unsigned threads) {
    return fillDocument(document, picture, mapping, lower, upper, threads);
}
