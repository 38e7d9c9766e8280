/*
 * Builds the six linear faces either from panorama faces or from level 0 of a texture, choosing
 * the decoding path by pixel or texel format.
 */
#include "cube_maps/linear_cube.h"

#include "base/io_exception.h"
#include "cube_maps/block_compression.h"
#include "cube_maps/texel_encoding.h"
#include "cube_maps/texture_export.h"
#include "geometry/parallel_tasks.h"

LinearCube linearCubeFromFaces(const FaceImages& faces) {
    // Face 0 gives the side for all six, and one format decides the path for the whole cube.
    const int side = faces[0].width();
    const bool light = facesFormat(faces) == PixelFormat::rgbFloat32;
    LinearCube cube;
    for (int face = 0; face < 6; ++face) {
        cube[std::size_t(face)] = light ? gpuCubeLight(faces, face, {side, side})
                                        : linearFromSrgb8(gpuCubeFace(faces, face, {side, side}));
    }
    return cube;
}

LinearCube linearCubeFromTexture(const TextureImages& texture, const std::string& fileName) {
    if (!texture.isCube() || texture.levels.empty()) {
        throw ioException(fileName, ioException::Reading, "the texture is not a cube map");
    }
    LinearCube cube;
    // Each task writes only its own element of the cube, so the faces need no lock between them.
    runTasks(6, allThreads, [&](int face) {
        const auto& bytes = texture.levels[0][std::size_t(face)];
        cube[std::size_t(face)] =
            isBlockCompressed(texture.format)
                ? linearFromSrgb8(decompressBlocks(bytes, texture.format, texture.size))
                : decodeTexels(bytes, texture.format, texture.size);
    });
    return cube;
}
