/*
 * Moves texture files between disk and memory and picks the reader that fits a file.
 * readTextureFile looks at the first bytes through textureFileKindOf, then passes the file's name,
 * not its bytes, to the reader of that format. Reading works on a mapping of the file, and writing
 * on a ReplacingFile that is committed only after the last piece. Failures are thrown, except in
 * textureFileKindOf, which answers None.
 */
#include "cube_maps/texture_file_io.h"

#include "base/io_exception.h"
#include "codecs/picture_output.h"
#include "cube_maps/dds_file.h"
#include "cube_maps/ktx1_file.h"
#include "cube_maps/ktx2_file.h"
#include "platform/mapped_file.h"
#include "platform/regular_file.h"
#include "platform/replacing_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

void readWholeTextureFile(const std::string& fileName,
                          const std::function<void(std::span<const std::uint8_t>)>& parse) {
    MappedFile file;
    if (!file.open(fileName)) {
        throw ioException(fileName, ioException::Opening, std::strerror(errno));
    }
    // Tested before mapping, because a mapping of length zero fails with a system text that would
    // not tell the user the file is empty.
    if (file.size() == 0) {
        throw ioException(fileName, ioException::Reading, "the file is empty");
    }
    if (!file.map()) {
        throw ioException(fileName, ioException::Reading, std::strerror(errno));
    }
    // The bytes belong to the mapping and are gone once it is closed, so parse must copy what it
    // keeps. If parse throws, the close below is skipped and the file is left to its destructor.
    parse(file.bytes());
    if (!file.close()) {
        throw ioException(fileName, ioException::Closing);
    }
}

void writeTextureFile(const std::string& fileName,
                      const std::vector<std::span<const std::uint8_t>>& pieces) {
    ReplacingFile file(fileName);
    if (!file.open()) {
        throw ioException(fileName, ioException::Opening, std::strerror(errno));
    }
    for (const std::span<const std::uint8_t> piece : pieces) {
        // An empty span may have a null data(), which fwrite should not be given. A short write
        // counts as a failure.
        if (!piece.empty() &&
            std::fwrite(piece.data(), 1, piece.size(), file.stream()) != piece.size()) {
            throw ioException(fileName, ioException::Writing, std::strerror(errno));
        }
    }
    // Reached only when each piece was written in full; an exception above leaves the file
    // uncommitted.
    commitPictureFile(file, fileName);
}

TextureFileKind textureFileKindOf(const std::string& fileName) {
    std::FILE* stream = openRegularFileStream(fileName);
    if (stream == nullptr) {
        return TextureFileKind::None;
    }
    // Twelve bytes hold a whole KTX identifier, the longest of the signatures. A shorter file
    // gives a shorter span, so the checks see only bytes that were read.
    std::array<std::uint8_t, 12> start{};
    const std::size_t count = std::fread(start.data(), 1, start.size(), stream);
    std::fclose(stream);
    const std::span<const std::uint8_t> bytes(start.data(), count);
    if (looksLikeDds(bytes)) {
        return TextureFileKind::Dds;
    }
    if (looksLikeKtx1(bytes)) {
        return TextureFileKind::Ktx1;
    }
    return looksLikeKtx2(bytes) ? TextureFileKind::Ktx2 : TextureFileKind::None;
}

const char* textureFileKindName(TextureFileKind kind) {
    switch (kind) {
    case TextureFileKind::Dds:
        return "DDS";
    case TextureFileKind::Ktx1:
        return "KTX 1";
    case TextureFileKind::Ktx2:
        return "KTX2";
    case TextureFileKind::None:
        break;
    }
    return "no texture";
}

TextureImages readTextureFile(const std::string& fileName) {
    switch (textureFileKindOf(fileName)) {
    case TextureFileKind::Dds:
        return readDdsFile(fileName);
    case TextureFileKind::Ktx1:
        return readKtx1File(fileName);
    case TextureFileKind::Ktx2:
        return readKtx2File(fileName);
    // A file that could not be opened ends here too, with the same message as one of another kind.
    case TextureFileKind::None:
        break;
    }
    throw ioException(fileName, ioException::Reading, "the file is not a DDS or KTX texture");
}
