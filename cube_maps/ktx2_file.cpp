/*
 * Writes textures as KTX 2.0 containers and reads them back, both directions sharing one format
 * table, one set of header offsets and one formula for a level's size. The writer compresses the
 * levels first if asked, builds header, level index, format descriptor and key/value data in one
 * buffer, then hands that buffer and the pixel data to the file writer as a list of pieces. The
 * reader works on bytes in memory and checks the header, then the descriptor and key/value ranges,
 * then every level's place and size, and copies pixels only after that. Failures leave as an
 * ioException, so a caller never receives a half-filled texture.
 */
#include "cube_maps/ktx2_file.h"

#include "base/io_exception.h"
#include "codecs/little_endian.h"
#include "cube_maps/ktx_key_values.h"
#include "cube_maps/texture_file_io.h"

#include <zstd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <optional>
#include <vector>

using littleEndian::readU32;
using littleEndian::writeU16;
using littleEndian::writeU32;

namespace {

// These 12 bytes fill offsets 0 to 11, which is why the header's numeric fields begin at offset
// 12.
constexpr std::array<std::uint8_t, 12> identifier = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x32,
                                                     0x30, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
// The header with its index ends at 80; the level index follows, 24 bytes a level.
constexpr std::size_t headerBytes = 80;
// An entry is three 64-bit numbers: the level's offset in the file, its stored length and its
// uncompressed length.
constexpr std::size_t levelEntryBytes = 24;
constexpr std::uint32_t schemeNone = 0, schemeZstd = 2;

// The low word comes first. The high word is widened before the shift, since shifting a 32-bit
// value by 32 is undefined; words 5 and 1 give 4294967301.
std::uint64_t readU64(const std::uint8_t* p) {
    return std::uint64_t(readU32(p)) | std::uint64_t(readU32(p + 4)) << 32;
}
// The cast in the first line keeps only the low 32 bits, the shift brings down the rest, so
// readU64 returns the same value.
void writeU64(std::uint8_t* p, std::uint64_t value) {
    writeU32(p, std::uint32_t(value));
    writeU32(p + 4, std::uint32_t(value >> 32));
}

// The Khronos data format descriptor's values used here.
constexpr std::uint8_t modelRgbsda = 1, modelBc1a = 128, modelBc2 = 129, modelBc3 = 130,
                       modelBc4 = 131, modelBc5 = 132;
constexpr std::uint8_t primariesBt709 = 1;
constexpr std::uint8_t transferLinear = 1, transferSrgb = 2;
// Colour ids equal the loop index used below, but alpha is 15 and not 3, so loops over four
// channels must map the last one.
constexpr std::uint8_t channelRed = 0, channelGreen = 1, channelBlue = 2, channelAlpha = 15;
// Qualifiers occupy the upper four bits of a sample's channel byte and are or-ed onto the id in
// the lower four: linear alpha is 0x1F, signed float red is 0xC0.
constexpr std::uint8_t qualifierLinear = 0x10, qualifierExponent = 0x20, qualifierSigned = 0x40,
                       qualifierFloat = 0x80;

// One row ties a file's format number to the program's format. The writer searches it by format,
// the reader by number, so a new row enables both directions at once and also needs a case in
// dataFormatDescriptor.
struct VkFormatName {
    std::uint32_t vkFormat;
    TexelFormat format;
    // Goes into the header when writing; the reader does not look at that field.
    std::uint32_t typeSize;
};

// Vulkan's VkFormat numbers of the formats written and read.
constexpr std::array<VkFormatName, 14> vkFormats = {{
    {37, TexelFormat::Rgba8Unorm, 1},    // R8G8B8A8_UNORM
    {43, TexelFormat::Rgba8Srgb, 1},     // R8G8B8A8_SRGB
    {97, TexelFormat::Rgba16Float, 2},   // R16G16B16A16_SFLOAT
    {109, TexelFormat::Rgba32Float, 4},  // R32G32B32A32_SFLOAT
    {122, TexelFormat::Rg11b10Float, 4}, // B10G11R11_UFLOAT_PACK32
    {123, TexelFormat::Rgb9e5Float, 4},  // E5B9G9R9_UFLOAT_PACK32
    {133, TexelFormat::Bc1Unorm, 1},     // BC1_RGBA_UNORM_BLOCK
    {134, TexelFormat::Bc1Srgb, 1},      // BC1_RGBA_SRGB_BLOCK
    {135, TexelFormat::Bc2Unorm, 1},     // BC2_UNORM_BLOCK
    {136, TexelFormat::Bc2Srgb, 1},      // BC2_SRGB_BLOCK
    {137, TexelFormat::Bc3Unorm, 1},     // BC3_UNORM_BLOCK
    {138, TexelFormat::Bc3Srgb, 1},      // BC3_SRGB_BLOCK
    {139, TexelFormat::Bc4Unorm, 1},     // BC4_UNORM_BLOCK
    {141, TexelFormat::Bc5Unorm, 1},     // BC5_UNORM_BLOCK
}};

// A null result means the format cannot be stored as KTX2; ktx2Carries and the writer's refusal
// both rest on it.
const VkFormatName* nameOf(TexelFormat format) {
    for (const VkFormatName& name : vkFormats) {
        if (name.format == format) {
            return &name;
        }
    }
    return nullptr;
}

// One channel's description before it is serialised. It takes 16 bytes in the file: these fields
// fill bytes 0 to 3 and 8 to 15, and bytes 4 to 7, the sample position, stay zero.
struct Sample {
    std::uint16_t bitOffset;
    std::uint8_t bitLength; // bits − 1
    std::uint8_t channel;   // channel id and qualifiers
    std::uint32_t lower;
    std::uint32_t upper;
};

// Float formats state their range as 32-bit float patterns even when the channel is narrower, so
// 1.0 is stored as 0x3F800000 for a 16-bit channel too.
constexpr std::uint32_t floatBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The descriptor block of the format, in Khronos's RGBSDA and compressed-format colour
// models: one sample a channel (for RGB9E5 a mantissa and an exponent sample a channel, 1.0
// being mantissa 8448 over exponent bias 15), the alpha sample of an sRGB format marked linear.
std::vector<std::uint8_t> dataFormatDescriptor(TexelFormat format) {
    std::uint8_t model = modelRgbsda;
    std::uint8_t transfer = isSrgb(format) ? transferSrgb : transferLinear;
    // Each dimension is stored minus one: 0 means one texel, and the 3, 3 set below for the BC
    // formats means blocks of 4 x 4.
    std::array<std::uint8_t, 4> blockDimensions{0, 0, 0, 0};
    std::vector<Sample> samples;
    // Alpha is not sRGB-encoded even in an sRGB format, so its sample carries the linear
    // qualifier; for other formats this is 0 and changes nothing.
    const std::uint8_t srgbAlpha = isSrgb(format) ? qualifierLinear : 0;
    // A BC sample covers 64 bits, stored as 63, with the whole unsigned 32-bit range as its
    // limits. BC1 and BC4 need one, the 128-bit formats two, at bit offsets 0 and 64.
    const auto block = [&](std::uint8_t channel, std::uint16_t offset) {
        samples.push_back({offset, 63, channel, 0, 0xffffffffu});
    };
    switch (format) {
    case TexelFormat::Rgba8Unorm:
    case TexelFormat::Rgba8Srgb:
        for (std::uint8_t c = 0; c < 4; ++c) {
            const std::uint8_t channel = c == 3 ? std::uint8_t(channelAlpha | srgbAlpha) : c;
            samples.push_back({std::uint16_t(8 * c), 7, channel, 0, 255});
        }
        break;
    case TexelFormat::Rgba16Float:
    case TexelFormat::Rgba32Float: {
        // The channel width gives both offset and length: 16-bit channels start at bits 0, 16, 32
        // and 48 with a stored length of 15.
        const std::uint8_t bits = format == TexelFormat::Rgba16Float ? 16 : 32;
        for (std::uint8_t c = 0; c < 4; ++c) {
            const std::uint8_t channel =
                std::uint8_t((c == 3 ? channelAlpha : c) | qualifierFloat | qualifierSigned);
            samples.push_back({std::uint16_t(bits * c), std::uint8_t(bits - 1), channel,
                               floatBits(-1.0f), floatBits(1.0f)});
        }
        break;
    }
    case TexelFormat::Rg11b10Float:
        // Red and green have 11 bits and blue 10, so the offsets are 0, 11 and 22 and the stored
        // lengths 10, 10 and 9. The format has no sign bit, hence no signed qualifier and a lower
        // limit of 0.
        for (std::uint8_t c : {channelRed, channelGreen, channelBlue}) {
            samples.push_back({std::uint16_t(11 * c), std::uint8_t(c == channelBlue ? 9 : 10),
                               std::uint8_t(c | qualifierFloat), 0, floatBits(1.0f)});
        }
        break;
    case TexelFormat::Rgb9e5Float:
        // The mantissas sit at bits 0, 9 and 18. The exponent at bits 27 to 31 is shared, so its
        // sample is repeated at the same place for each of the three channels.
        for (std::uint8_t c : {channelRed, channelGreen, channelBlue}) {
            samples.push_back({std::uint16_t(9 * c), 8, c, 0, 8448});
            samples.push_back({27, 4, std::uint8_t(c | qualifierExponent), 15, 31});
        }
        break;
    // The block-compressed formats. The inner default describes BC5, so a format added to the
    // table without a case of its own would be written with BC5's descriptor.
    default:
        blockDimensions = {3, 3, 0, 0};
        switch (format) {
        case TexelFormat::Bc1Unorm:
        case TexelFormat::Bc1Srgb:
            model = modelBc1a;
            block(1, 0); // the colour with its punch-through alpha
            break;
        case TexelFormat::Bc2Unorm:
        case TexelFormat::Bc2Srgb:
        case TexelFormat::Bc3Unorm:
        case TexelFormat::Bc3Srgb:
            model = format == TexelFormat::Bc3Unorm || format == TexelFormat::Bc3Srgb ? modelBc3
                                                                                      : modelBc2;
            // In BC2 and BC3 the alpha half of the block precedes the colour half, so alpha is at
            // bit 0 and colour at bit 64.
            block(std::uint8_t(channelAlpha | srgbAlpha), 0);
            block(0, 64);
            break;
        case TexelFormat::Bc4Unorm:
            model = modelBc4;
            block(0, 0);
            break;
        default:
            model = modelBc5;
            block(0, 0);
            block(1, 64);
            break;
        }
        break;
    }
    // 24 bytes of fixed fields plus 16 a sample. RGBA8 has four samples, so its block is 88 bytes
    // and the descriptor 92 with the leading length word, which counts itself.
    const std::size_t blockSize = 24 + 16 * samples.size();
    // The vector starts zeroed, and the fields not written below, such as the sample positions and
    // the other planes' sizes, rely on that.
    std::vector<std::uint8_t> dfd(4 + blockSize);
    std::uint8_t* p = dfd.data();
    writeU32(p, std::uint32_t(dfd.size()));
    writeU32(p + 4, 0); // vendor Khronos, descriptor type basic
    writeU16(p + 8, 2); // version 2
    writeU16(p + 10, std::uint16_t(blockSize));
    p[12] = model;
    p[13] = primariesBt709;
    p[14] = transfer;
    p[15] = 0; // straight alpha
    std::copy(blockDimensions.begin(), blockDimensions.end(), p + 16);
    p[20] = std::uint8_t(bytesPerBlock(format)); // bytesPlane0; planes 1 to 7 are 0
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::uint8_t* s = p + 28 + 16 * i;
        writeU16(s, samples[i].bitOffset);
        s[2] = samples[i].bitLength;
        s[3] = samples[i].channel;
        writeU32(s + 8, samples[i].lower);
        writeU32(s + 12, samples[i].upper);
    }
    return dfd;
}

