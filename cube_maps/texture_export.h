// The texture a file is written from, made from the cube's 8-bit faces: a cube in GPU face
// order (the faces as documents/cube_conventions.h places them for the GPU cube map, top
// row first) or the equirectangular picture of the sphere, with its mip chain. Level 0 of
// the 8-bit and block formats holds the face bytes as they are; every other level, and every
// level of the float formats, comes from the faces taken into linear light (sRGB) and
// filtered there (cube_maps/mip_chain.h).
#pragma once

#include "cube_maps/rgba8_image.h"
#include "cube_maps/texture_images.h"
#include "geometry/face_images.h"
#include "geometry/parallel_tasks.h"

#include <functional>
#include <string>

enum class TextureShape { Cube, Equirect };

struct TextureRequest {
    TexelFormat format = TexelFormat::Rgba8Srgb;
    TextureShape shape = TextureShape::Cube;
    // Mip levels; 0 for a full chain down to 1 × 1.
    int levels = 0;
    // The side of each cube face, or the height of the equirectangular picture (its width
    // twice that); 0 keeps the side of Front. Faces of other sides are stretched to it by
    // nearest pixel, as the six-file conventions do when saving.
    int side = 0;
    unsigned threads = allThreads;
    // Told after each face (or the one picture) is made: faces done, of all; called on one
    // thread at a time, from whichever thread finished the face.
    std::function<void(int done, int total)> progress;
};

// The texture, or no texture and the reason in problem: faces missing, a side or level count
// out of range, a format the block codec cannot write.
struct TextureOutcome {
    TextureImages texture;
    std::string problem;
    // What the user is told beside a texture made: the float panorama's light above white
    // clipped into 8-bit texels.
    std::string notice;
};

TextureOutcome textureFromFaces(const FaceImages& faces, const TextureRequest& request);

// Face `gpuFace` (0 to 5: +X −X +Y −Y +Z −Z) of the GPU cube map, stretched to the size by
// nearest pixel, top row first; the faces must be usable (facesUsable).
Rgba8Image gpuCubeFace(const FaceImages& faces, int gpuFace, IntSize size);
// The same of float faces, in linear light.
LinearImage gpuCubeLight(const FaceImages& faces, int gpuFace, IntSize size);
