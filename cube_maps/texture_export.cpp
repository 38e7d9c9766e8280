/*
 * Turns the faces of a panorama into the encoded images of one texture. textureFromFaces checks
 * the request, makes a base picture for each GPU face (or one picture of the sphere) and passes it
 * to encodeChain, whose overload is chosen by whether the base holds 8-bit texels or float light.
 * Each mip level is filtered from the unencoded level before it, so the losses of encoding do not
 * add up along the chain. The face tasks share the outcome's texture, where each fills its own
 * slots, and a progress counter under a lock.
 */
#include "cube_maps/texture_export.h"

#include "cube_maps/block_compression.h"
#include "cube_maps/mip_chain.h"
#include "cube_maps/texel_encoding.h"
#include "documents/cube_conventions.h"
#include "geometry/sphere_conversion.h"
#include "image/float_image.h"
#include "image/raw_image.h"

#include <algorithm>
#include <mutex>
#include <numbers>
#include <optional>

namespace {

// Both formats get the same sRGB-encoded bytes here; only the format recorded in the texture
// differs.
bool isEightBit(TexelFormat format) {
    return format == TexelFormat::Rgba8Srgb || format == TexelFormat::Rgba8Unorm;
}

// A level made in linear light, encoded in the format; 8-bit texels clip light above 1.
std::vector<std::uint8_t> encodeLevel(const LinearImage& linear, TexelFormat format,
                                      unsigned threads) {
    // The block compressor takes 8-bit texels, so block formats share the conversion to sRGB
    // bytes, the Unorm ones too.
    if (isEightBit(format) || isBlockCompressed(format)) {
        const Rgba8Image encoded = srgb8FromLinear(linear, threads);
        return isBlockCompressed(format) ? compressBlocks(encoded, format, threads) : encoded.bytes;
    }
    return encodeTexels(linear, format, threads);
}

// One face (or the picture) with its chain, in the requested format. Each level is encoded
// as soon as it is made, and the float level dropped once the next is made from it; level 0
// is encoded and level 1 made from the 8-bit texels directly.
std::vector<std::vector<std::uint8_t>> encodeChain(const Rgba8Image& base, TexelFormat format,
                                                   int levels, unsigned threads) {
    std::vector<std::vector<std::uint8_t>> images;
    images.reserve(std::size_t(levels));
    // Empty during the pass for level 0, whose three branches read only base; the end of that pass
    // puts level 1 here.
    LinearImage linear;
    for (int level = 0; level < levels; ++level) {
        if (level == 0 && isBlockCompressed(format)) {
            images.push_back(compressBlocks(base, format, threads));
        } else if (level == 0 && isEightBit(format)) {
            images.push_back(base.bytes); // the face's own bytes
        } else if (level == 0) {
            images.push_back(encodeSrgb8Texels(base, format, threads));
        } else {
            images.push_back(encodeLevel(linear, format, threads));
        }
        // The last level needs no successor, so nothing is filtered after it. With 3 levels, pass
        // 0 encodes base and makes level 1, pass 1 encodes level 1 and makes level 2, and pass 2
        // only encodes.
        if (level + 1 < levels) {
            linear = level == 0 ? nextMipLevel(base, threads) : nextMipLevel(linear, threads);
        }
    }
    return images;
}

// The same from a face of float light.
std::vector<std::vector<std::uint8_t>> encodeChain(LinearImage linear, TexelFormat format,
                                                   int levels, unsigned threads) {
    std::vector<std::vector<std::uint8_t>> images;
    images.reserve(std::size_t(levels));
    for (int level = 0; level < levels; ++level) {
        // At this point linear holds exactly this level, the first time the face as passed in.
        // Encoding must come before the line that replaces it with the next level.
        images.push_back(encodeLevel(linear, format, threads));
        if (level + 1 < levels) {
            linear = nextMipLevel(linear, threads);
        }
    }
    return images;
}

// Whether some channel of the float faces is above 1, which 8-bit texels cannot hold.
bool holdsLightAboveWhite(const FaceImages& faces) {
    for (const FaceReader& face : faces) {
        for (int y = 0; y < face.height(); ++y) {
            // Reads the row's bytes as three floats a pixel, which is right only for rgbFloat32
            // faces; the caller tests for that format first.
            const auto* light = reinterpret_cast<const float*>(face.row(y));
            // A NaN compares false and so does not count as light above 1.
            if (std::any_of(light, light + 3 * face.width(), [](float v) { return v > 1.0f; })) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

Rgba8Image gpuCubeFace(const FaceImages& faces, int gpuFace, IntSize size) {
    // The GPU cube map's faces +X −X +Y −Y +Z −Z are the six files of the OpenGL
    // convention, each upright as we hold it.
    const FaceReader& source = faces[faceIndex(openGlFaces.placements[std::size_t(gpuFace)].face)];
    return rgbaTopFirst(source, size);
}

// Uses the same placement table as gpuCubeFace, so 8-bit and float cubes come out in one face
// order.
LinearImage gpuCubeLight(const FaceImages& faces, int gpuFace, IntSize size) {
    const FaceReader& source = faces[faceIndex(openGlFaces.placements[std::size_t(gpuFace)].face)];
    return lightTopFirst(source, size);
}

TextureOutcome textureFromFaces(const FaceImages& faces, const TextureRequest& request) {
    TextureOutcome outcome;
    const std::optional<PixelFormat> faceFormat = facesFormat(faces);
    if (!faceFormat) {
        outcome.problem = "the panorama has no faces";
        return outcome;
    }
    const bool light = *faceFormat == PixelFormat::rgbFloat32;
    // An uncompressed format passes without the codec being asked.
    if (isBlockCompressed(request.format) && !canCompressBlocks(request.format)) {
        outcome.problem = std::string(texelFormatName(request.format)) + " cannot be written";
        return outcome;
    }
    // Read only after facesFormat has found a format, since without faces there is no side to fall
    // back on.
    const int frontSide = faces[0].width();
    const int side = request.side > 0 ? request.side : frontSide;
    const IntSize size =
        request.shape == TextureShape::Cube ? IntSize{side, side} : IntSize{2 * side, side};
    // Testing the width is enough, as the height is never larger. An equirectangular picture is
    // twice as wide as high, so a side of 8192 passes with width 16384 and 8193 is refused.
    if (side < 1 || size.width > maxTextureSide) {
        outcome.problem = "the texture would be " + std::to_string(size.width) + " x " +
                          std::to_string(size.height) + ", beyond " +
                          std::to_string(maxTextureSide) + " texels a side";
        return outcome;
    }
    const int full = fullMipLevelCount(size);
    const int levels = request.levels == 0 ? full : request.levels;
    // A cube of side 1024 has a full chain of 11 levels: a request for 0 becomes 11, while 12 or a
    // negative count is refused.
    if (levels < 1 || levels > full) {
        outcome.problem = "a " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                          " texture has 1 to " + std::to_string(full) + " mip levels";
        return outcome;
    }

    TextureImages& texture = outcome.texture;
    texture.format = request.format;
    texture.size = size;
    texture.faceCount = request.shape == TextureShape::Cube ? 6 : 1;
    // All slots exist before a task starts. Each task then assigns only the elements of its own
    // face, so faces may finish in any order without a lock, as long as the outer vectors are not
    // resized meanwhile.
    texture.levels.assign(std::size_t(levels),
                          std::vector<std::vector<std::uint8_t>>(std::size_t(texture.faceCount)));
    std::mutex progressLock;
    int facesDone = 0;
    // Takes base as auto because it is an Rgba8Image or a LinearImage; its type selects the
    // encodeChain overload.
    const auto store = [&](int face, auto base, unsigned threads) {
        auto images = encodeChain(std::move(base), request.format, levels, threads);
        for (int level = 0; level < levels; ++level) {
            texture.levels[std::size_t(level)][std::size_t(face)] =
                std::move(images[std::size_t(level)]);
        }
        if (request.progress) {
            // Held over both the count and the call, so the numbers reach the callback in rising
            // order. A slow callback holds up other faces that are finishing.
            const std::lock_guard<std::mutex> hold(progressLock);
            request.progress(++facesDone, texture.faceCount);
        }
    };
    if (request.shape == TextureShape::Cube) {
        // The faces are made side by side, each filtering its levels on its share of the
        // threads.
        const unsigned threads = resolveThreadCount(request.threads);
        runTasks(6, threads, [&](int face) {
            // Rounded up, so that threads beyond six are put to use: 8 threads give each face 2,
            // while 6 or fewer give 1.
            const unsigned share = std::max(1u, (threads + 5) / 6);
            if (light) {
                store(face, gpuCubeLight(faces, face, size), share);
            } else {
                store(face, gpuCubeFace(faces, face, size), share);
            }
        });
    } else if (light) {
        FloatImage sphere(size);
        cubeToSphere(faces, sphere, -std::numbers::pi / 2, std::numbers::pi / 2, request.threads);
        // Presents the sphere's rows as if they were a face, so that lightTopFirst can read them.
        // The stride is that of packed rows: 2048 pixels take 24576 bytes. The sphere has to stay
        // alive while rows is read.
        const FaceReader rows(reinterpret_cast<const std::uint8_t*>(sphere.row(0)), size,
                              std::ptrdiff_t(size.width) * 3 * std::ptrdiff_t(sizeof(float)),
                              PixelFormat::rgbFloat32);
        store(0, lightTopFirst(rows, size), request.threads);
    } else {
        RawImage sphere(size);
        cubeToSphere(faces, sphere, -std::numbers::pi / 2, std::numbers::pi / 2, request.threads);
        store(0, rgbaTopFirst(FaceReader(sphere.pixels, sphere.size(), sphere.stride), size),
              request.threads);
    }
    // The order of the tests matters: light guards the reading of rows as floats, and the scan
    // over all pixels is left out for formats that keep values above 1. The scan looks at the
    // source faces, not the encoded texels, and a notice does not make the texture a failure.
    if (light && (isEightBit(request.format) || isBlockCompressed(request.format)) &&
        holdsLightAboveWhite(faces)) {
        outcome.notice = std::string("light above white is clipped in ") +
                         std::string(texelFormatName(request.format)) +
                         " texels; rgba16f, rgba32f, rgb9e5 and r11g11b10f keep it";
    }
    return outcome;
}
