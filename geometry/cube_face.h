// The six faces of the cube panorama in the order every face array and file table uses.
#pragma once

#include <array>
#include <cstddef>

enum class CubeFace : int { Front = 0, Back = 1, Left = 2, Right = 3, Up = 4, Down = 5 };

inline constexpr std::size_t cubeFaceCount = 6;

inline constexpr std::array<CubeFace, cubeFaceCount> allCubeFaces = {
    CubeFace::Front, CubeFace::Back, CubeFace::Left, CubeFace::Right, CubeFace::Up, CubeFace::Down};

// The position of a face in face arrays.
constexpr std::size_t faceIndex(CubeFace face) {
    return std::size_t(face);
}
