// Writes the seed corpus of every fuzz target into the folder given: small valid pictures
// of each kind the readers take, made with the project's own writers where there is one.
//   make_fuzz_seeds OUT  →  OUT/bmp, OUT/dib, OUT/tga, OUT/pcx, OUT/jpeg, OUT/png, OUT/act,
//                          OUT/pal, OUT/resource, OUT/block, OUT/convention, OUT/scene
#include "base/int_size.h"
#include "codecs/bmp_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/quake_palette.h"
#include "codecs/tga_codec.h"
#include "documents/convention_pictures.h"
#include "documents/standard_file_types.h"
#include "link/ipc_block.h"
#include "panorama_family.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void save(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put(Bytes& b, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    }
}

// A picture of 3-byte pixels at the usual stride whose bytes run through many values.
Bytes picture(int width, int height, int bytesPerPixel) {
    const int stride = bytesPerPixel == 3 ? (3 * width + 3) / 4 * 4 : 4 * width;
    Bytes pixels(std::size_t(stride * height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = std::uint8_t(i * 41 + i / 7);
    }
    return pixels;
}

int strideOf(int width) {
    return (3 * width + 3) / 4 * 4;
}

// An uncompressed palette BMP of 4 or 8 bits with a full colour table.
Bytes paletteBmp(int bits, int width, int height) {
    const int entries = 1 << bits;
    const int rowBytes = bits == 8 ? (width + 3) / 4 * 4 : ((width + 1) / 2 + 3) / 4 * 4;
    Bytes b(std::size_t(54 + 4 * entries + rowBytes * height), 0);
    b[0] = 'B';
    b[1] = 'M';
    put(b, 2, std::uint32_t(b.size()), 4);
    put(b, 14, 40, 4);
    put(b, 18, std::uint32_t(width), 4);
    put(b, 22, std::uint32_t(height), 4);
    put(b, 26, 1, 2);
    put(b, 28, std::uint32_t(bits), 2);
    for (int i = 0; i < 4 * entries; ++i) {
        b[std::size_t(54 + i)] = std::uint8_t(i * 3);
    }
    for (std::size_t i = std::size_t(54 + 4 * entries); i < b.size(); ++i) {
        b[i] = std::uint8_t(i * 5);
    }
    return b;
}

Bytes tgaHeader(int colourMapType, int type, int mapLength, int entryBits, int width, int height,
                int depth, int descriptor) {
    Bytes b(18, 0);
    b[1] = std::uint8_t(colourMapType);
    b[2] = std::uint8_t(type);
    put(b, 5, std::uint32_t(mapLength), 2);
    b[7] = std::uint8_t(entryBits);
    put(b, 12, std::uint32_t(width), 2);
    put(b, 14, std::uint32_t(height), 2);
    b[16] = std::uint8_t(depth);
    b[17] = std::uint8_t(descriptor);
    return b;
}

Bytes append(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes pcxHeader(int bits, int planes, int width, int height, int bytesPerLine) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = std::uint8_t(bits);
    put(b, 8, std::uint32_t(width - 1), 2);
    put(b, 10, std::uint32_t(height - 1), 2);
    for (int i = 16; i < 64; ++i) {
        b[std::size_t(i)] = std::uint8_t(i * 9);
    }
    b[65] = std::uint8_t(planes);
    put(b, 66, std::uint32_t(bytesPerLine), 2);
    return b;
}

// The header of a block as a plug-in leaves it at its first tile, then the canvas size the
// editor holds.
Bytes blockHeader(std::int32_t command, IntSize canvas, TileRect tile, IntSize current) {
    IPCBlock header{};
    header.version = ipcVersion;
    header.applyPaint = 1;
    header.command = command;
    header.canvasKind = command == cmdShift ? paintedCanvas : commandCanvas;
    header.headingMultiplier = 1.0f;
    header.heading = 0.5f;
    header.pitch = -0.25f;
    header.canvasWidth = canvas.width;
    header.canvasHeight = canvas.height;
    header.newFaceSize = 512;
    header.tile = tile;
    std::strcpy(header.templateName, "graded_sky_FR.png");
    Bytes b(offsetof(IPCBlock, pixels) + 8);
    std::memcpy(b.data(), &header, offsetof(IPCBlock, pixels));
    put(b, offsetof(IPCBlock, pixels), std::uint32_t(current.width), 4);
    put(b, offsetof(IPCBlock, pixels) + 4, std::uint32_t(current.height), 4);
    return b;
}

// A picture file of the type's own kind, written by the type's writer (a BMP for the types
// that only read), in the folder given.
Bytes typePicture(const FileType& type, IntSize size, const fs::path& folder) {
    const std::string pattern = type.openPattern.substr(0, type.openPattern.find(';'));
    const fs::path file = folder / ("picture" + pattern.substr(pattern.rfind('.')));
    const Bytes pixels = picture(size.width, size.height, 3);
    if (file.extension() == ".pcx") {
        // Unscaled, whatever the settings say, so that the seed stays small.
        writePcxFile(file.string(), size, strideOf(size.width), pixels.data(),
                     PcxSettings{"", 160, false});
    } else {
        const ImageWriteFn writer = type.writer != nullptr ? type.writer : writeBmpFile;
        writer(file.string(), size, strideOf(size.width), 3, pixels.data());
    }
    return load(file);
}

// One seed for every open type of the family: its position in the family, then its pictures
// (six faces apart for a six-file set) of a few pixels each.
void savePanoramaSeeds(const fs::path& folder, PanoramaFamily family) {
    const fs::path scratch = folder / "scratch";
    fs::create_directories(scratch);
    const FileTypeTable& table = standardFileTypes();
    const std::vector<int>& types = panoramaFamily(family);
    for (std::size_t position = 0; position < types.size(); ++position) {
        const FileType& type = table.openType(types[position]);
        Bytes seed{std::uint8_t(position)};
        switch (type.layout) {
        case PanoramaLayout::ConventionGrid:
            seed = append(seed, typePicture(type, gridSizeFor(*type.convention, 8), scratch));
            break;
        case PanoramaLayout::Equirectangular:
        case PanoramaLayout::LivePictureSphere:
            seed = append(seed, typePicture(type, {32, 16}, scratch));
            break;
        case PanoramaLayout::LivePictureCube:
            seed = append(seed, typePicture(type, {8, 48}, scratch));
            break;
        case PanoramaLayout::BryceCylinder:
        case PanoramaLayout::QuickTimeVrCylinder:
            seed = append(seed, typePicture(type, {32, 8}, scratch));
            break;
        default: {
            const Bytes face = typePicture(type, {8, 8}, scratch);
            for (int i = 0; i < 6; ++i) {
                if (i > 0) {
                    seed.insert(seed.end(), faceSeparator, faceSeparator + 4);
                }
                seed = append(seed, face);
            }
        }
        }
        save(folder / type.id, seed);
    }
    fs::remove_all(scratch);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds OUT\n");
        return 2;
    }
    const fs::path out = argv[1];
    for (const char* kind : {"bmp", "dib", "tga", "pcx", "jpeg", "png", "act", "pal", "resource",
                             "block", "convention", "scene"}) {
        fs::create_directories(out / kind);
    }
    const Bytes face = picture(5, 3, 3);
    const Bytes button = picture(3, 2, 4);

    writeBmpFile((out / "bmp/24bit.bmp").string(), {5, 3}, strideOf(5), 3, face.data());
    save(out / "bmp/8bit.bmp", paletteBmp(8, 5, 3));
    save(out / "bmp/4bit.bmp", paletteBmp(4, 3, 2));
    for (const auto& entry : fs::directory_iterator(out / "bmp")) {
        save(out / "dib" / entry.path().filename(), load(entry.path()));
    }

    writeTgaFile((out / "tga/24bit.tga").string(), {5, 3}, strideOf(5), 3, face.data());
    writeTgaFile((out / "tga/32bit.tga").string(), {3, 2}, 12, 4, button.data());
    save(out / "tga/grey-rle.tga",
         append(tgaHeader(0, 11, 0, 0, 4, 2, 8, 0x20), {0x82, 9, 0x01, 1, 2, 0x81, 7}));
    save(out / "tga/mapped-16bit-entries.tga",
         append(tgaHeader(1, 1, 2, 16, 2, 2, 8, 0x40), {0xFF, 0x7F, 0x00, 0x7C, 0, 1, 1, 0}));
    save(out / "tga/truecolour-16bit-rle.tga",
         append(tgaHeader(0, 10, 0, 0, 3, 1, 16, 0), {0x02, 1, 2, 3, 4, 5, 6}));

    writePcxFile((out / "pcx/8bit.pcx").string(), {5, 3}, strideOf(5), face.data(),
                 PcxSettings{"", 160, false});
    save(out / "pcx/24bit.pcx", append(pcxHeader(8, 3, 2, 1, 2), {1, 2, 3, 4, 0xC2, 5}));
    save(out / "pcx/1bit.pcx", append(pcxHeader(1, 1, 8, 2, 1), {0x80, 0x7F}));
    save(out / "pcx/4bit-4planes.pcx", append(pcxHeader(4, 4, 2, 1, 1), {0x12, 0x34, 0x56, 0x78}));

    writeJpegFile((out / "jpeg/face.jpg").string(), {5, 3}, strideOf(5), 3, face.data());
    const Bytes larger = picture(40, 24, 3);
    writeJpegFile((out / "jpeg/larger.jpg").string(), {40, 24}, strideOf(40), 3, larger.data());

    writePngFile((out / "png/rgb.png").string(), {5, 3}, strideOf(5), 3, face.data());
    writePngFile((out / "png/rgba.png").string(), {3, 2}, 12, 4, button.data());
    // A text chunk whose length claims 2 GB right after the header: it must be skipped, not
    // allocated (found by fuzzing).
    Bytes lying = load(out / "png/rgb.png");
    const Bytes claim{0x7A, 0x00, 0x00, 0x00, 't', 'E', 'X', 't', 'k', 'e', 'y', 0};
    lying.insert(lying.begin() + 33, claim.begin(), claim.end());
    save(out / "png/text_chunk_claims_2gb.png", lying);

    save(out / "act/quake2.act", Bytes(quakePalette.begin(), quakePalette.end()));
    save(out / "act/short.act", {255, 0, 0, 0, 255, 0, 7});
    const std::string pal = "JASC-PAL\n0100\n4\n0 0 0\n255 255 255\n300 -1 7\n12 34 56\n";
    save(out / "pal/jasc.pal", Bytes(pal.begin(), pal.end()));

    // A resource seed is its type's byte (0: BITMAP24, 1: TARGA32), then the resource.
    for (const auto& entry : fs::directory_iterator(out / "bmp")) {
        save(out / "resource" / entry.path().filename(), append({0}, load(entry.path())));
    }
    for (const auto& entry : fs::directory_iterator(out / "tga")) {
        save(out / "resource" / entry.path().filename(), append({1}, load(entry.path())));
    }

    save(out / "block/shift-first-tile", blockHeader(cmdShift, {600, 300}, {0, 0, 256, 256}, {}));
    save(out / "block/shift-last-tile",
         blockHeader(cmdShift, {600, 300}, {256, 512, 300, 600}, {600, 300}));
    save(out / "block/new-empty", blockHeader(cmdNewEmpty, {64, 64}, {0, 0, 64, 64}, {}));
    save(out / "block/open-template", blockHeader(cmdOpenTemplate, {9, 9}, {0, 0, 9, 9}, {}));

    savePanoramaSeeds(out / "convention", PanoramaFamily::Conventions);
    savePanoramaSeeds(out / "scene", PanoramaFamily::Scenes);
    return 0;
}