// Rounds up to a multiple: 388 with alignment 16 becomes 400, and alignment 1 leaves a value
// unchanged. The alignment must not be 0.
std::size_t alignUp(std::size_t value, std::size_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// The uncompressed size of one level with all its faces. Writer and reader both use it, so what
// the writer puts in the level index is what the reader demands.
std::uint64_t levelBytes(const TextureImages& texture, int level) {
    const IntSize size = mipLevelSize(texture.size, level);
    return imageByteCount(texture.format, std::uint32_t(size.width), std::uint32_t(size.height)) *
           std::uint64_t(texture.faceCount);
}

// Being noreturn, it lets each check in parseKtx2 act as a guard: the code after it may rely on
// the condition having held. The writer throws its own exceptions because they carry Writing.
[[noreturn]] void refuse(const std::string& fileName, const std::string& reason) {
    throw ioException(fileName, ioException::Reading, reason);
}

} // namespace

bool ktx2Carries(TexelFormat format) {
    return nameOf(format) != nullptr;
}

bool looksLikeKtx2(std::span<const std::uint8_t> bytes) {
    // The length test must come first, as std::equal would otherwise read past the end of a
    // shorter input.
    return bytes.size() >= identifier.size() &&
           std::equal(identifier.begin(), identifier.end(), bytes.begin());
}

