#include "picture_writers.h"

#include "codecs/bmp_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/tga_codec.h"
#include "documents/file_names.h"
#include "documents/match_pattern.h"

ImageWriteFn pictureWriterFor(const std::string& fileName) {
    const struct {
        const char* pattern;
        ImageWriteFn writer;
    } writers[] = {{"*.bmp", writeBmpFile},  {"*.tga", writeTgaFile},   {"*.png", writePngFile},
                   {"*.jpg", writeJpegFile}, {"*.jpeg", writeJpegFile}, {"*.pcx", writePcxFile}};
    for (const auto& entry : writers) {
        if (matchPattern(fileName, entry.pattern) != 0) {
            return entry.writer;
        }
    }
    return nullptr;
}
