// Writes the seed corpus of the texture readers: small cubes and 2D textures of every format,
// with and without mips, both DDS headers, KTX 1, KTX2 with and without Zstandard.
//   make_texture_seeds OUT  →  OUT/dds, OUT/ktx1, OUT/ktx2
#include "cube_maps/dds_file.h"
#include "cube_maps/ktx1_file.h"
#include "cube_maps/ktx2_file.h"
#include "cube_maps/texture_export.h"
#include "image/raw_image.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

// Answers 2 for a wrong argument count and 1 when a texture cannot be made; seeds written before
// such a failure stay in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_texture_seeds OUT\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out / "dds");
    fs::create_directories(out / "ktx1");
    fs::create_directories(out / "ktx2");
    // Owns the pixels that the readers in images are built on; declared first, so it outlives
    // them.
    std::array<std::unique_ptr<RawImage>, 6> faces;
    FaceImages images;
    for (std::size_t face = 0; face < 6; ++face) {
        faces[face] = std::make_unique<RawImage>(IntSize{6, 6});
        for (std::size_t i = 0; i < faces[face]->byteCount(); ++i) {
            // A fixed pattern, so each run starts from the same pixels. The sum wraps at 256: face
            // 5 begins with 250, then 287 - 256 = 31. The step of 50 gives each of the six faces
            // its own starting value.
            faces[face]->pixels[i] = std::uint8_t(i * 37 + face * 50);
        }
        images[face] = FaceReader(faces[face]->pixels, faces[face]->size(), faces[face]->stride);
    }
    const TexelFormat formats[] = {TexelFormat::Rgba8Unorm,  TexelFormat::Rgba8Srgb,
                                   TexelFormat::Rgba16Float, TexelFormat::Rgba32Float,
                                   TexelFormat::Rgb9e5Float, TexelFormat::Rg11b10Float,
                                   TexelFormat::Bc1Srgb,     TexelFormat::Bc1Unorm,
                                   TexelFormat::Bc3Srgb,     TexelFormat::Bc3Unorm};
    int written = 0;
    for (const TexelFormat format : formats) {
        for (const TextureShape shape : {TextureShape::Cube, TextureShape::Equirect}) {
            for (const int levels : {1, 0}) {
                TextureRequest request;
                request.format = format;
                request.shape = shape;
                request.levels = levels;
                // Cubes keep the 6-pixel side of the source faces; the other shape gets an odd
                // side of 5.
                request.side = shape == TextureShape::Cube ? 6 : 5;
                const TextureOutcome made = textureFromFaces(images, request);
                if (!made.problem.empty()) {
                    std::fprintf(stderr, "make_texture_seeds: %s\n", made.problem.c_str());
                    return 1;
                }
                // Ten formats, two shapes and two level settings give the names 0 to 39, with
                // levels changing fastest: 5 is the second format, Rgba8Srgb, as a cube with
                // levels 0.
                const std::string name = std::to_string(written++);
                for (const DdsHeaderKind kind : {DdsHeaderKind::Legacy, DdsHeaderKind::Dx10}) {
                    // Skips a header kind that cannot name the format, so a texture may have fewer
                    // than two DDS seeds. The suffixes "l" and "x" keep the two kinds from
                    // overwriting each other.
                    if (ddsHeaderNames(kind, format)) {
                        writeDdsFile(out / "dds" /
                                         (name + (kind == DdsHeaderKind::Dx10 ? "x" : "l")),
                                     made.texture, kind);
                    }
                }
                writeKtx1File(out / "ktx1" / name, made.texture);
                writeKtx2File(out / "ktx2" / name, made.texture);
                // The "z" keeps this second KTX2 file of the same texture from replacing the one
                // just written.
                writeKtx2File(out / "ktx2" / (name + "z"), made.texture, {3});
            }
        }
    }
    return 0;
}