void writeKtx2File(const std::string& fileName, const TextureImages& texture,
                   const Ktx2WriteOptions& options, const Ktx2KeyValues& extraKeyValues) {
    // This has to precede everything else: the code below indexes the levels and takes a plain
    // level's length from levelBytes, not from the faces, so a face of another size would shift
    // all data after it.
    checkTextureForWriting(texture, fileName);
    const VkFormatName* name = nameOf(texture.format);
    if (name == nullptr) {
        throw ioException(fileName, ioException::Writing,
                          std::string(texelFormatName(texture.format)) +
                              " cannot be written as KTX2");
    }
    // Level 0 means stored plain. Zstandard's own negative fast levels are refused here.
    if (options.zstdLevel < 0 || options.zstdLevel > ZSTD_maxCLevel()) {
        throw ioException(fileName, ioException::Writing, "no such Zstandard level");
    }
    const bool zstd = options.zstdLevel > 0;
    const int levelCount = texture.levelCount();

    // A compressed level is one Zstandard frame of its faces one after another; a plain level
    // is written from the faces as they are.
    auto packedLevels = std::vector<std::vector<std::uint8_t>>(std::size_t(zstd ? levelCount : 0));
    // Without compression the condition is false at once and packedLevels stays empty. With it,
    // the vectors must outlive the file write, because the pieces below only point into them.
    for (int level = 0; zstd && level < levelCount; ++level) {
        std::vector<std::uint8_t> raw;
        raw.reserve(std::size_t(levelBytes(texture, level)));
        for (const auto& face : texture.levels[std::size_t(level)]) {
            raw.insert(raw.end(), face.begin(), face.end());
        }
        std::vector<std::uint8_t>& packed = packedLevels[std::size_t(level)];
        // With room for the worst case, compression cannot fail for lack of space; the vector is
        // cut to the real size afterwards.
        packed.resize(ZSTD_compressBound(raw.size()));
        const std::size_t size =
            ZSTD_compress(packed.data(), packed.size(), raw.data(), raw.size(), options.zstdLevel);
        if (ZSTD_isError(size) != 0) {
            throw ioException(fileName, ioException::Writing, ZSTD_getErrorName(size));
        }
        packed.resize(size);
    }

    const std::vector<std::uint8_t> dfd = dataFormatDescriptor(texture.format);
    std::vector<std::uint8_t> keyValues;
    Ktx2KeyValues entries = extraKeyValues;
    // Runs before the two KTX keys are added, which this test would itself refuse. It keeps
    // callers from supplying a second, contradicting orientation.
    for (const auto& entry : entries) {
        if (entry.first.empty() || entry.first.starts_with("KTX") ||
            entry.first.starts_with("ktx")) {
            throw ioException(fileName, ioException::Writing,
                              "the key \"" + entry.first + "\" is reserved");
        }
    }
    // "rd" means that texels run right and rows run down, and it is the one orientation parseKtx2
    // accepts.
    entries.emplace_back("KTXorientation", "rd");
    entries.emplace_back("KTXwriter", "Halvoren");
    // Sorted by key, bytes compared, as the rules ask.
    std::sort(entries.begin(), entries.end());
    for (const auto& [key, value] : entries) {
        appendKtxKeyValue(keyValues, key, value);
    }

    // With nine levels the descriptor starts at 80 + 9 x 24 = 296; the 92 bytes of an RGBA8
    // descriptor then put the key/value data at 388.
    const std::size_t dfdOffset = headerBytes + levelEntryBytes * std::size_t(levelCount);
    const std::size_t kvdOffset = dfdOffset + dfd.size();
    // Levels are aligned to lcm(texel block size, 4) unless supercompressed.
    const std::size_t alignment =
        zstd ? 1 : std::lcm(std::size_t(bytesPerBlock(texture.format)), std::size_t(4));
    std::vector<std::uint8_t> head(kvdOffset + keyValues.size());
    std::uint8_t* h = head.data();
    std::copy(identifier.begin(), identifier.end(), h);
    writeU32(h + 12, name->vkFormat);
    writeU32(h + 16, name->typeSize);
    writeU32(h + 20, std::uint32_t(texture.size.width));
    writeU32(h + 24, std::uint32_t(texture.size.height));
    writeU32(h + 28, 0); // pixelDepth
    writeU32(h + 32, 0); // layerCount: not an array
    writeU32(h + 36, std::uint32_t(texture.faceCount));
    writeU32(h + 40, std::uint32_t(levelCount));
    writeU32(h + 44, zstd ? schemeZstd : schemeNone);
    writeU32(h + 48, std::uint32_t(dfdOffset));
    writeU32(h + 52, std::uint32_t(dfd.size()));
    writeU32(h + 56, std::uint32_t(kvdOffset));
    writeU32(h + 60, std::uint32_t(keyValues.size()));
    writeU64(h + 64, 0); // no supercompression global data
    writeU64(h + 72, 0);
    std::copy(dfd.begin(), dfd.end(), h + dfdOffset);
    std::copy(keyValues.begin(), keyValues.end(), h + kvdOffset);

    // The levels smallest first, each after the padding its alignment asks.
    static const std::array<std::uint8_t, 16> zeros{};
    // The first piece views head, whose level index is still filled in through h in the loop
    // below. That works as long as head is not resized from here on.
    std::vector<std::span<const std::uint8_t>> pieces{head};
    std::size_t at = head.size();
    for (int level = levelCount - 1; level >= 0; --level) {
        const std::size_t padded = alignUp(at, alignment);
        pieces.emplace_back(zeros.data(), padded - at);
        const std::uint64_t length =
            zstd ? packedLevels[std::size_t(level)].size() : levelBytes(texture, level);
        // The index is ordered by level number, largest image first, although the data is laid out
        // the other way round; hence the slot is computed from level and not from the loop's
        // progress.
        std::uint8_t* entry = h + headerBytes + levelEntryBytes * std::size_t(level);
        writeU64(entry, padded);
        writeU64(entry + 8, length);
        // For a plain level this equals the length before it; for a compressed one it tells the
        // reader how much memory to provide.
        writeU64(entry + 16, levelBytes(texture, level));
        if (zstd) {
            pieces.emplace_back(packedLevels[std::size_t(level)]);
        } else {
            for (const auto& face : texture.levels[std::size_t(level)]) {
                pieces.emplace_back(face);
            }
        }
        at = padded + std::size_t(length);
    }
    writeTextureFile(fileName, pieces);
}

