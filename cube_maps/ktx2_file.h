// KTX 2.0 files (the Khronos texture container): the header and its index, the level index,
// the data format descriptor, the key/value data (KTXorientation "rd", KTXwriter), then the
// mip levels smallest first, each holding its faces one after another (+X −X +Y −Y +Z −Z),
// rows top first. Levels may be Zstandard-compressed one by one, as KTX 2.0 and Khronos's data
// format descriptor 1.3 lay them out.
#pragma once

#include "cube_maps/dds_file.h"
#include "cube_maps/texture_images.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct Ktx2WriteOptions {
    // 0 for levels stored as they are; 1 to 22 compresses each level with Zstandard at that
    // level (supercompression scheme 2).
    int zstdLevel = 0;
};

// Text entries of the key/value data besides KTXorientation and KTXwriter; their keys must
// not start with "KTX" or "ktx", which the rules reserve.
using Ktx2KeyValues = std::vector<std::pair<std::string, std::string>>;

// True for the formats a KTX2 file can carry here: RGBA8 (sRGB or not), RGBA16F, RGBA32F,
// RGB9E5 and BC1 to BC5.
bool ktx2Carries(TexelFormat format);

// Writes the texture; a texture checkTextureForWriting refuses, or a format ktx2Carries does
// not take, is an ioException Writing with the reason, and no file is left behind.
void writeKtx2File(const std::string& fileName, const TextureImages& texture,
                   const Ktx2WriteOptions& options = {}, const Ktx2KeyValues& keyValues = {});

// Reads a 2D texture or a cube, without arrays or volumes, stored as it is or Zstandard
// compressed. Every offset and length is checked against the file, the level sizes against
// what the format and size give, and their sum against the byte limit before anything is
// allocated; a damaged, truncated or unknown file, or one whose supercompression cannot be
// undone here, is an ioException Reading whose text says why.
TextureImages readKtx2File(const std::string& fileName,
                           std::uint64_t byteLimit = defaultTextureByteLimit);

// The same from bytes in memory (fileName names them in errors).
TextureImages parseKtx2(std::span<const std::uint8_t> bytes, const std::string& fileName,
                        std::uint64_t byteLimit = defaultTextureByteLimit);

// True when the bytes start with the KTX 2.0 identifier.
bool looksLikeKtx2(std::span<const std::uint8_t> bytes);
