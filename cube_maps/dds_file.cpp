/*
 * Turns DDS files into TextureImages and back. parseDds works on the file's bytes in memory: it
 * checks the header, size, format, faces and level count, adds up what the images take and only
 * then copies them, and it throws through refuse at the first thing it does not take. writeDdsFile
 * fills a legacy or a DX10 header and passes it on with the images as a list of spans. The file
 * holds face after face, each with its levels, while TextureImages is indexed by level and then
 * face, so both directions loop over faces outside and levels inside.
 */
#include "cube_maps/dds_file.h"

#include "base/io_exception.h"
#include "codecs/little_endian.h"
#include "cube_maps/texture_file_io.h"

#include <array>
#include <optional>
#include <vector>

using littleEndian::readU32;
using littleEndian::writeU32;

namespace {

// "DDS " and the header's fields, as byte offsets from the start of the file.
constexpr std::uint32_t magic = 0x20534444;
// The 4 bytes of the magic and the 124 of the header. The offsets below count the magic, so each
// is 4 more than the field's place in DDS_HEADER.
constexpr std::size_t headerBytes = 128;
constexpr std::size_t dx10Bytes = 20;
constexpr std::size_t offSize = 4, offFlags = 8, offHeight = 12, offWidth = 16, offPitch = 20,
                      offDepth = 24, offMipCount = 28, offFormatSize = 76, offFormatFlags = 80,
                      offFourCc = 84, offBitCount = 88, offRedMask = 92, offGreenMask = 96,
                      offBlueMask = 100, offAlphaMask = 104, offCaps = 108, offCaps2 = 112;
// These lie past headerBytes, so they may be read only once the file is known to hold the DX10
// header as well.
constexpr std::size_t offDxgiFormat = 128, offDimension = 132, offMiscFlag = 136,
                      offArraySize = 140;

// DDS_HEADER flags.
constexpr std::uint32_t flagCaps = 0x1, flagHeight = 0x2, flagWidth = 0x4, flagPitch = 0x8,
                        flagPixelFormat = 0x1000, flagMipCount = 0x20000, flagLinearSize = 0x80000,
                        flagDepth = 0x800000;
// DDS_PIXELFORMAT flags.
constexpr std::uint32_t formatAlphaPixels = 0x1, formatFourCc = 0x4, formatRgb = 0x40;
// Caps: complex, texture, mip map; caps2: cube map with all six faces, volume.
constexpr std::uint32_t capsComplex = 0x8, capsTexture = 0x1000, capsMipMap = 0x400000;
// caps2AllFaces is six bits, 0x400 to 0x8000, one for each face.
constexpr std::uint32_t caps2CubeMap = 0x200, caps2AllFaces = 0xfc00, caps2Volume = 0x200000;
// DDS_HEADER_DXT10: a 2D resource, the cube flag.
constexpr std::uint32_t dimensionTexture2d = 3, miscTextureCube = 0x4;

// The reference to an array of 5 admits only four-letter literals, with their closing zero. The
// first letter takes the lowest byte, which is how readU32 sees the letters in the file.
constexpr std::uint32_t fourCc(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

// D3DFMT_A16B16G16R16F and D3DFMT_A32B32G32R32F, written as the FourCC field's number.
constexpr std::uint32_t fourCcRgba16Float = 113, fourCcRgba32Float = 116;

// The table made of these is searched both ways: dxgiOf goes from format to number, parseDds from
// number to format.
struct DxgiName {
    std::uint32_t dxgi;
    TexelFormat format;
};

// DXGI_FORMAT values of the formats we read and write.
constexpr std::array<DxgiName, 14> dxgiNames = {{
    {2, TexelFormat::Rgba32Float},
    {10, TexelFormat::Rgba16Float},
    {26, TexelFormat::Rg11b10Float},
    {28, TexelFormat::Rgba8Unorm},
    {29, TexelFormat::Rgba8Srgb},
    {67, TexelFormat::Rgb9e5Float},
    {71, TexelFormat::Bc1Unorm},
    {72, TexelFormat::Bc1Srgb},
    {74, TexelFormat::Bc2Unorm},
    {75, TexelFormat::Bc2Srgb},
    {77, TexelFormat::Bc3Unorm},
    {78, TexelFormat::Bc3Srgb},
    {80, TexelFormat::Bc4Unorm},
    {83, TexelFormat::Bc5Unorm},
}};
// B8G8R8A8_UNORM and its sRGB twin, read as RGBA with red and blue swapped.
constexpr std::uint32_t dxgiBgra8 = 87, dxgiBgra8Srgb = 91;

// For reading only, where several codes may lead to one format; legacyFourCcOf picks the single
// code to write.
struct FourCcName {
    std::uint32_t code;
    TexelFormat format;
};

// DXT2 and DXT4 differ from DXT3 and DXT5 only in that their colours are premultiplied by alpha.
// The blocks are taken as stored and that difference is not kept. The code for Rgba32Float is
// matched in parseDds itself.
constexpr std::array<FourCcName, 10> fourCcNames = {{
    {fourCc("DXT1"), TexelFormat::Bc1Unorm},
    {fourCc("DXT2"), TexelFormat::Bc2Unorm},
    {fourCc("DXT3"), TexelFormat::Bc2Unorm},
    {fourCc("DXT4"), TexelFormat::Bc3Unorm},
    {fourCc("DXT5"), TexelFormat::Bc3Unorm},
    {fourCc("ATI1"), TexelFormat::Bc4Unorm},
    {fourCc("BC4U"), TexelFormat::Bc4Unorm},
    {fourCc("ATI2"), TexelFormat::Bc5Unorm},
    {fourCc("BC5U"), TexelFormat::Bc5Unorm},
    {fourCcRgba16Float, TexelFormat::Rgba16Float},
}};

// Each format stands once in the table, so the first hit is the only one. The BGRA numbers are not
// in it and so are read but not written.
std::optional<std::uint32_t> dxgiOf(TexelFormat format) {
    for (const DxgiName& name : dxgiNames) {
        if (name.format == format) {
            return name.dxgi;
        }
    }
    return std::nullopt;
}

// Formats without a code of their own, such as the sRGB ones, give nullopt. So does Rgba8Unorm,
// which a legacy header describes by masks instead.
std::optional<std::uint32_t> legacyFourCcOf(TexelFormat format) {
    switch (format) {
    case TexelFormat::Rgba16Float:
        return fourCcRgba16Float;
    case TexelFormat::Rgba32Float:
        return fourCcRgba32Float;
    case TexelFormat::Bc1Unorm:
        return fourCc("DXT1");
    case TexelFormat::Bc2Unorm:
        return fourCc("DXT3");
    case TexelFormat::Bc3Unorm:
        return fourCc("DXT5");
    case TexelFormat::Bc4Unorm:
        return fourCc("ATI1");
    case TexelFormat::Bc5Unorm:
        return fourCc("ATI2");
    default:
        return std::nullopt;
    }
}

// A legacy uncompressed layout of whole bytes: where red, green, blue and alpha sit in each
// texel of bytesPerTexel bytes (−1: no alpha, taken as opaque).
struct ByteLayout {
    int bytesPerTexel = 4;
    // Indexed by channel, holding the byte's place: texels stored as blue, green, red, alpha have
    // {2, 1, 0, 3}.
    std::array<int, 4> position{0, 1, 2, 3};
};

// Finds only a mask that covers exactly one whole byte of the texel: 0x00ff0000 gives 2, while
// 0xf800, the red of a 16-bit 565 texel, gives nullopt. In a 3-byte texel 0xff000000 is not found
// either, so the position stays inside the texel.
std::optional<int> bytePositionOf(std::uint32_t mask, int bytesPerTexel) {
    for (int i = 0; i < bytesPerTexel; ++i) {
        if (mask == 0xffu << (8 * i)) {
            return i;
        }
    }
    return std::nullopt;
}

// Reads masks as little-endian numbers, so byte 0 of a mask is the first byte of the texel in the
// file. A single mask that is not a whole byte refuses the layout, since rgbaFromLayout moves
// bytes and does not shift bits.
std::optional<ByteLayout> legacyByteLayout(const std::uint8_t* header) {
    const std::uint32_t flags = readU32(header + offFormatFlags);
    const std::uint32_t bits = readU32(header + offBitCount);
    if ((flags & formatRgb) == 0 || (bits != 24 && bits != 32)) {
        return std::nullopt;
    }
    ByteLayout layout;
    layout.bytesPerTexel = int(bits / 8);
    const std::uint32_t masks[3] = {readU32(header + offRedMask), readU32(header + offGreenMask),
                                    readU32(header + offBlueMask)};
    for (int c = 0; c < 3; ++c) {
        const auto position = bytePositionOf(masks[c], layout.bytesPerTexel);
        if (!position) {
            return std::nullopt;
        }
        layout.position[std::size_t(c)] = *position;
    }
    // The alpha mask counts only when the flag says so. Without it the fourth byte of a 32-bit
    // texel is filler, and alpha reads as 255.
    layout.position[3] = -1;
    if ((flags & formatAlphaPixels) != 0) {
        const auto position = bytePositionOf(readU32(header + offAlphaMask), layout.bytesPerTexel);
        if (!position) {
            return std::nullopt;
        }
        layout.position[3] = *position;
    }
    return layout;
}

// stored must hold texels times bytesPerTexel bytes; parseDds cuts the span to that length.
std::vector<std::uint8_t> rgbaFromLayout(std::span<const std::uint8_t> stored,
                                         const ByteLayout& layout, std::size_t texels) {
    std::vector<std::uint8_t> rgba(texels * 4);
    for (std::size_t i = 0; i < texels; ++i) {
        const std::uint8_t* in = stored.data() + i * std::size_t(layout.bytesPerTexel);
        for (std::size_t c = 0; c < 4; ++c) {
            const int at = layout.position[c];
            // With positions {2, 1, 0, −1} and 3 bytes a texel, the bytes 10, 20, 30 become 30,
            // 20, 10, 255.
            rgba[4 * i + c] = at >= 0 ? in[at] : 255;
        }
    }
    return rgba;
}

// The swap is its own inverse, so the writer uses it for RGBA to BGRA and the reader for the way
// back. It works on a copy because the writer's images must stay as they are.
std::vector<std::uint8_t> swapRedBlue(std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> swapped(rgba.begin(), rgba.end());
    for (std::size_t i = 0; i + 3 < swapped.size(); i += 4) {
        std::swap(swapped[i], swapped[i + 2]);
    }
    return swapped;
}

// Being noreturn, it lets parseDds go on after a failed check without a return, for instance where
// it dereferences layout.
[[noreturn]] void refuse(const std::string& fileName, const std::string& reason) {
    throw ioException(fileName, ioException::Reading, reason);
}

} // namespace

// writeDdsFile asks this before it dereferences dxgiOf or legacyFourCcOf, so a format accepted
// here must have a value there. Rgba8Unorm is named apart because its legacy header carries masks
// and no FourCC.
bool ddsHeaderNames(DdsHeaderKind kind, TexelFormat format) {
    if (kind == DdsHeaderKind::Dx10) {
        return dxgiOf(format).has_value();
    }
    return format == TexelFormat::Rgba8Unorm || legacyFourCcOf(format).has_value();
}

// The length is tested first, so input of fewer than 4 bytes answers false without being read.
bool looksLikeDds(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && readU32(bytes.data()) == magic;
}

void writeDdsFile(const std::string& fileName, const TextureImages& texture, DdsHeaderKind kind) {
    checkTextureForWriting(texture, fileName);
    // Thrown before writeTextureFile is called, so a format that the header cannot name writes
    // nothing.
    if (!ddsHeaderNames(kind, texture.format)) {
        throw ioException(fileName, ioException::Writing,
                          std::string(texelFormatName(texture.format)) + " has no " +
                              (kind == DdsHeaderKind::Legacy ? "legacy" : "DX10") + " DDS header");
    }
    // Large enough for either kind and zeroed, so fields not set below, such as the depth and the
    // reserved words, go out as 0. Only the first written bytes reach the file: 128 for legacy,
    // 148 for DX10.
    std::array<std::uint8_t, headerBytes + dx10Bytes> header{};
    std::uint8_t* h = header.data();
    const bool compressed = isBlockCompressed(texture.format);
    const std::uint32_t width = std::uint32_t(texture.size.width);
    const std::uint32_t height = std::uint32_t(texture.size.height);
    writeU32(h, magic);
    writeU32(h + offSize, 124);
    writeU32(h + offFlags, flagCaps | flagHeight | flagWidth | flagPixelFormat | flagMipCount |
                               (compressed ? flagLinearSize : flagPitch));
    writeU32(h + offHeight, height);
    writeU32(h + offWidth, width);
    // The pitch of a row, or the bytes of the top level for block formats.
    writeU32(h + offPitch, compressed ? std::uint32_t(imageByteCount(texture.format, width, height))
                                      : width * std::uint32_t(bytesPerBlock(texture.format)));
    writeU32(h + offMipCount, std::uint32_t(texture.levelCount()));
    writeU32(h + offFormatSize, 32);
    std::size_t written = headerBytes;
    if (kind == DdsHeaderKind::Dx10) {
        writeU32(h + offFormatFlags, formatFourCc);
        // This code tells a reader that 20 more header bytes stand before the images; written
        // grows by the same amount below.
        writeU32(h + offFourCc, fourCc("DX10"));
        writeU32(h + offDxgiFormat, *dxgiOf(texture.format));
        writeU32(h + offDimension, dimensionTexture2d);
        // A DX10 cube is marked twice, here and in caps2 below. The array size counts whole cubes,
        // so it stays 1 with six faces.
        writeU32(h + offMiscFlag, texture.isCube() ? miscTextureCube : 0);
        writeU32(h + offArraySize, 1);
        written += dx10Bytes;
    } else if (texture.format == TexelFormat::Rgba8Unorm) {
        // As a little-endian number, red's mask 0x00ff0000 is the third byte, so these masks
        // promise blue, green, red, alpha. The images must be swapped to match, which the swap
        // flag below sees to; change both together.
        writeU32(h + offFormatFlags, formatRgb | formatAlphaPixels);
        writeU32(h + offBitCount, 32);
        writeU32(h + offRedMask, 0x00ff0000);
        writeU32(h + offGreenMask, 0x0000ff00);
        writeU32(h + offBlueMask, 0x000000ff);
        writeU32(h + offAlphaMask, 0xff000000);
    } else {
        writeU32(h + offFormatFlags, formatFourCc);
        writeU32(h + offFourCc, *legacyFourCcOf(texture.format));
    }
    const bool complex = texture.isCube() || texture.levelCount() > 1;
    writeU32(h + offCaps, capsTexture | (complex ? capsComplex : 0) |
                              (texture.levelCount() > 1 ? capsMipMap : 0));
    writeU32(h + offCaps2, texture.isCube() ? caps2CubeMap | caps2AllFaces : 0);

    // Face after face, each with its chain, largest first; the legacy RGBA8 layout
    // (D3DFMT_A8R8G8B8) stores blue, green, red, alpha.
    const bool swap = kind == DdsHeaderKind::Legacy && texture.format == TexelFormat::Rgba8Unorm;
    // pieces holds only views, into header, swapped and the texture's own images, so all of these
    // must outlive the call of writeTextureFile.
    std::vector<std::vector<std::uint8_t>> swapped;
    std::vector<std::span<const std::uint8_t>> pieces{std::span(header.data(), written)};
    for (int face = 0; face < texture.faceCount; ++face) {
        for (const auto& level : texture.levels) {
            if (swap) {
                swapped.push_back(swapRedBlue(level[std::size_t(face)]));
            } else {
                pieces.emplace_back(level[std::size_t(face)]);
            }
        }
    }
    // With swap set, the loop above filled only swapped, in file order, and its images join pieces
    // here after the header. Otherwise swapped is empty and nothing is added.
    for (const auto& image : swapped) {
        pieces.emplace_back(image);
    }
    writeTextureFile(fileName, pieces);
}

TextureImages parseDds(std::span<const std::uint8_t> bytes, const std::string& fileName,
                       std::uint64_t byteLimit) {
    // Comes before any field is read, as every offset up to offCaps2 lies within these 128 bytes.
    if (bytes.size() < headerBytes || !looksLikeDds(bytes)) {
        refuse(fileName, bytes.size() < headerBytes ? "the file is shorter than a DDS header"
                                                    : "the file is not a DDS file");
    }
    const std::uint8_t* h = bytes.data();
    if (readU32(h + offSize) != 124 || readU32(h + offFormatSize) != 32) {
        refuse(fileName, "the DDS header has the wrong size");
    }
    const std::uint32_t width = readU32(h + offWidth);
    const std::uint32_t height = readU32(h + offHeight);
    // Compared while still unsigned: a width of 0xffffffff is refused here, before the cast below
    // could make it −1.
    if (width < 1 || height < 1 || width > std::uint32_t(maxTextureSide) ||
        height > std::uint32_t(maxTextureSide)) {
        refuse(fileName, "the texture's size " + std::to_string(width) + " x " +
                             std::to_string(height) + " is outside 1 to " +
                             std::to_string(maxTextureSide));
    }
    const std::uint32_t flags = readU32(h + offFlags);
    const std::uint32_t caps2 = readU32(h + offCaps2);
    // The depth field counts only when its flag is set, and a depth of 1 is still an ordinary 2D
    // texture.
    if ((caps2 & caps2Volume) != 0 || ((flags & flagDepth) != 0 && readU32(h + offDepth) > 1)) {
        refuse(fileName, "volume textures are not supported");
    }
    TextureImages texture;
    texture.size = {std::int32_t(width), std::int32_t(height)};
    bool cube = (caps2 & caps2CubeMap) != 0;
    // A legacy cube may list just some of its faces. The loops below expect six, so a partial cube
    // is refused.
    if (cube && (caps2 & caps2AllFaces) != caps2AllFaces) {
        refuse(fileName, "the cube map lacks faces");
    }

    std::size_t dataOffset = headerBytes;
    std::optional<ByteLayout> layout;
    const std::uint32_t formatFlags = readU32(h + offFormatFlags);
    const std::uint32_t code = readU32(h + offFourCc);
    bool swapBgra = false;
    // The FourCC means something only when its flag is set; otherwise the pixel format is
    // described by masks, in the last branch.
    if ((formatFlags & formatFourCc) != 0 && code == fourCc("DX10")) {
        if (bytes.size() < headerBytes + dx10Bytes) {
            refuse(fileName, "the file ends inside the DX10 header");
        }
        dataOffset += dx10Bytes;
        const std::uint32_t dxgi = readU32(h + offDxgiFormat);
        bool known = false;
        for (const DxgiName& name : dxgiNames) {
            if (name.dxgi == dxgi) {
                texture.format = name.format;
                known = true;
            }
        }
        if (dxgi == dxgiBgra8 || dxgi == dxgiBgra8Srgb) {
            texture.format = dxgi == dxgiBgra8 ? TexelFormat::Rgba8Unorm : TexelFormat::Rgba8Srgb;
            // The stored order is blue first, so the format is named as RGBA here and the bytes
            // are swapped after copying to make that true.
            swapBgra = known = true;
        }
        if (!known) {
            refuse(fileName, "DXGI format " + std::to_string(dxgi) + " is not supported");
        }
        if (readU32(h + offDimension) != dimensionTexture2d) {
            refuse(fileName, "only 2D textures and cube maps are supported");
        }
        if (readU32(h + offArraySize) != 1) {
            refuse(fileName, "texture arrays are not supported");
        }
        // Either mark is enough, the caps2 bit from the older header or the flag in this one. The
        // test for missing faces above has looked at caps2 only.
        cube = cube || (readU32(h + offMiscFlag) & miscTextureCube) != 0;
    } else if ((formatFlags & formatFourCc) != 0) {
        bool known = false;
        for (const FourCcName& name : fourCcNames) {
            if (name.code == code) {
                texture.format = name.format;
                known = true;
            }
        }
        if (code == fourCcRgba32Float) {
            texture.format = TexelFormat::Rgba32Float;
            known = true;
        }
        if (!known) {
            refuse(fileName,
                   "the DDS pixel format (FourCC " + std::to_string(code) + ") is not supported");
        }
    } else {
        // layout is set in this branch alone. From here on its presence means that texels are
        // rearranged one by one, and its absence that image bytes are copied as stored.
        layout = legacyByteLayout(h);
        if (!layout) {
            refuse(fileName, "the DDS pixel format is not supported");
        }
        texture.format = TexelFormat::Rgba8Unorm;
    }
    texture.faceCount = cube ? 6 : 1;
    if (cube && width != height) {
        refuse(fileName, "the cube map's faces are not square");
    }
    const std::uint32_t mipCount = readU32(h + offMipCount);
    // A count of 0 means just the top level. The cap at 64 keeps the cast to int positive for huge
    // counts, which the next test refuses by mipCount itself.
    const int levels = mipCount == 0 ? 1 : int(std::min<std::uint32_t>(mipCount, 64));
    if (mipCount > 64 || levels > fullMipLevelCount(texture.size)) {
        refuse(fileName, "the file gives " + std::to_string(mipCount) +
                             " mip levels, more than its size has");
    }

    // What the images take in the file, checked whole before any is copied.
    const int storedBytesPerTexel = layout ? layout->bytesPerTexel : 0;
    // Summed in 64 bits. A 24-bit texture of 4 x 4 with three levels has 16 + 4 + 1 = 21 texels,
    // 63 bytes, and a cube of it 378.
    std::uint64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        const IntSize size = mipLevelSize(texture.size, level);
        const std::uint64_t texels = std::uint64_t(size.width) * std::uint64_t(size.height);
        total += layout ? texels * std::uint64_t(storedBytesPerTexel)
                        : imageByteCount(texture.format, std::uint32_t(size.width),
                                         std::uint32_t(size.height));
    }
    total *= std::uint64_t(texture.faceCount);
    // The subtraction cannot wrap, as the file was found to be at least dataOffset long in either
    // branch. Bytes left over after the images are accepted.
    if (total > bytes.size() - dataOffset) {
        refuse(fileName, "the file ends before its images (it holds " +
                             std::to_string(bytes.size()) + " bytes, its header asks for " +
                             std::to_string(dataOffset + total) + ")");
    }
    // Measures the images as the file stores them, without the header, and comes before any memory
    // is taken for them.
    if (total > byteLimit) {
        refuse(fileName, "the texture is larger than " + std::to_string(byteLimit) + " bytes");
    }

