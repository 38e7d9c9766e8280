// Image-based light as files for renderers:
// - glTF 2.0 with EXT_lights_image_based: the .gltf names one light (intensity, rotation, the
//   irradiance coefficients E_lm with the Condon–Shortley phase as Babylon.js reads them,
//   specularImageSize, specularImages N × 6) that the scene uses,
//   and the N × 6 face pictures beside it as PNG in RGBD, the HDR packing the extension
//   names (colour = rgb / alpha). As Babylon.js, the extension's first reader, packs it, the
//   divisor D is the largest k / 255 with D × max(r, g, b) ≤ 1 (1 for light up to 1, light up
//   to 255 kept) and rgb is stored with a gamma of 2.2. Each picture is flipped, as the
//   extension asks "to correspond with the way glTF references texture space": its rows run
//   from the face's bottom up, so that a loader that turns glTF pictures over for GL, as
//   Babylon.js does, holds the faces as GL's cube maps lay them out (the tests read them
//   back from Babylon.js). The level's roughness is in the light's "extras" ("roughness").
// - KTX2 for the KHR_lights_environment draft: the cube with the specular chain as its mip
//   levels (level i of n at roughness i / (n − 1), the draft's lod = roughness × (levels − 1))
//   and, in the key/value data, "HalvorenRoughness" (one value a level) and
//   "HalvorenIrradianceCoefficients" (nine lines of red, green, blue, as the glTF's
//   irradianceCoefficients), which the glTF that names the file carries as the light's.
#pragma once

#include "cube_maps/image_based_light.h"
#include "cube_maps/texel_format.h"

#include <array>
#include <string>

struct IblGltfOptions {
    double intensity = 1.0;
    // The environment's rotation, a unit quaternion x, y, z, w.
    std::array<double, 4> rotation{0.0, 0.0, 0.0, 1.0};
};

// Writes the .gltf and its pictures STEM_specular_LEVEL_FACE.png beside it. The specular side
// must be a power of two (ioException Writing otherwise); file errors are ioException of the
// file concerned.
void writeIblGltf(const std::string& fileName, const ImageBasedLight& light,
                  const IblGltfOptions& options = {});

// Writes the cube in a float format (RGBA16F, RGBA32F, RGB9E5 or R11G11B10F).
void writeIblKtx2(const std::string& fileName, const ImageBasedLight& light, TexelFormat format);

// The RGBD bytes (red, green, blue, divisor) of linear light, and back.
std::array<std::uint8_t, 4> packRgbd(const float rgb[3]);
std::array<float, 3> unpackRgbd(const std::array<std::uint8_t, 4>& rgbd);
