#include "codecs/mapped_picture_file.h"

#include "base/io_exception.h"
#include "platform/mapped_file.h"

void decodeMappedFile(const std::string& fileName,
                      const std::function<void(std::span<const std::uint8_t>)>& decode) {
    MappedFile file;
    if (!file.open(fileName)) {
        throw ioException(fileName, ioException::Opening);
    }
    if (!file.map()) {
        throw ioException(fileName, ioException::Reading);
    }
    decode(file.bytes());
    if (file.shrunk()) {
        throw ioException(fileName, ioException::Reading);
    }
    if (!file.close()) {
        throw ioException(fileName, ioException::Closing);
    }
}
