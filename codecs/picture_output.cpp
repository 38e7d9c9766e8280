#include "codecs/picture_output.h"

#include "base/io_exception.h"

void commitPictureFile(ReplacingFile& file, const std::string& fileName) {
    if (std::fflush(file.stream()) != 0 || std::ferror(file.stream()) != 0) {
        throw ioException(fileName, ioException::Writing);
    }
    if (!file.commit()) {
        throw ioException(fileName, ioException::Closing);
    }
}
