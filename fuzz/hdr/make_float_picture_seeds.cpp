// Writes the seed corpus of the high-dynamic-range readers: small pictures of values above
// and below 1, flat and noisy, in every form the writers make.
//   make_float_picture_seeds OUT      (writes OUT/exr, OUT/radiance)
#include "base/io_exception.h"
#include "codecs/exr_codec.h"
#include "codecs/radiance_codec.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

FloatPicture seedPicture(IntSize size) {
    FloatPicture picture(size);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < 3 * size.width; ++x) {
            picture.row(y)[x] = x < size.width ? 0.5f : float((x * 7 + y * 13) % 50) * 0.7f;
        }
    }
    return picture;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_float_picture_seeds OUT\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        std::filesystem::create_directories(out / "exr");
        std::filesystem::create_directories(out / "radiance");
        // Narrow rows are written flat, rows of 8 and more in runs; EXR blocks of 16 rows.
        for (const IntSize size : {IntSize{3, 2}, IntSize{12, 5}, IntSize{9, 20}}) {
            const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
            writeExrFile((out / "exr" / (name + ".exr")).string(), seedPicture(size));
            writeExrFile((out / "exr" / (name + "-float.exr")).string(), seedPicture(size),
                         FloatSamples::full);
            writeRadianceFile((out / "radiance" / (name + ".hdr")).string(), seedPicture(size));
        }
        // The orientations other than the writer's: by columns, from the bottom, mirrored.
        const std::pair<const char*, const char*> turned[] = {
            {"columns", "+X 4 -Y 3"}, {"bottom-up", "+Y 3 -X 4"}, {"mirrored", "-X 4 +Y 3"}};
        for (const auto& [name, line] : turned) {
            std::ofstream file(out / "radiance" / (std::string(name) + ".hdr"), std::ios::binary);
            file << "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" << line << "\n";
            for (int i = 0; i < 12; ++i) {
                file << char(10 * i) << char(100) << char(3 * i) << char(130);
            }
        }
    } catch (const ioException& error) {
        std::fprintf(stderr, "make_float_picture_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