    // Gives each level its faceCount empty images first, because the loop below fills them face by
    // face and so comes back to each level for every face.
    texture.levels.assign(std::size_t(levels),
                          std::vector<std::vector<std::uint8_t>>(std::size_t(texture.faceCount)));
    // Runs through the file in the order of the two loops and passes over exactly the bytes summed
    // in total, so the spans cut below stay inside the file.
    std::size_t at = dataOffset;
    for (int face = 0; face < texture.faceCount; ++face) {
        for (int level = 0; level < levels; ++level) {
            const IntSize size = mipLevelSize(texture.size, level);
            const std::size_t texels = std::size_t(size.width) * std::size_t(size.height);
            std::vector<std::uint8_t>& image =
                texture.levels[std::size_t(level)][std::size_t(face)];
            if (layout) {
                const std::size_t stored = texels * std::size_t(storedBytesPerTexel);
                image = rgbaFromLayout(bytes.subspan(at, stored), *layout, texels);
                at += stored;
            } else {
                const std::size_t count = std::size_t(imageByteCount(
                    texture.format, std::uint32_t(size.width), std::uint32_t(size.height)));
                image.assign(bytes.begin() + std::ptrdiff_t(at),
                             bytes.begin() + std::ptrdiff_t(at + count));
                if (swapBgra) {
                    // swapRedBlue returns a new vector, so image can be both its input and the
                    // target.
                    image = swapRedBlue(image);
                }
                at += count;
            }
        }
    }
    return texture;
}

TextureImages readDdsFile(const std::string& fileName, std::uint64_t byteLimit) {
    TextureImages texture;
    // parseDds copies the images out, so the texture keeps no view of bytes after the callback
    // returns. An ioException from it passes through this function to the caller.
    readWholeTextureFile(fileName, [&](std::span<const std::uint8_t> bytes) {
        texture = parseDds(bytes, fileName, byteLimit);
    });
    return texture;
}
