/*
 * Reads and writes KTX 1 textures, with one table translating between texel formats and GL's
 * names. Writing gathers views of the header, key/value data, level sizes and faces, and hands
 * them over in file order. Reading goes through checkedHeader, then settles the row order, then
 * walks the levels twice: first to check every position and the total size, then to copy. Images
 * in memory are top row first, so bottom-first files are turned over while copying.
 */
#include "cube_maps/ktx1_file.h"

#include "base/io_exception.h"
#include "codecs/little_endian.h"
#include "cube_maps/ktx_key_values.h"
#include "cube_maps/texture_file_io.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

using littleEndian::readU32;
using littleEndian::writeU32;

namespace {

constexpr std::array<std::uint8_t, 12> identifier = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31,
                                                     0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::size_t headerBytes = 64;
// Both are the field as read in little-endian order: a big-endian writer's 0x04030201 arrives with
// its bytes reversed.
constexpr std::uint32_t sameEndian = 0x04030201, otherEndian = 0x01020304;

// GL's names of a format: the type and format of its pixels (0 for a compressed one), its
// internal format and base internal format.
struct GlFormatName {
    TexelFormat format;
    std::uint32_t glType;
    // The size of the unit a reader of the other endianness would swap; 1 for single bytes and
    // compressed blocks.
    std::uint32_t glTypeSize;
    std::uint32_t glFormat;
    std::uint32_t glInternalFormat;
    std::uint32_t glBaseInternalFormat;
};

constexpr std::uint32_t glUnsignedByte = 0x1401, glHalfFloat = 0x140B, glFloat = 0x1406,
                        glUnsigned5999Rev = 0x8C3E, glUnsigned10f11f11fRev = 0x8C3B;
constexpr std::uint32_t glRed = 0x1903, glRg = 0x8227, glRgb = 0x1907, glRgba = 0x1908;

// Searched by format when writing and by internal format when reading, so both columns must stay
// free of duplicates. The array's count must match its rows: a larger one would add zeroed entries
// that match internal format 0.
constexpr std::array<GlFormatName, 14> glFormats = {{
    {TexelFormat::Rgba8Unorm, glUnsignedByte, 1, glRgba, 0x8058, glRgba},         // RGBA8
    {TexelFormat::Rgba8Srgb, glUnsignedByte, 1, glRgba, 0x8C43, glRgba},          // SRGB8_ALPHA8
    {TexelFormat::Rgba16Float, glHalfFloat, 2, glRgba, 0x881A, glRgba},           // RGBA16F
    {TexelFormat::Rgba32Float, glFloat, 4, glRgba, 0x8814, glRgba},               // RGBA32F
    {TexelFormat::Rgb9e5Float, glUnsigned5999Rev, 4, glRgb, 0x8C3D, glRgb},       // RGB9_E5
    {TexelFormat::Rg11b10Float, glUnsigned10f11f11fRev, 4, glRgb, 0x8C3A, glRgb}, // R11F_G11F_B10F
    {TexelFormat::Bc1Unorm, 0, 1, 0, 0x83F1, glRgba}, // COMPRESSED_RGBA_S3TC_DXT1_EXT
    {TexelFormat::Bc1Srgb, 0, 1, 0, 0x8C4D, glRgba},  // COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT
    {TexelFormat::Bc2Unorm, 0, 1, 0, 0x83F2, glRgba}, // COMPRESSED_RGBA_S3TC_DXT3_EXT
    {TexelFormat::Bc2Srgb, 0, 1, 0, 0x8C4E, glRgba},  // COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT
    {TexelFormat::Bc3Unorm, 0, 1, 0, 0x83F3, glRgba}, // COMPRESSED_RGBA_S3TC_DXT5_EXT
    {TexelFormat::Bc3Srgb, 0, 1, 0, 0x8C4F, glRgba},  // COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT
    {TexelFormat::Bc4Unorm, 0, 1, 0, 0x8DBB, glRed},  // COMPRESSED_RED_RGTC1
    {TexelFormat::Bc5Unorm, 0, 1, 0, 0x8DBD, glRg},   // COMPRESSED_RG_RGTC2
}};

// The pointer leads into the constant table, so it stays valid; null means that KTX 1 files cannot
// carry the format here.
const GlFormatName* nameOf(TexelFormat format) {
    for (const GlFormatName& name : glFormats) {
        if (name.format == format) {
            return &name;
        }
    }
    return nullptr;
}

// The outer remainder turns a full step of 4 into 0: 5 bytes need 3 more, 8 bytes need none.
std::size_t padTo4(std::uint64_t bytes) {
    return std::size_t((4 - bytes % 4) % 4);
}

// Being noreturn, it lets a function such as rowsTopFirst end in a refusal without returning a
// value.
[[noreturn]] void refuse(const std::string& fileName, const std::string& reason) {
    throw ioException(fileName, ioException::Reading, reason);
}

// The header's fields after the checks that need no more than the header and the key/value
// data.
struct Header {
    TexelFormat format;
    // After checkedHeader, width and height are 1 to maxTextureSide, faces is 1 or 6, and levels
    // is at least 1 even where the file says 0.
    std::uint32_t width, height, faces, levels;
    // A view into the caller's bytes, valid only as long as they are.
    std::span<const std::uint8_t> keyValues;
    // The offset of the first level's size field, at most the file's length.
    std::size_t dataStart;
};

// The checks run in an order that lets each rely on those before it: the length before any field
// is read, the endianness before any other number is believed, and the size before the mip count
// is derived from it.
Header checkedHeader(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    if (!looksLikeKtx1(bytes)) {
        refuse(fileName, "the file is not a KTX 1 file");
    }
    if (bytes.size() < headerBytes) {
        refuse(fileName, "the file is shorter than a KTX header");
    }
    const std::uint8_t* h = bytes.data();
    const std::uint32_t endianness = readU32(h + 12);
    if (endianness == otherEndian) {
        refuse(fileName, "big-endian KTX files are not supported");
    }
    if (endianness != sameEndian) {
        refuse(fileName, "the header's endianness field is damaged");
    }
    Header header{};
    const std::uint32_t internalFormat = readU32(h + 28);
    const auto known =
        std::find_if(glFormats.begin(), glFormats.end(), [&](const GlFormatName& name) {
            return name.glInternalFormat == internalFormat;
        });
    if (known == glFormats.end()) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%04X", unsigned(internalFormat));
        refuse(fileName, std::string("GL internal format ") + hex + " is not supported");
    }
    header.format = known->format;
    header.width = readU32(h + 36);
    header.height = readU32(h + 40);
    const std::uint32_t depth = readU32(h + 44);
    const std::uint32_t arrayElements = readU32(h + 48);
    header.faces = readU32(h + 52);
    const std::uint32_t levelCount = readU32(h + 56);
    const std::uint32_t keyValueBytes = readU32(h + 60);
    // A 2D texture or cube gives a depth of 0; 1 is accepted as meaning the same.
    if (depth > 1) {
        refuse(fileName, "volume textures are not supported");
    }
    // Even an array of one element is refused, since a non-zero count makes the file an array, and
    // an array cube's size field counts its faces differently.
    if (arrayElements != 0) {
        refuse(fileName, "texture arrays are not supported");
    }
    // The values are compared unsigned, before the casts to signed integers below, so a huge one
    // cannot turn negative and slip through.
    if (header.width < 1 || header.height < 1 || header.width > std::uint32_t(maxTextureSide) ||
        header.height > std::uint32_t(maxTextureSide)) {
        refuse(fileName, "the texture's size " + std::to_string(header.width) + " x " +
                             std::to_string(header.height) + " is outside 1 to " +
                             std::to_string(maxTextureSide));
    }
    if (header.faces != 1 && header.faces != 6) {
        refuse(fileName, "a texture has 1 or 6 faces, not " + std::to_string(header.faces));
    }
    if (header.faces == 6 && header.width != header.height) {
        refuse(fileName, "the cube map's faces are not square");
    }
    // 0 asks the loader to make the chain: the file holds the base level alone.
    header.levels = std::max<std::uint32_t>(levelCount, 1);
    const auto full =
        std::uint32_t(fullMipLevelCount({std::int32_t(header.width), std::int32_t(header.height)}));
    // A full chain halves the larger side down to 1, so 8 x 4 allows four levels. The bound also
    // limits the loops and the allocation in parseKtx1.
    if (header.levels > full) {
        refuse(fileName, "the file gives " + std::to_string(levelCount) +
                             " mip levels, more than its size has");
    }
    // The subtraction cannot wrap, because the file is already known to hold a whole header.
    // Adding to the file's number instead could overflow where std::size_t has 32 bits.
    if (keyValueBytes > bytes.size() - headerBytes) {
        refuse(fileName, "the key/value data runs past the end of the file");
    }
    header.keyValues = bytes.subspan(headerBytes, keyValueBytes);
    header.dataStart = headerBytes + keyValueBytes;
    return header;
}

