/*
 * Writes a baked light either as glTF text with RGBD pictures beside it or as one KTX2 cube. Both
 * writers check the light first, convert its faces level by level in the order it holds them, and
 * pass the irradiance through withCondonShortleyPhase. The glTF path packs faces on several
 * threads, writes the pictures in sequence and the JSON last, which refers to them by index. The
 * KTX2 path encodes the faces in the requested format and stores roughness and coefficients as
 * text.
 */
#include "cube_maps/ibl_files.h"

#include "base/io_exception.h"
#include "codecs/png_codec.h"
#include "cube_maps/ktx2_file.h"
#include "cube_maps/texel_encoding.h"
#include "cube_maps/texture_file_io.h"
#include "geometry/parallel_tasks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace fs = std::filesystem;

namespace {

// packRgbd and unpackRgbd undo each other only while both use this value.
constexpr double rgbdGamma = 2.2;

// Nine significant digits are enough to tell any two floats apart; a double may be shortened, 1 /
// 3 to 0.333333333.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Nine lines of red, green, blue.
std::string harmonicsText(const Harmonics9& coefficients) {
    std::string text;
    for (std::size_t i = 0; i < 9; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            // No newline follows the ninth line, so the text ends with its last number.
            text += number(coefficients[i][c]) + (c < 2 ? " " : i < 8 ? "\n" : "");
        }
    }
    return text;
}

// One face as the PNG writer takes it (blue, green, red, alpha; bottom row first), flipped
// top to bottom: the PNG's first row is the face's last.
std::vector<std::uint8_t> rgbdPicture(const LinearImage& face) {
    const int side = face.size.width;
    std::vector<std::uint8_t> pixels(std::size_t(side) * std::size_t(side) * 4);
    for (int y = 0; y < side; ++y) {
        // Rows keep the face's own order; the turn comes from the writer, which takes row 0 as the
        // picture's bottom. Reversing y here as well would undo it.
        std::uint8_t* row = &pixels[std::size_t(y) * std::size_t(side) * 4];
        for (int x = 0; x < side; ++x) {
            const auto rgbd = packRgbd(face.texel(x, y));
            std::uint8_t* p = row + 4 * x;
            p[0] = rgbd[2];
            p[1] = rgbd[1];
            p[2] = rgbd[0];
            p[3] = rgbd[3];
        }
    }
    return pixels;
}

} // namespace

// The brightest channel picks one divisor for all three. Light of (4, 2, 1) gives k = floor(255 /
// 4) = 63 and D = 63 / 255 ≈ 0.247, so red scales to 0.988, and 0.988^(1 / 2.2) × 255 rounds to
// 254.
std::array<std::uint8_t, 4> packRgbd(const float rgb[3]) {
    // NaN and infinities become 0 first, since std::clamp passes a NaN through and std::lround has
    // no defined result for one.
    const float clamped[3] = {std::clamp(std::isfinite(rgb[0]) ? rgb[0] : 0.0f, 0.0f, 255.0f),
                              std::clamp(std::isfinite(rgb[1]) ? rgb[1] : 0.0f, 0.0f, 255.0f),
                              std::clamp(std::isfinite(rgb[2]) ? rgb[2] : 0.0f, 0.0f, 255.0f)};
    const float largest = std::max({clamped[0], clamped[1], clamped[2]});
    // Taking 255 directly for light up to 1 also keeps black from dividing by zero. Rounding down,
    // not to nearest, keeps D × largest from exceeding 1.
    const int k = largest > 1.0f ? std::clamp(int(std::floor(255.0f / largest)), 1, 255) : 255;
    const double divisor = k / 255.0;
    std::array<std::uint8_t, 4> packed{};
    for (std::size_t c = 0; c < 3; ++c) {
        const double encoded = std::pow(std::min(1.0, clamped[c] * divisor), 1.0 / rgbdGamma);
        packed[c] = std::uint8_t(std::lround(encoded * 255.0));
    }
    packed[3] = std::uint8_t(k);
    return packed;
}

std::array<float, 3> unpackRgbd(const std::array<std::uint8_t, 4>& rgbd) {
    std::array<float, 3> rgb{};
    // A divisor byte of 0, which packRgbd does not produce, counts as 1 so that the division stays
    // finite. The bytes 254 and 63 give (254 / 255)^2.2 / 0.247 ≈ 4.01.
    const double divisor = std::max<int>(rgbd[3], 1) / 255.0;
    for (std::size_t c = 0; c < 3; ++c) {
        rgb[c] = float(std::pow(rgbd[c] / 255.0, rgbdGamma) / divisor);
    }
    return rgb;
}

