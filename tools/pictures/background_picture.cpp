#include "background_picture.h"

#include "base/io_exception.h"
#include "codecs/bmp_headers.h"
#include "platform/replacing_file.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int rampSize = 64;

// A smooth random value on a lattice that repeats every `cellsX` by `cellsY` cells, so that
// the picture tiles: the corners of each cell get fixed pseudo-random values, blended with
// a smooth step.
double latticeValue(int x, int y, int seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u +
                      std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xffff) / 65535.0;
}

double periodicNoise(double x, double y, int cell, int seed) {
    const int cellsX = BackgroundPicture::baseWidth / cell;
    const int cellsY = BackgroundPicture::baseHeight / cell;
    const double u = x / cell;
    const double v = y / cell;
    const int i = int(std::floor(u));
    const int j = int(std::floor(v));
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double fx = smooth(u - i);
    const double fy = smooth(v - j);
    auto at = [&](int a, int b) {
        return latticeValue(((a % cellsX) + cellsX) % cellsX, ((b % cellsY) + cellsY) % cellsY,
                            seed);
    };
    const double bottom = at(i, j) + (at(i + 1, j) - at(i, j)) * fx;
    const double top = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * fx;
    return bottom + (top - bottom) * fy;
}

std::uint8_t byteOf(double value) {
    return std::uint8_t(std::clamp(std::lround(value * 255.0), 0L, 255L));
}

} // namespace

BackgroundPicture drawBackground(int scale) {
    BackgroundPicture picture;
    picture.width = BackgroundPicture::baseWidth * scale;
    picture.height = BackgroundPicture::baseHeight * scale;
    // From a deep slate to a lighter one, a little bluer in the light.
    for (int i = 0; i < rampSize; ++i) {
        const double t = double(i) / (rampSize - 1);
        const Colour dark{0.105, 0.125, 0.150};
        const Colour lightish{0.200, 0.238, 0.285};
        picture.palette.push_back({byteOf(dark.blue + (lightish.blue - dark.blue) * t),
                                   byteOf(dark.green + (lightish.green - dark.green) * t),
                                   byteOf(dark.red + (lightish.red - dark.red) * t)});
    }
    picture.indexes.resize(std::size_t(picture.width) * std::size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The pixel's centre in the units of scale 1, so that scale 1 samples at whole
            // pixels and the larger scales between them.
            const double u = (x + 0.5) / scale - 0.5;
            const double v = (y + 0.5) / scale - 0.5;
            // Broad clouds, a finer mottle and a grain, like a slate's face.
            const double broad = periodicNoise(u, v, 80, 1);
            const double middle = periodicNoise(u, v, 20, 2);
            const double fine = periodicNoise(u, v, 5, 3);
            const double grain = latticeValue(x, y, 4);
            const double value = 0.42 * broad + 0.28 * middle + 0.18 * fine + 0.12 * grain;
            const double shaped = std::clamp((value - 0.2) / 0.6, 0.0, 1.0);
            picture.indexes[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)] =
                std::uint8_t(std::lround(shaped * (rampSize - 1)));
        }
    }
    return picture;
}

void writeBackgroundBmp(const std::string& path, const BackgroundPicture& picture) {
    const int rowBytes = (picture.width + 3) / 4 * 4;
    const std::size_t tableBytes = std::size_t(picture.palette.size()) * 4;
    const std::size_t pixelOffset = BmpFileHeader::bytes + BmpInfoHeader::bytes + tableBytes;
    std::vector<std::uint8_t> bytes(pixelOffset +
                                    std::size_t(rowBytes) * std::size_t(picture.height));
    BmpFileHeader file;
    file.fileSize = std::uint32_t(bytes.size());
    file.pixelOffset = std::uint32_t(pixelOffset);
    file.write(bytes.data());
    BmpInfoHeader info;
    info.width = picture.width;
    info.height = picture.height;
    info.bitsPerPixel = 8;
    info.imageSize = std::uint32_t(rowBytes * picture.height);
    info.coloursUsed = std::uint32_t(picture.palette.size());
    info.write(bytes.data() + BmpFileHeader::bytes);
    std::uint8_t* table = bytes.data() + BmpFileHeader::bytes + BmpInfoHeader::bytes;
    for (const auto& entry : picture.palette) {
        std::copy(entry.begin(), entry.end(), table);
        table[3] = 0;
        table += 4;
    }
    for (int y = 0; y < picture.height; ++y) {
        std::copy_n(&picture.indexes[std::size_t(y) * std::size_t(picture.width)], picture.width,
                    bytes.data() + pixelOffset + std::size_t(y) * std::size_t(rowBytes));
    }
    ReplacingFile out(path);
    if (!out.open() || std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size() ||
        !out.commit()) {
        throw ioException(path, ioException::Writing);
    }
}