// Whether the rows of the file's images run top first, from KTXorientation ("S=r,T=d").
bool rowsTopFirst(const Header& header, const std::string& fileName) {
    const auto orientation = findKtxValue(header.keyValues, "KTXorientation", fileName);
    if (!orientation) {
        // Without the key, a cube is taken as top row first and a 2D texture as bottom row first,
        // each following GL's custom for its kind.
        return header.faces == 6;
    }
    const std::string& text = *orientation;
    // The text is searched for its parts, not compared whole, so their order and a third
    // coordinate make no difference.
    if (text.find("S=l") != std::string::npos) {
        refuse(fileName, "orientation \"" + text + "\" (columns right to left) is not supported");
    }
    if (text.find("T=u") != std::string::npos) {
        return false;
    }
    if (text.find("T=d") != std::string::npos) {
        return true;
    }
    refuse(fileName, "orientation \"" + text + "\" is not understood");
}

// Row r moves to rows − 1 − r, so the first of four rows becomes the last. rowBytes must not be 0
// and must divide the image evenly, or the remainder would stay zero.
std::vector<std::uint8_t> rowsFlipped(std::span<const std::uint8_t> image, std::size_t rowBytes) {
    std::vector<std::uint8_t> flipped(image.size());
    const std::size_t rows = image.size() / rowBytes;
    for (std::size_t row = 0; row < rows; ++row) {
        std::copy_n(image.begin() + std::ptrdiff_t(row * rowBytes), rowBytes,
                    flipped.begin() + std::ptrdiff_t((rows - 1 - row) * rowBytes));
    }
    return flipped;
}

} // namespace

