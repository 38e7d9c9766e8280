#include "documents/cube_conventions.h"

#include "geometry/cube_face.h"

namespace {

constexpr CubeFace front = CubeFace::Front;
constexpr CubeFace back = CubeFace::Back;
constexpr CubeFace left = CubeFace::Left;
constexpr CubeFace right = CubeFace::Right;
constexpr CubeFace up = CubeFace::Up;
constexpr CubeFace down = CubeFace::Down;

// Our faces in GPU face order +X −X +Y −Y +Z −Z.
constexpr std::array<CubeFace, 6> gpuOrder = {right, left, up, down, front, back};

constexpr FacePlacement cell(CubeFace face, int column, int row, int quarterTurns = 0) {
    return {.face = face, .quarterTurns = quarterTurns, .column = column, .row = row};
}

constexpr std::array<FacePlacement, 6> gpuFiles() {
    std::array<FacePlacement, 6> placements{};
    for (std::size_t i = 0; i < 6; ++i) {
        placements[i] = cell(gpuOrder[i], 0, 0);
    }
    return placements;
}

// The GPU faces one after the other, column by column along each row of the grid.
constexpr std::array<FacePlacement, 6> gpuCells(int columns) {
    std::array<FacePlacement, 6> placements{};
    for (int i = 0; i < 6; ++i) {
        placements[std::size_t(i)] = cell(gpuOrder[std::size_t(i)], i % columns, i / columns);
    }
    return placements;
}

constexpr std::array<FacePlacement, 6> verticalCrossCells(int backTurns) {
    return {cell(right, 2, 1), cell(left, 0, 1),  cell(up, 1, 0),
            cell(down, 1, 2),  cell(front, 1, 1), cell(back, 1, 3, backTurns)};
}

// The Quake lineage: rt +x, lf −x, bk +y (our Front), ft −y, the caps turned.
constexpr FacePlacement quakeUp = {.face = up, .quarterTurns = 1};
constexpr FacePlacement quakeDown = {.face = down, .quarterTurns = 3};

} // namespace

const CubeConvention threeJsFaces = {{"_px", "_nx", "_py", "_ny", "_pz", "_nz"}, gpuFiles()};

const CubeConvention openGlFaces = {{"posx", "negx", "posy", "negy", "posz", "negz"}, gpuFiles()};

const CubeConvention unityFaces = {{"_Front", "_Back", "_Left", "_Right", "_Up", "_Down"},
                                   {cell(front, 0, 0), cell(back, 0, 0), cell(right, 0, 0),
                                    cell(left, 0, 0), cell(up, 0, 0), cell(down, 0, 0)}};

const CubeConvention quake3Faces = {
    {"_rt", "_bk", "_lf", "_ft", "_up", "_dn"},
    {cell(right, 0, 0), cell(front, 0, 0), cell(left, 0, 0), cell(back, 0, 0), quakeUp, quakeDown}};

const CubeConvention sourceFaces = {
    {"rt", "lf", "ft", "bk", "up", "dn"},
    {cell(right, 0, 0), cell(left, 0, 0), cell(back, 0, 0), cell(front, 0, 0), quakeUp, quakeDown}};

const CubeConvention horizontalCross = {{},
                                        {cell(right, 2, 1), cell(left, 0, 1), cell(up, 1, 0),
                                         cell(down, 1, 2), cell(front, 1, 1), cell(back, 3, 1)},
                                        4,
                                        3};

const CubeConvention verticalCross = {{}, verticalCrossCells(2), 3, 4};

const CubeConvention verticalCrossUpright = {{}, verticalCrossCells(0), 3, 4};

const CubeConvention faceRow = {{}, gpuCells(6), 6, 1};

const CubeConvention faceColumn = {{}, gpuCells(1), 1, 6};

const CubeConvention godot2x3 = {{}, gpuCells(2), 2, 3};

const CubeConvention godot3x2 = {{}, gpuCells(3), 3, 2};

std::span<const std::array<const char*, 6>> conventionTagFamilies() {
    static const std::array<std::array<const char*, 6>, 5> families = {
        threeJsFaces.tags, openGlFaces.tags, unityFaces.tags, quake3Faces.tags, sourceFaces.tags};
    return families;
}