TextureImages parseKtx2(std::span<const std::uint8_t> bytes, const std::string& fileName,
                        std::uint64_t byteLimit) {
    if (!looksLikeKtx2(bytes)) {
        refuse(fileName, "the file is not a KTX 2.0 file");
    }
    if (bytes.size() < headerBytes) {
        refuse(fileName, "the file is shorter than a KTX2 header");
    }
    const std::uint8_t* h = bytes.data();
    // The 80-byte check above covers these fixed offsets. The descriptor's content is not
    // consulted for the format: vkFormat alone decides it.
    const std::uint32_t vkFormat = readU32(h + 12);
    const std::uint32_t width = readU32(h + 20);
    const std::uint32_t height = readU32(h + 24);
    const std::uint32_t depth = readU32(h + 28);
    const std::uint32_t layers = readU32(h + 32);
    const std::uint32_t faces = readU32(h + 36);
    const std::uint32_t levelCount = readU32(h + 40);
    const std::uint32_t scheme = readU32(h + 44);

    TextureImages texture;
    bool known = false;
    for (const VkFormatName& name : vkFormats) {
        if (name.vkFormat == vkFormat) {
            texture.format = name.format;
            known = true;
        }
    }
    if (!known) {
        refuse(fileName, "VkFormat " + std::to_string(vkFormat) + " is not supported");
    }
    if (scheme != schemeNone && scheme != schemeZstd) {
        refuse(fileName, "supercompression scheme " + std::to_string(scheme) +
                             " cannot be undone here (only Zstandard can)");
    }
    if (depth != 0) {
        refuse(fileName, "volume textures are not supported");
    }
    if (layers != 0) {
        refuse(fileName, "texture arrays are not supported");
    }
    // Checked as unsigned numbers before the conversion to signed sizes below, so a huge value
    // cannot turn negative.
    if (width < 1 || height < 1 || width > std::uint32_t(maxTextureSide) ||
        height > std::uint32_t(maxTextureSide)) {
        refuse(fileName, "the texture's size " + std::to_string(width) + " x " +
                             std::to_string(height) + " is outside 1 to " +
                             std::to_string(maxTextureSide));
    }
    if (faces != 1 && faces != 6) {
        refuse(fileName, "a texture has 1 or 6 faces, not " + std::to_string(faces));
    }
    if (faces == 6 && width != height) {
        refuse(fileName, "the cube map's faces are not square");
    }
    texture.size = {std::int32_t(width), std::int32_t(height)};
    texture.faceCount = int(faces);
    // A count of 0 is read as one level. Clamping to 64 keeps the conversion to int in range, and
    // the test below still looks at the original count: 100 is clamped to 64 but refused. A 256 x
    // 256 texture has at most nine levels.
    const int levels = levelCount == 0 ? 1 : int(std::min<std::uint32_t>(levelCount, 64));
    if (levelCount > 64 || levels > fullMipLevelCount(texture.size)) {
        refuse(fileName, "the file gives " + std::to_string(levelCount) +
                             " mip levels, more than its size has");
    }
    // Needed before both loops below, which read index entries without further checks.
    if (bytes.size() < headerBytes + levelEntryBytes * std::size_t(levels)) {
        refuse(fileName, "the file ends inside its level index");
    }

    // The descriptor and the key/value data lie inside the file.
    const std::uint64_t dfdOffset = readU32(h + 48);
    const std::uint64_t dfdLength = readU32(h + 52);
    const std::uint64_t kvdOffset = readU32(h + 56);
    const std::uint64_t kvdLength = readU32(h + 60);
    // 28 is the length word plus a block without samples. The order matters: the length word is
    // read only once the first two tests have shown it lies inside the file.
    if (dfdLength < 28 || dfdOffset + dfdLength > bytes.size() ||
        readU32(h + dfdOffset) != dfdLength) {
        refuse(fileName, "the data format descriptor is damaged or lies outside the file");
    }
    if (kvdOffset + kvdLength > bytes.size()) {
        refuse(fileName, "the key/value data lies outside the file");
    }
    const auto orientation = findKtxValue(
        bytes.subspan(std::size_t(kvdOffset), std::size_t(kvdLength)), "KTXorientation", fileName);
    // A file without the key is accepted and its rows are taken in the same order.
    if (orientation && *orientation != "rd") {
        refuse(fileName, "orientation \"" + *orientation + "\" is not supported (only \"rd\")");
    }

    // Every level's place and size, and their sum against the limit, before any copy.
    std::uint64_t total = 0;
    for (int level = 0; level < levels; ++level) {
        const std::uint8_t* entry = h + headerBytes + levelEntryBytes * std::size_t(level);
        const std::uint64_t offset = readU64(entry);
        const std::uint64_t length = readU64(entry + 8);
        const std::uint64_t uncompressed = readU64(entry + 16);
        const std::uint64_t expected = levelBytes(texture, level);
        // Written as a subtraction because offset + length are both 64-bit values from the file
        // and could wrap; the first test keeps the subtraction from going below zero.
        if (offset > bytes.size() || length > bytes.size() - offset) {
            refuse(fileName, "level " + std::to_string(level) + " lies outside the file");
        }
        // A plain level must match in both fields. For a compressed level the stored length is
        // free, and only the uncompressed length can be compared.
        if (uncompressed != expected || (scheme == schemeNone && length != expected)) {
            // Names the field that failed, so the message does not show a number equal to the
            // expected one.
            const std::uint64_t given = uncompressed != expected ? uncompressed : length;
            refuse(fileName, "level " + std::to_string(level) + " gives " + std::to_string(given) +
                                 " bytes where its size needs " + std::to_string(expected));
        }
        total += expected;
    }
    // The limit applies to uncompressed bytes, since a small compressed file can ask for much
    // memory. A total equal to the limit passes.
    if (total > byteLimit) {
        refuse(fileName, "the texture is larger than " + std::to_string(byteLimit) + " bytes");
    }

    texture.levels.resize(std::size_t(levels));
    for (int level = 0; level < levels; ++level) {
        const std::uint8_t* entry = h + headerBytes + levelEntryBytes * std::size_t(level);
        // Offset and length were checked against the span above, so neither the narrowing nor
        // subspan can go out of range.
        const auto stored =
            bytes.subspan(std::size_t(readU64(entry)), std::size_t(readU64(entry + 8)));
        const std::size_t expected = std::size_t(levelBytes(texture, level));
        // Divides without remainder, because levelBytes multiplied by the same face count.
        const std::size_t faceBytes = expected / std::size_t(texture.faceCount);
        auto& images = texture.levels[std::size_t(level)];
        if (scheme != schemeZstd) {
            // Stored as they are: each face copied once, straight from the file.
            for (int face = 0; face < texture.faceCount; ++face) {
                const auto image = stored.subspan(faceBytes * std::size_t(face), faceBytes);
                images.emplace_back(image.begin(), image.end());
            }
            continue;
        }
        // One Zstandard frame of the level's faces.
        std::vector<std::uint8_t> data;
        // A frame may leave its content size out, which is allowed here; the result of the
        // decompression then settles it. A stated size that differs is refused before the buffer
        // is allocated.
        const unsigned long long declared = ZSTD_getFrameContentSize(stored.data(), stored.size());
        if (declared == ZSTD_CONTENTSIZE_ERROR ||
            (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared != expected)) {
            refuse(fileName,
                   "level " + std::to_string(level) + " is no Zstandard frame of its size");
        }
        data.resize(expected);
        // The buffer holds exactly the expected bytes: a frame with more gives an error, one with
        // fewer returns a smaller size, and both are refused below.
        const std::size_t size =
            ZSTD_decompress(data.data(), data.size(), stored.data(), stored.size());
        if (ZSTD_isError(size) != 0 || size != expected) {
            refuse(fileName,
                   "level " + std::to_string(level) + " does not decompress: " +
                       (ZSTD_isError(size) != 0 ? ZSTD_getErrorName(size) : "too few bytes"));
        }
        // The faces lie one after another in the decompressed data, so face 2 starts at twice
        // faceBytes.
        for (int face = 0; face < texture.faceCount; ++face) {
            const auto begin = data.begin() + std::ptrdiff_t(faceBytes * std::size_t(face));
            images.emplace_back(begin, begin + std::ptrdiff_t(faceBytes));
        }
    }
    return texture;
}

TextureImages readKtx2File(const std::string& fileName, std::uint64_t byteLimit) {
    TextureImages texture;
    // Parsing happens inside the callback, while the file's bytes are at hand. parseKtx2 copies
    // the faces out of them, so the texture does not depend on the span afterwards.
    readWholeTextureFile(fileName, [&](std::span<const std::uint8_t> bytes) {
        texture = parseKtx2(bytes, fileName, byteLimit);
    });
    return texture;
}
