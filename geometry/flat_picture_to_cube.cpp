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
#include <vector>

namespace {

constexpr double exactHalfPi = std::numbers::pi / 2.0;
constexpr double infinity = std::numeric_limits<double>::infinity();
// Rows of a face that one task fills.
constexpr int rowsPerTask = 32;

// The picture with its elevation bands, all in tangent space. A plain value with pointers, so
// that a copy in a local variable stays in registers beside the byte stores of the loops.
struct Source {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    // edges[r] is the tangent at which row r begins: edges[0] = −∞, edges[H] = +∞.
    const double* edges = nullptr;
    // Samples below lowest or above highest lie outside the picture.
    double lowest = -infinity;
    double highest = infinity;
    double columnsPerRadian = 0.0; // W / 2π

    const std::uint8_t* sample(int column, int row) const {
        return pixels + std::ptrdiff_t(row) * stride + std::ptrdiff_t(column) * 3;
    }
    // The row whose band holds tangent t.
    int rowOf(double t) const {
        return int(std::upper_bound(edges + 1, edges + height, t) - edges) - 1;
    }
    // Moves row up to the band of t, for tangents that only grow; the first step is taken
    // without a branch, as one step from sample to sample is the usual case.
    void walkUp(int& row, double t) const {
        row += int(edges[row + 1] <= t);
        while (edges[row + 1] <= t) {
            ++row;
        }
    }
    // The same for tangents that only shrink.
    void walkDown(int& row, double t) const {
        row -= int(edges[row] > t);
        while (edges[row] > t) {
            --row;
        }
    }
    // The column of longitude λ (radians, atan2's range), without wrapping.
    int columnOf(double longitude) const {
        const double c = roundToEven(longitude * columnsPerRadian + (width * 0.5 - 0.5));
        return int(std::clamp(c, 0.0, double(width - 1)));
    }
};

// The tangent of an elevation, which stays finite and keeps its sign at ±π/2.
double elevationTangent(double elevation) {
    return std::tan(std::clamp(elevation, -exactHalfPi, exactHalfPi));
}

bool prepareSource(Source& source, std::vector<double>& edges, const BGRImage& picture,
                   ElevationMapping mapping, double lower, double upper) {
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
        return false;
    }
    lower = std::max(lower, -double(halfPi));
    upper = std::min(upper, double(halfPi));
    if (!(upper > lower)) {
        return false; // also a limit that is not a number
    }
    source.pixels = picture.pixels;
    source.width = picture.width;
    source.height = picture.height;
    source.stride = picture.stride;
    source.columnsPerRadian = picture.width / double(twoPi);
    const int h = picture.height;
    edges.assign(std::size_t(h) + 1, 0.0);
    edges[0] = -infinity;
    edges[std::size_t(h)] = infinity;
    source.edges = edges.data();
    if (mapping == ElevationMapping::Latitude) {
        const double band = (upper - lower) / h;
        for (int r = 1; r < h; ++r) {
            edges[std::size_t(r)] = elevationTangent(lower + r * band);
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
            edges[std::size_t(r)] = t0 + r * band;
        }
        source.lowest = t0;
        source.highest = t1;
    }
    return true;
}

// ---- Side faces -------------------------------------------------------------------------
//
// A side face column at face coordinate u looks along one longitude; down the column the
// tangent of the elevation is −1/k + d × (row position), k = √(1 + u²), d = 2 / (G k).

struct SubColumn {
    int column = 0;    // source column
    double base = 0.0; // −1/k + d/4: the tangent at the first sample of row 0
    double step = 0.0; // d: the tangent step from one face row to the next
};

struct SideColumn {
    SubColumn left, right; // at a quarter and three quarters of the face column
};

// The left edge of each side face as a source column.
int sideOffset(CubeFace face, int width) {
    const std::int64_t w = width;
    switch (face) {
    case CubeFace::Front:
        return int(3 * w / 8);
    case CubeFace::Back:
        return int(7 * w / 8);
    case CubeFace::Left:
        return int(w / 8);
    default:
        return int(5 * w / 8);
    }
}

std::vector<SideColumn> sideColumns(CubeFace face, IntSize faceSize, int width) {
    const int offset = sideOffset(face, width);
    auto subColumn = [&](double u) {
        const double k = std::sqrt(1.0 + u * u);
        const double d = 2.0 / (faceSize.height * k);
        const double c = roundToEven(width * (fastAtan(u) / double(twoPi) + 0.125) - 0.5);
        // The remainder lets Back wrap from the right edge of the picture to the left.
        const int column = int((offset + std::int64_t(std::max(c, 0.0))) % width);
        return SubColumn{column, -1.0 / k + d * 0.25, d};
    };
    std::vector<SideColumn> columns(std::size_t(faceSize.width));
    const double f = faceSize.width;
    for (int i = 0; i < faceSize.width; ++i) {
        columns[std::size_t(i)] = {subColumn((i + 0.25) * 2.0 / f - 1.0),
                                   subColumn((i + 0.75) * 2.0 / f - 1.0)};
    }
    return columns;
}