bool ktx1Carries(TexelFormat format) {
    return nameOf(format) != nullptr;
}

bool looksLikeKtx1(std::span<const std::uint8_t> bytes) {
    // The length test comes first because std::equal reads twelve bytes from the input without
    // knowing where it ends.
    return bytes.size() >= identifier.size() &&
           std::equal(identifier.begin(), identifier.end(), bytes.begin());
}

void writeKtx1File(const std::string& fileName, const TextureImages& texture) {
    // This has to come before the table lookup and the header, which take the texture's size,
    // faces and levels as given.
    checkTextureForWriting(texture, fileName);
    const GlFormatName* name = nameOf(texture.format);
    if (name == nullptr) {
        throw ioException(fileName, ioException::Writing,
                          std::string(texelFormatName(texture.format)) +
                              " cannot be written as KTX 1");
    }
    std::vector<std::uint8_t> keyValues;
    // States the row order the images have in memory. Without it, rowsTopFirst would take a 2D
    // texture for bottom row first and parseKtx1 would turn it over.
    appendKtxKeyValue(keyValues, "KTXorientation", "S=r,T=d");
    std::vector<std::uint8_t> head(headerBytes);
    std::uint8_t* h = head.data();
    std::copy(identifier.begin(), identifier.end(), h);
    writeU32(h + 12, sameEndian);
    writeU32(h + 16, name->glType);
    writeU32(h + 20, name->glTypeSize);
    writeU32(h + 24, name->glFormat);
    writeU32(h + 28, name->glInternalFormat);
    writeU32(h + 32, name->glBaseInternalFormat);
    writeU32(h + 36, std::uint32_t(texture.size.width));
    writeU32(h + 40, std::uint32_t(texture.size.height));
    writeU32(h + 44, 0); // pixelDepth
    writeU32(h + 48, 0); // numberOfArrayElements
    writeU32(h + 52, std::uint32_t(texture.faceCount));
    writeU32(h + 56, std::uint32_t(texture.levelCount()));
    // The key/value data must be complete by now: its length goes into the header, and the pieces
    // below view its storage.
    writeU32(h + 60, std::uint32_t(keyValues.size()));

    // Each level's image size (one face's bytes for a cube), then its faces. Every format
    // here has texels or blocks of 4 or more bytes, so no face or level needs padding.
    std::vector<std::array<std::uint8_t, 4>> sizes(std::size_t(texture.levelCount()));
    std::vector<std::span<const std::uint8_t>> pieces{head, keyValues};
    for (int level = 0; level < texture.levelCount(); ++level) {
        const auto& faces = texture.levels[std::size_t(level)];
        // A 4 x 4 RGBA8 cube level writes 64 here, not 384. With a single face the two meanings
        // agree, so the first face's size serves both kinds.
        writeU32(sizes[std::size_t(level)].data(), std::uint32_t(faces[0].size()));
        pieces.emplace_back(sizes[std::size_t(level)]);
        for (const auto& face : faces) {
            pieces.emplace_back(face);
        }
    }
    writeTextureFile(fileName, pieces);
}

