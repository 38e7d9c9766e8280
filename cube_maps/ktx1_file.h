// KTX 1.1 files (the Khronos texture container for OpenGL), as engines such as Filament's
// cmgen write their cubes: a 64-byte header naming the GL internal format, the key/value
// data, then for each mip level largest first its image size and its faces (+X −X +Y −Y +Z
// −Z), each padded to 4 bytes. Facts from Khronos's published description of KTX 1.1.
#pragma once

#include "cube_maps/dds_file.h"
#include "cube_maps/texture_images.h"

#include <cstdint>
#include <span>
#include <string>

// True for the formats read and written here: RGBA8 (sRGB or not), RGBA16F, RGBA32F,
// RGB9E5, R11G11B10F and BC1 to BC5 (their RGBA forms).
bool ktx1Carries(TexelFormat format);

// Writes the texture little-endian with KTXorientation "S=r,T=d" (rows top first); a texture
// checkTextureForWriting refuses, or a format ktx1Carries does not take, is an ioException
// Writing with the reason, and no file is left behind.
void writeKtx1File(const std::string& fileName, const TextureImages& texture);

// Reads a little-endian 2D texture or cube, without arrays or volumes. The format is taken
// from glInternalFormat alone: writers are known to fill glType, glFormat and glTypeSize
// wrongly (cmgen writes the internal format into glType and glFormat). A cube's faces are
// taken as GL lays out a cube map (the first row at the face's top, as the loaders upload
// them unchanged); a 2D texture's rows follow KTXorientation, bottom first when it is
// missing, as GL's convention has them. Every size, count and image size is checked against
// the file (and the byte limit) before anything is allocated; a damaged, truncated, hostile
// or unknown file is an ioException Reading whose text says why.
TextureImages readKtx1File(const std::string& fileName,
                           std::uint64_t byteLimit = defaultTextureByteLimit);

// The same from bytes in memory (fileName names them in errors).
TextureImages parseKtx1(std::span<const std::uint8_t> bytes, const std::string& fileName,
                        std::uint64_t byteLimit = defaultTextureByteLimit);

// The value of one key of the file's key/value data (cmgen's "sh", say), or an empty text;
// the header and the key/value data are checked as parseKtx1 checks them.
std::string ktx1Value(std::span<const std::uint8_t> bytes, const std::string& key,
                      const std::string& fileName);

// True when the bytes start with the KTX 1.1 identifier.
bool looksLikeKtx1(std::span<const std::uint8_t> bytes);