void fillSideRows(BGRImage& face, const std::vector<SideColumn>& columns, const Source& source,
                  int firstRow, int endRow) {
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
    const double lowest = local.lowest, highest = local.highest;
    for (int j = firstRow; j < endRow; ++j) {
        std::uint8_t* out = face.row(j);
        const SideColumn* column = columns.data();
        int* row = rows.data();
        for (std::size_t i = 0; i < columns.size(); ++i, out += 3, ++column, row += 2) {
            const SubColumn l = column->left, r = column->right;
            const double l1 = l.base + l.step * j, l2 = l1 + l.step * 0.5;
            const double r1 = r.base + r.step * j, r2 = r1 + r.step * 0.5;
            // Below the picture the pixel keeps its value; above it the rest of the column
            // does (the tangents only grow up a column).
            if (l1 < lowest || r1 < lowest || l2 > highest || r2 > highest) {
                continue;
            }
            int lr = row[0], rr = row[1];
            local.walkUp(lr, l1);
            const std::uint8_t* a = local.sample(l.column, lr);
            local.walkUp(lr, l2);
            const std::uint8_t* b = local.sample(l.column, lr);
            local.walkUp(rr, r1);
            const std::uint8_t* c = local.sample(r.column, rr);
            local.walkUp(rr, r2);
            const std::uint8_t* d = local.sample(r.column, rr);
            row[0] = lr;
            row[1] = rr;
            averageFourLinear(a, b, c, d, out);
        }
    }
}

// ---- Caps -------------------------------------------------------------------------------
//
// A sample at face coordinates (X, Y) on Up or Down lies at distance r = √(X² + Y²) from the
// face centre; the tangent of its elevation is 1/r on Up and −1/r on Down, its longitude
// atan2(X, −Y) on Up and atan2(X, Y) on Down. The sample grid is symmetric about both face
// axes, so the longitude of (|X|, |Y|) serves four samples: rows j and G − 1 − j are filled
// together, and each half of a row from the other's values.

// Sub-sample q of n along a face axis (two to a pixel, a quarter and three quarters into
// it) lies at (2q + 1 − 2n) / 2n; its distance from the centre is (2p + 1) / 2n with
// p = mirroredIndex(q, n).
int mirroredIndex(int q, int n) {
    return q >= n ? q - n : n - 1 - q;
}

// What the samples at one |X| and |Y| read, for each combination of signs, on both caps.
struct CapSample {
    int row[2] = {0, 0};              // [Up, Down]
    bool outside[2] = {false, false}; // beyond the picture's limit: [Up, Down]
    // Source columns: [X < 0][the sample lies on the side of the cap away from Front].
    int column[2][2] = {{0, 0}, {0, 0}};
};

// The caps to fill with one sample grid; either may be absent.
struct Caps {
    BGRImage* up = nullptr;
    BGRImage* down = nullptr;
    IntSize size;
};

void capSamples(std::vector<CapSample>& samples, int yIndex, const Caps& caps,
                const Source& source) {
    const int f = caps.size.width;
    const double y = double(2 * yIndex + 1) / double(2 * caps.size.height);
    samples.resize(std::size_t(f));
    int upRow = 0, downRow = 0;
    for (int p = 0; p < f; ++p) {
        const double x = double(2 * p + 1) / double(2 * f);
        // Along a row of the grid |X| grows, so 1/r only shrinks and −1/r only grows.
        const double t = 1.0 / std::sqrt(x * x + y * y);
        if (p == 0) {
            upRow = source.rowOf(t);
            downRow = source.rowOf(-t);
        } else {
            source.walkDown(upRow, t);
            source.walkUp(downRow, -t);
        }
        const double toward = std::atan2(x, y); // 0 … π/2
        const double away = std::numbers::pi - toward;
        CapSample& s = samples[std::size_t(p)];
        s.row[0] = upRow;
        s.row[1] = downRow;
        s.outside[0] = t > source.highest;
        s.outside[1] = -t < source.lowest;
        s.column[0][0] = source.columnOf(toward);
        s.column[0][1] = source.columnOf(away);
        s.column[1][0] = source.columnOf(-toward);
        s.column[1][1] = source.columnOf(-away);
    }
}

