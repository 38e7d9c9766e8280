// Writes one sky of high dynamic range twice, for the benchmark of the light's bake against
// GIMP (bench/ibl_bake_vs_gimp.sh): sky.exr, the 2:1 equirectangular picture of 4 × SIDE by
// 2 × SIDE texels that GIMP opens, and sky.ktx2, the RGBA32F cube of SIDE-texel faces that
// halvoren-cli export ibl reads, both taken from the same light in every direction (a
// gradient, a bright sun, bands to filter).
//   make_bench_sky OUT [SIDE]   (SIDE 1024 by default)
#include "base/io_exception.h"
#include "codecs/exr_codec.h"
#include "cube_maps/cube_directions.h"
#include "cube_maps/ktx2_file.h"
#include "cube_maps/texel_encoding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace {

void skyLight(Direction d, float rgb[3]) {
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const double x = d.x / length, y = d.y / length, z = d.z / length;
    const double sun = std::pow(std::max(0.0, 0.3 * x + 0.8 * y + 0.52 * z), 400.0) * 500.0;
    const double bands = 0.2 * (1.0 + std::sin(24.0 * std::atan2(z, x)));
    const double above = std::max(0.0, y);
    rgb[0] = float(0.2 + 0.3 * above + bands + sun);
    rgb[1] = float(0.3 + 0.5 * above + bands + sun);
    rgb[2] = float(0.4 + 1.0 * above + 0.5 * bands + sun);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_bench_sky OUT [SIDE]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const int side = argc == 3 ? std::atoi(argv[2]) : 1024;
    if (side < 1 || side > 4096) {
        std::fprintf(stderr, "make_bench_sky: SIDE is 1 to 4096\n");
        return 2;
    }
    std::filesystem::create_directories(out);
    FloatPicture equirect({4 * side, 2 * side});
    for (int row = 0; row < 2 * side; ++row) {
        const double pitch = std::numbers::pi * (0.5 - (row + 0.5) / (2 * side));
        float* texels = equirect.row(row);
        for (int column = 0; column < 4 * side; ++column) {
            const double heading = 2 * std::numbers::pi * ((column + 0.5) / (4 * side) - 0.5);
            skyLight({std::cos(pitch) * std::sin(heading), std::sin(pitch),
                      std::cos(pitch) * std::cos(heading)},
                     texels + 3 * column);
        }
    }
    TextureImages cube;
    cube.format = TexelFormat::Rgba32Float;
    cube.size = {side, side};
    cube.faceCount = 6;
    auto& faces = cube.levels.emplace_back();
    for (int face = 0; face < 6; ++face) {
        LinearImage image({side, side});
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                float* texel = image.texel(x, y);
                skyLight(cubeDirection(face, (x + 0.5) / side, (y + 0.5) / side), texel);
                texel[3] = 1.0f;
            }
        }
        faces.push_back(encodeTexels(image, cube.format));
    }
    try {
        writeExrFile((out / "sky.exr").string(), equirect);
        writeKtx2File((out / "sky.ktx2").string(), cube);
    } catch (const ioException& error) {
        std::fprintf(stderr, "make_bench_sky: %s\n", error.what());
        return 1;
    }
    return 0;
}
