#include "image_loading/image_loaders.h"

#include "base/ascii_case.h"
#include "base/io_exception.h"
#include "codecs/bmp_codec.h"
#include "codecs/picture_gate.h"
#include "codecs/tga_codec.h"
#include "platform/module_resources.h"

#include <new>

namespace {

constexpr std::string_view bitmapType = "BITMAP24";
constexpr std::string_view targaType = "TARGA32";

// The name an ioException of a resource carries: the resource's place under resources/.
std::string resourceLabel(std::string_view type, std::string_view name) {
    return std::string(type) + "/" + std::string(name);
}

// A resource holding a whole BMP file: file header, information header, colour table, rows.
std::unique_ptr<RawImage> decodeBitmapResource(std::span<const std::uint8_t> bytes,
                                               const std::string& label) {
    if (bytes.size() < BmpFileHeader::bytes) {
        throw ioException(label, ioException::Reading);
    }
    const BmpFileHeader fileHeader = BmpFileHeader::read(bytes.data());
    const std::optional<BmpInfoHeader> header = readBmpInfoHeader(bytes, BmpFileHeader::bytes);
    if (!header || !checkDimensions({header->width, header->height}) ||
        !dibFitsItsBytes(*header, bytes.size())) {
        throw ioException(label, ioException::Reading);
    }
    std::unique_ptr<RawImage> image;
    try {
        // Cleared, so that a picture the decoder does not take shows black, not old memory.
        image = std::make_unique<RawImage>(IntSize{header->width, header->height});
    } catch (const std::bad_alloc&) {
        throw ioException(label, ioException::Reading);
    }
    if (decodeDib(bytes, BmpFileHeader::bytes, fileHeader.pixelOffset, image->pixels) ==
        DibStatus::Damaged) {
        throw ioException(label, ioException::Reading);
    }
    return image;
}

std::unique_ptr<BGRAImage> decodeTargaResource(std::span<const std::uint8_t> bytes,
                                               const std::string& label) {
    auto image = BGRAImage::empty();
    TgaMemoryStream stream(bytes);
    const ScopedTgaByteSource source(tgaMemoryByte);
    decodeTga(label, &stream, bytes.size(), BGRAImage::allocate, image.get());
    return image;
}

} // namespace

std::unique_ptr<RawImage> loadRawImage(const std::string& fileName) {
    auto image = RawImage::empty();
    readBmpFile(fileName, RawImage::allocate, image.get());
    return image;
}

std::unique_ptr<RawImage> loadRawImageResource(std::string_view name) {
    return loadRawImageResource(moduleResources(), name);
}

std::unique_ptr<RawImage> loadRawImageResource(const ResourceBundle& bundle,
                                               std::string_view name) {
    const auto bytes = findResource(bundle, name, bitmapType);
    if (!bytes) {
        return RawImage::empty();
    }
    return decodeBitmapResource(*bytes, resourceLabel(bitmapType, name));
}

std::unique_ptr<BGRAImage> loadBGRAImageResource(std::string_view name, std::string_view type) {
    return loadBGRAImageResource(moduleResources(), name, type);
}

std::unique_ptr<BGRAImage> loadBGRAImageResource(const ResourceBundle& bundle,
                                                 std::string_view name, std::string_view type) {
    if (equalIgnoringAsciiCase(type, targaType)) {
        const auto bytes = findResource(bundle, name, targaType);
        if (!bytes) {
            return BGRAImage::empty();
        }
        return decodeTargaResource(*bytes, resourceLabel(targaType, name));
    }
    if (equalIgnoringAsciiCase(type, bitmapType)) {
        const auto bytes = findResource(bundle, name, bitmapType);
        if (!bytes) {
            return BGRAImage::empty();
        }
        const std::unique_ptr<RawImage> picture =
            decodeBitmapResource(*bytes, resourceLabel(bitmapType, name));
        return std::make_unique<BGRAImage>(*picture, KeyColour{0, 0, 0});
    }
    return BGRAImage::empty();
}