// Fills row j of a cap from the samples of its lower and upper sub-row.
void fillCapRow(BGRImage& face, int j, bool up, const std::vector<CapSample>& lowerSamples,
                const std::vector<CapSample>& upperSamples, const Source& source) {
    const Source local = source; // a local, which the byte stores cannot alias
    const int f = face.width, g = face.height;
    const int cap = up ? 0 : 1;
    const CapSample* rowSamples[2] = {lowerSamples.data(), upperSamples.data()};
    // Front lies toward −Y on Up and toward +Y on Down.
    int away[2];
    for (int s = 0; s < 2; ++s) {
        const bool yNegative = 2 * j + s < g;
        away[s] = up != yNegative ? 1 : 0;
    }
    std::uint8_t* out = face.row(j);
    for (int k = 0; k < f; ++k, out += 3) {
        const std::uint8_t* picked[4];
        bool outside = false;
        for (int m = 0; m < 2; ++m) {
            const int q = 2 * k + m;
            const int xIndex = mirroredIndex(q, f);
            const int xNegative = q < f ? 1 : 0;
            for (int s = 0; s < 2; ++s) {
                const CapSample& sample = rowSamples[s][xIndex];
                outside = outside || sample.outside[cap];
                picked[2 * m + s] =
                    local.sample(sample.column[xNegative][away[s]], sample.row[cap]);
            }
        }
        if (!outside) {
            averageFourLinear(picked[0], picked[1], picked[2], picked[3], out);
        }
    }
}

// Fills rows j and G − 1 − j of the caps for j in [firstPair, endPair).
void fillCapRowPairs(const Caps& caps, const Source& source, int firstPair, int endPair) {
    const int g = caps.size.height;
    std::vector<CapSample> a, b;
    for (int j = firstPair; j < endPair; ++j) {
        capSamples(a, mirroredIndex(2 * j, g), caps, source);
        capSamples(b, mirroredIndex(2 * j + 1, g), caps, source);
        const int mirrored = g - 1 - j;
        for (BGRImage* face : {caps.up, caps.down}) {
            if (face == nullptr) {
                continue;
            }
            const bool up = face == caps.up;
            fillCapRow(*face, j, up, a, b, source);
            if (mirrored != j) {
                // The sub-rows of the mirrored row: 2G − 2 − 2j has the |Y| of 2j + 1, and
                // 2G − 1 − 2j that of 2j.
                fillCapRow(*face, mirrored, up, b, a, source);
            }
        }
    }
}

} // namespace

FaceTargets faceTargetsOf(SixImage& document) {
    FaceTargets targets{};
    for (CubeFace face : allCubeFaces) {
        targets[faceIndex(face)] = document.face(face);
    }
    return targets;
}

bool flatPictureToCube(const FaceTargets& faces, const BGRImage& picture, ElevationMapping mapping,
                       double lower, double upper, unsigned threads) {
    for (const BGRImage* face : faces) {
        if (face == nullptr || face->pixels == nullptr) {
            return false;
        }
    }
    Source source;
    std::vector<double> edges;
    if (!prepareSource(source, edges, picture, mapping, lower, upper)) {
        return false;
    }

    // Tasks: bands of rows of each side face, whose columns are worked out first, and of
    // row pairs of the caps, which share their samples when they have one size.
    std::array<std::vector<SideColumn>, cubeFaceCount> columns;
    std::vector<Caps> capSets;
    BGRImage* up = faces[faceIndex(CubeFace::Up)];
    BGRImage* down = faces[faceIndex(CubeFace::Down)];
    if (up->size() == down->size()) {
        capSets.push_back({up, down, up->size()});
    } else {
        capSets.push_back({up, nullptr, up->size()});
        capSets.push_back({nullptr, down, down->size()});
    }
    struct Task {
        int set; // a side face index, or cubeFaceCount + the index of a cap set
        int first;
        int end;
    };
    std::vector<Task> tasks;
    auto addTasks = [&](int set, int rows) {
        for (int first = 0; first < rows; first += rowsPerTask) {
            tasks.push_back({set, first, std::min(first + rowsPerTask, rows)});
        }
    };
    for (CubeFace face : {CubeFace::Front, CubeFace::Back, CubeFace::Left, CubeFace::Right}) {
        const BGRImage& image = *faces[faceIndex(face)];
        if (image.width > 0 && image.height > 0) {
            columns[faceIndex(face)] = sideColumns(face, image.size(), source.width);
            addTasks(int(faceIndex(face)), image.height);
        }
    }
    for (std::size_t i = 0; i < capSets.size(); ++i) {
        if (capSets[i].size.width > 0 && capSets[i].size.height > 0) {
            addTasks(int(cubeFaceCount + i), (capSets[i].size.height + 1) / 2);
        }
    }
    runTasks(int(tasks.size()), threads, [&](int index) {
        const Task& task = tasks[std::size_t(index)];
        if (task.set >= int(cubeFaceCount)) {
            fillCapRowPairs(capSets[std::size_t(task.set) - cubeFaceCount], source, task.first,
                            task.end);
        } else {
            fillSideRows(*faces[std::size_t(task.set)], columns[std::size_t(task.set)], source,
                         task.first, task.end);
        }
    });
    return true;
}

bool flatPictureToCube(SixImage& document, const BGRImage& picture, ElevationMapping mapping,
                       double lower, double upper, unsigned threads) {
    if (!flatPictureToCube(faceTargetsOf(document), picture, mapping, lower, upper, threads)) {
        return false;
    }
    document.setModified(true);
    return true;
}
