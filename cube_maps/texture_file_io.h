// Reading and writing a texture file whole: a reader checks the mapped bytes and copies out
// what it needs; a writer's pieces go into a file beside the target that replaces it once
// complete. Failures are the file's ioException.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// Maps the file and hands its bytes to parse; an empty file or one that cannot be mapped is
// a reading error with the reason "the file is empty" or the system's text.
void readWholeTextureFile(const std::string& fileName,
                          const std::function<void(std::span<const std::uint8_t>)>& parse);

// Writes the pieces one after the other as the file.
void writeTextureFile(const std::string& fileName,
                      const std::vector<std::span<const std::uint8_t>>& pieces);

// What a file is by its first bytes: a DDS file, a KTX 1 or KTX 2.0 file, or none of them
// (also when it cannot be read).
enum class TextureFileKind { None, Dds, Ktx1, Ktx2 };
TextureFileKind textureFileKindOf(const std::string& fileName);

// "DDS", "KTX 1", "KTX2".
const char* textureFileKindName(TextureFileKind kind);

struct TextureImages;

// The texture of a DDS, KTX 1 or KTX2 file, by its first bytes, through that format's reader;
// any other file is an ioException Reading "the file is not a DDS or KTX texture".
TextureImages readTextureFile(const std::string& fileName);