void writeIblGltf(const std::string& fileName, const ImageBasedLight& light,
                  const IblGltfOptions& options) {
    if (light.specular.empty()) {
        throw ioException(fileName, ioException::Writing, "the light has no specular levels");
    }
    const int side = light.specular[0][0].size.width;
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 6 & 5 is 4.
    // Zero would pass that test, hence the side < 1.
    if (side < 1 || (side & (side - 1)) != 0) {
        throw ioException(fileName, ioException::Writing,
                          "EXT_lights_image_based needs a specular side that is a power of two, "
                          "not " +
                              std::to_string(side));
    }
    const fs::path path(fileName);
    const std::string stem = path.stem().string();
    // The pictures are packed side by side, then written one after another.
    const std::size_t levels = light.specular.size();
    std::vector<std::vector<std::uint8_t>> pictures(levels * 6);
    // Each task fills its own element of a vector already at full size, so no lock is needed. Task
    // 13 packs level 2, face 1.
    runTasks(int(pictures.size()), allThreads, [&](int task) {
        pictures[std::size_t(task)] =
            rgbdPicture(light.specular[std::size_t(task) / 6][std::size_t(task) % 6]);
    });
    nlohmann::ordered_json images = nlohmann::ordered_json::array();
    nlohmann::ordered_json specular = nlohmann::ordered_json::array();
    for (std::size_t level = 0; level < levels; ++level) {
        nlohmann::ordered_json faces = nlohmann::ordered_json::array();
        for (std::size_t face = 0; face < 6; ++face) {
            const std::string name =
                stem + "_specular_" + std::to_string(level) + "_" + std::to_string(face) + ".png";
            const IntSize size = light.specular[level][face].size;
            writePngFile((path.parent_path() / name).string(), size, size.width * 4, 4,
                         pictures[level * 6 + face].data());
            // Taken before the picture is appended, the count is the index this picture is about
            // to get.
            faces.push_back(images.size());
            images.push_back({{"uri", name}});
        }
        specular.push_back(faces);
    }
    nlohmann::ordered_json coefficients = nlohmann::ordered_json::array();
    for (const auto& coefficient : withCondonShortleyPhase(light.irradiance)) {
        coefficients.push_back(coefficient);
    }
    const nlohmann::ordered_json iblLight = {{"name", stem},
                                             {"intensity", options.intensity},
                                             {"rotation", options.rotation},
                                             {"irradianceCoefficients", coefficients},
                                             {"specularImageSize", side},
                                             {"specularImages", specular},
                                             {"extras", {{"roughness", light.roughness}}}};
    const nlohmann::ordered_json gltf = {
        {"asset", {{"version", "2.0"}, {"generator", "Halvoren"}}},
        {"extensionsUsed", {"EXT_lights_image_based"}},
        {"extensions", {{"EXT_lights_image_based", {{"lights", {iblLight}}}}}},
        {"scene", 0},
        {"scenes", {{{"extensions", {{"EXT_lights_image_based", {{"light", 0}}}}}}}},
        {"images", images}};
    // The bytes handed on are a view of this string, so it must live until the write returns.
    const std::string text = gltf.dump(2) + "\n";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    writeTextureFile(fileName, {std::span(bytes, text.size())});
}

void writeIblKtx2(const std::string& fileName, const ImageBasedLight& light, TexelFormat format) {
    if (isBlockCompressed(format) || format == TexelFormat::Rgba8Srgb ||
        format == TexelFormat::Rgba8Unorm) {
        throw ioException(fileName, ioException::Writing,
                          std::string(texelFormatName(format)) + " cannot hold light");
    }
    if (light.specular.empty()) {
        throw ioException(fileName, ioException::Writing, "the light has no specular levels");
    }
    TextureImages texture;
    texture.format = format;
    texture.faceCount = 6;
    texture.size = light.specular[0][0].size;
    for (const LinearCube& level : light.specular) {
        auto& faces = texture.levels.emplace_back();
        for (const LinearImage& face : level) {
            faces.push_back(encodeTexels(face, format));
        }
    }
    // Single spaces part the values: three evenly spaced levels give "0 0.5 1".
    std::string roughness;
    for (std::size_t level = 0; level < light.roughness.size(); ++level) {
        roughness += level == 0 ? "" : " ";
        roughness += number(light.roughness[level]);
    }
    writeKtx2File(fileName, texture, {},
                  {{"HalvorenRoughness", roughness},
                   {"HalvorenIrradianceCoefficients",
                    harmonicsText(withCondonShortleyPhase(light.irradiance))}});
}
