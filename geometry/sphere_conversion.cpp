#include "geometry/sphere_conversion.h"

#include "base/angles.h"
#include "geometry/linear_average.h"
#include "geometry/round_to_even.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// cubeToSphere samples the direction (sin λ cos φ, sin φ, −cos φ cos λ) for each of four
// (λ, φ) per picture pixel. The face pixel in a direction is that of lookupFacePixel; here
// its rule is taken apart into what depends on the longitude alone (which side face, the
// column on it, the steepness at which the caps begin) and what depends on the latitude
// alone (tan φ and cot φ), so that a sample costs a comparison and one or two products
// instead of a lookup. Both give the same pixels, but for rounding at pixel borders.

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

// One face as the sampler reads it.
struct FaceReader {
    const std::uint8_t* pixels = nullptr;
    std::ptrdiff_t stride = 0;
    CellAxis columns, rows;
    double halfWidth = 0.0, halfHeight = 0.0;

    explicit FaceReader(const BGRImage* face = nullptr) {
        if (face != nullptr) {
            pixels = face->pixels;
            stride = face->stride;
            columns = CellAxis(face->width);
            rows = CellAxis(face->height);
            halfWidth = face->width / 2.0;
            halfHeight = face->height / 2.0;
        }
    }
    const std::uint8_t* at(std::ptrdiff_t column, std::ptrdiff_t row) const {
        return pixels + row * stride + column * 3;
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

LongitudeSample longitudeSample(double longitude, const std::array<FaceReader, 6>& readers) {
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
    const FaceReader& side = readers[faceIndex(face)];
    l.side = std::int32_t(faceIndex(face));
    l.columnBytes = std::int32_t(side.columns.cell(s * side.halfWidth) * 3);
    l.sideRowScale = side.halfHeight / l.capStart;
    return l;
}

// What a sample at one latitude φ needs to know.
struct LatitudeSample {
    double tangent = 0.0;   // tan φ
    double steepness = 0.0; // |tan φ|
    // The cap the latitude reaches (Up north of the equator) and its coordinate factors:
    // column sin λ × columnScale, row cos λ × rowScale (|cot φ| and half the side folded in).
    const FaceReader* cap = nullptr;
    double columnScale = 0.0;
    double rowScale = 0.0;
};

LatitudeSample latitudeSample(double latitude, const FaceReader& up, const FaceReader& down) {
    const double s = std::sin(latitude), c = std::cos(latitude);
    const double cotangent = c / std::fabs(s);
    LatitudeSample p{s / c, std::fabs(s / c), s >= 0.0 ? &up : &down, 0.0, 0.0};
    // Up: (x, z) / |y| = (sin λ, −cos λ) |cot φ|; Down: (x, −z) / |y| = (sin λ, cos λ) |cot φ|.
    p.columnScale = cotangent * p.cap->halfWidth;
    p.rowScale = (s >= 0.0 ? -cotangent : cotangent) * p.cap->halfHeight;
    return p;
}

[[gnu::always_inline]] inline const std::uint8_t*
facePixel(const LongitudeSample& l, const LatitudeSample& p,
          const std::array<FaceReader, 6>& readers) {
    if (p.steepness < l.capStart || (l.sideKeepsTies && p.steepness == l.capStart)) {
        const FaceReader& side = readers[std::size_t(l.side)];
        return side.pixels + side.rows.cell(p.tangent * l.sideRowScale) * side.stride +
               l.columnBytes;
    }
    const FaceReader& cap = *p.cap;
    return cap.at(cap.columns.cell(l.sine * p.columnScale), cap.rows.cell(l.cosine * p.rowScale));
}

} // namespace

bool cubeToSphere(const FaceImages& faces, BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads) {
    if (!facesUsable(faces) || picture.pixels == nullptr || picture.width <= 0 ||
        picture.height <= 0) {
        return false;
    }
    const double lower = std::max(latitudeMin, -double(halfPi));
    const double upper = std::min(latitudeMax, double(halfPi));
    if (!(upper > lower)) {
        return false;
    }
    const int w = picture.width, h = picture.height;
    const double latitudeStep = (upper - lower) / h;
    // Each picture column samples the longitudes at a quarter and three quarters of its width.
    std::array<FaceReader, 6> readers;
    for (CubeFace face : allCubeFaces) {
        readers[faceIndex(face)] = FaceReader(faces[faceIndex(face)]);
    }
    const FaceReader& up = readers[faceIndex(CubeFace::Up)];
    const FaceReader& down = readers[faceIndex(CubeFace::Down)];
    // Each picture column samples the longitudes at a quarter and three quarters of its width.
    std::vector<LongitudeSample> longitudes(2 * std::size_t(w));
    for (int j = 0; j < w; ++j) {
        for (int k = 0; k < 2; ++k) {
            const double longitude = ((j + 0.25 + 0.5 * k) / w - 0.5) * double(twoPi);
            longitudes[2 * std::size_t(j) + std::size_t(k)] = longitudeSample(longitude, readers);
        }
    }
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
            for (int i = first; i < end; ++i) {
                const LatitudeSample& a = latitudes[std::size_t(2 * (i - first))];
                const LatitudeSample& b = latitudes[std::size_t(2 * (i - first) + 1)];
                std::uint8_t* out = picture.pixel(block, i);
                const LongitudeSample* l = longitudes.data() + 2 * std::ptrdiff_t(block);
                for (int j = block; j < blockEnd; ++j, out += 3, l += 2) {
                    averageFourLinear(facePixel(l[0], a, readers), facePixel(l[1], a, readers),
                                      facePixel(l[0], b, readers), facePixel(l[1], b, readers),
                                      out);
                }
            }
        }
    });
    return true;
}

bool sphereToCube(const FaceTargets& faces, const BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads) {
    return flatPictureToCube(faces, picture, ElevationMapping::Latitude, latitudeMin, latitudeMax,
                             threads);
}

bool sphereToCube(SixImage& document, const BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads) {
    return flatPictureToCube(document, picture, ElevationMapping::Latitude, latitudeMin,
                             latitudeMax, threads);
}

bool cubeToSphere(const SixImage& document, BGRImage& picture, double latitudeMin,
                  double latitudeMax, unsigned threads) {
    return cubeToSphere(document.faceImages(), picture, latitudeMin, latitudeMax, threads);
}

double sphereLatitudeLimit(IntSize pictureSize) {
    if (pictureSize.width <= 0) {
        return 0.0;
    }
    return double(pictureSize.height) * double(pi) / double(pictureSize.width);
}
