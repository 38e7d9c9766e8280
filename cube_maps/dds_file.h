// DDS files (DirectDraw Surface, as Direct3D's texture tools write them): the 128-byte
// header, with its 20-byte DX10 extension where the format needs one, then for each face the
// images of its mip chain, largest first. A cube lists all six faces in GPU order; a 2D
// texture has one. Facts from Microsoft's "DDS_HEADER", "DDS_PIXELFORMAT",
// "DDS_HEADER_DXT10" and "DXGI_FORMAT" reference pages and the "Programming Guide for DDS".
#pragma once

#include "cube_maps/texture_images.h"

#include <cstdint>
#include <span>
#include <string>

// Which header names the format: the legacy one (pixel masks or a FourCC), which every DDS
// reader knows, or the DX10 extension, which alone can say sRGB or RGB9E5.
enum class DdsHeaderKind { Legacy, Dx10 };

// True when that header can name the format: the legacy header names RGBA8 (as B, G, R, A
// bytes), RGBA16F, RGBA32F and BC1 to BC5 without sRGB; the DX10 header names every format.
bool ddsHeaderNames(DdsHeaderKind kind, TexelFormat format);

// Writes the texture; a texture checkTextureForWriting refuses, or a format the header cannot
// name, is an ioException Writing with the reason, and no file is left behind.
void writeDdsFile(const std::string& fileName, const TextureImages& texture, DdsHeaderKind kind);

// The largest sum of image bytes a reader accepts unless told otherwise: a 4096-face cube of
// RGBA32F with all its mips fits.
inline constexpr std::uint64_t defaultTextureByteLimit = std::uint64_t(3) << 30;

// Reads the file's texture: 2D textures and complete cubes, without arrays or volumes, in the
// formats above and the legacy RGB and RGBA layouts of whole bytes. Every size, count and
// offset is checked against the file (and the byte limit) before anything is allocated; a
// damaged, truncated or unknown file is an ioException Reading whose text says why.
TextureImages readDdsFile(const std::string& fileName,
                          std::uint64_t byteLimit = defaultTextureByteLimit);

// The same from bytes in memory (fileName names them in errors).
TextureImages parseDds(std::span<const std::uint8_t> bytes, const std::string& fileName,
                       std::uint64_t byteLimit = defaultTextureByteLimit);

// True when the bytes start as a DDS file does.
bool looksLikeDds(std::span<const std::uint8_t> bytes);