// A missing key and a key with an empty value both come back as an empty string.
std::string ktx1Value(std::span<const std::uint8_t> bytes, const std::string& key,
                      const std::string& fileName) {
    const Header header = checkedHeader(bytes, fileName);
    return findKtxValue(header.keyValues, key, fileName).value_or("");
}

TextureImages parseKtx1(std::span<const std::uint8_t> bytes, const std::string& fileName,
                        std::uint64_t byteLimit) {
    const Header header = checkedHeader(bytes, fileName);
    TextureImages texture;
    texture.format = header.format;
    texture.size = {std::int32_t(header.width), std::int32_t(header.height)};
    texture.faceCount = int(header.faces);
    const bool topFirst = rowsTopFirst(header, fileName);
    // rowsFlipped moves whole rows of texels, but a block holds four rows inside it, so turning
    // such an image over would mean rewriting the blocks themselves.
    if (!topFirst && isBlockCompressed(texture.format)) {
        refuse(fileName, "compressed images stored bottom row first are not supported");
    }

    // Where each face of each level lies, all checked against the file and the limit before
    // any copy.
    std::vector<std::size_t> starts;
    std::uint64_t total = 0;
    // From here on, at never passes bytes.size(), which keeps the subtractions in the checks below
    // from wrapping.
    std::size_t at = header.dataStart;
    for (std::uint32_t level = 0; level < header.levels; ++level) {
        const IntSize size = mipLevelSize(texture.size, int(level));
        const std::uint64_t faceBytes =
            imageByteCount(texture.format, std::uint32_t(size.width), std::uint32_t(size.height));
        if (bytes.size() - at < 4) {
            refuse(fileName, "the file ends before level " + std::to_string(level));
        }
        // A cube that is no array gives one face's bytes; anything else the whole level's.
        const std::uint64_t expected = header.faces == 6 ? faceBytes : faceBytes * header.faces;
        const std::uint32_t imageSize = readU32(bytes.data() + at);
        // The size must match exactly, since the faces are stepped over by the computed faceBytes
        // and a different number would put the following levels out of place.
        if (imageSize != expected) {
            refuse(fileName, "level " + std::to_string(level) + " gives " +
                                 std::to_string(imageSize) + " bytes where its size needs " +
                                 std::to_string(expected));
        }
        at += 4;
        for (std::uint32_t face = 0; face < header.faces; ++face) {
            if (bytes.size() - at < faceBytes) {
                refuse(fileName,
                       "level " + std::to_string(level) + " runs past the end of the file");
            }
            // With data starting at 64, a 4 x 4 RGBA8 cube has its first size field at 64 and
            // faces at 68, 132 and so on to 388. The next level's size field is then at 452.
            starts.push_back(at);
            at += std::size_t(faceBytes);
            // Padding is skipped only as far as the file goes, so a file that ends right after its
            // last face is still accepted.
            at += std::min(padTo4(faceBytes), bytes.size() - at);
        }
        // The padding after a whole level; it is 0 when faceBytes is a multiple of 4.
        at += std::min(padTo4(faceBytes * header.faces), bytes.size() - at);
        total += faceBytes * header.faces;
        // Tested after each level, so an oversized texture is refused before any image is copied.
        if (total > byteLimit) {
            refuse(fileName, "the texture is larger than " + std::to_string(byteLimit) + " bytes");
        }
    }

    texture.levels.resize(header.levels);
    // This pass must visit levels and faces in the same order as the first, because starts is a
    // flat list matched by count alone.
    std::size_t next = 0;
    for (std::uint32_t level = 0; level < header.levels; ++level) {
        const IntSize size = mipLevelSize(texture.size, int(level));
        const std::size_t faceBytes = std::size_t(
            imageByteCount(texture.format, std::uint32_t(size.width), std::uint32_t(size.height)));
        for (std::uint32_t face = 0; face < header.faces; ++face) {
            const auto image = bytes.subspan(starts[next++], faceBytes);
            if (topFirst) {
                texture.levels[level].emplace_back(image.begin(), image.end());
            } else {
                // Only uncompressed images get here, so the height in texels is the number of
                // rows: a 4 x 2 RGBA8 face has 32 / 2 = 16 bytes a row.
                texture.levels[level].push_back(
                    rowsFlipped(image, faceBytes / std::size_t(size.height)));
            }
        }
    }
    return texture;
}

TextureImages readKtx1File(const std::string& fileName, std::uint64_t byteLimit) {
    TextureImages texture;
    // parseKtx1 copies the images out, so the texture does not depend on the bytes once the
    // callback has returned.
    readWholeTextureFile(fileName, [&](std::span<const std::uint8_t> bytes) {
        texture = parseKtx1(bytes, fileName, byteLimit);
    });
    return texture;
}
