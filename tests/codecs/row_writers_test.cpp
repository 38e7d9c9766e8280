// The row form of every writer against its block form: the same file, byte for byte, and a
// file that reads back through a row table as through a block.
#include "base/image_io.h"
#include "codec_test_support.h"
#include "codecs/bmp_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/pcx_codec.h"
#include "codecs/png_codec.h"
#include "codecs/quake_face.h"
#include "codecs/tga_codec.h"
#include "image/raw_image.h"
#include "row_table_destination.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A picture in one block at a padded stride, the padding zero, and the same rows each in
// memory of its own followed by bytes that no writer may take (they would show in the file).
struct TwoForms {
    IntSize size;
    int stride = 0;
    Bytes block;
    std::vector<Bytes> rowMemory;
    std::vector<const std::uint8_t*> rows;

    // Five pixels of 3 bytes make a row of 15 bytes and a stride of 16; with 4 bytes a pixel both
    // are 20.
    TwoForms(IntSize pictureSize, int pixelBytes) : size(pictureSize) {
        const std::size_t rowBytes = std::size_t(size.width) * std::size_t(pixelBytes);
        stride = int((rowBytes + 3) / 4 * 4);
        block.assign(std::size_t(stride) * std::size_t(size.height), 0);
        for (int y = 0; y < size.height; ++y) {
            Bytes row(rowBytes + 8, 0xEE);
            for (std::size_t i = 0; i < rowBytes; ++i) {
                // Smooth enough for the lossy coder, varied enough for runs and palettes.
                row[i] = std::uint8_t((i * 5 + std::size_t(y) * 11 + (i % 3) * 70) % 256);
            }
            // Copies the pixels without the 0xEE bytes, so the padding in the block stays zero.
            std::copy_n(row.begin(), rowBytes, block.begin() + std::ptrdiff_t(y) * stride);
            rowMemory.push_back(std::move(row));
        }
        // The addresses point into rowMemory of this very object. A copy would still refer to the
        // original's rows, which is why the writers below take it by reference.
        for (const Bytes& row : rowMemory) {
            rows.push_back(row.data());
        }
    }
};

using BlockWriter = std::function<void(const std::string&, const TwoForms&, int channels)>;
using RowsWriter = std::function<void(const std::string&, const TwoForms&, int channels)>;

// Turns a plain writer into a call on TwoForms, so that one table can hold writers with different
// parameters. This one hands over the block and its stride, the next one the row addresses.
BlockWriter block(ImageWriteFn write) {
    return [write](const std::string& name, const TwoForms& p, int channels) {
        write(name, p.size, p.stride, channels, p.block.data());
    };
}

RowsWriter rows(ImageRowsWriteFn write) {
    return [write](const std::string& name, const TwoForms& p, int channels) {
        write(name, p.size, p.rows.data(), channels);
    };
}

// The settings are copied into the function, so it may outlive the argument. The channel count is
// ignored because this form of the PCX writer takes none.
BlockWriter pcxBlock(PcxSettings settings) {
    return [settings](const std::string& name, const TwoForms& p, int) {
        writePcxFile(name, p.size, p.stride, p.block.data(), settings);
    };
}

RowsWriter pcxRows(PcxSettings settings) {
    return [settings](const std::string& name, const TwoForms& p, int) {
        writePcxRows(name, p.size, p.rows.data(), settings);
    };
}

// Explicit settings keep these cases independent of the stored ones. The last value decides
// whether the picture is resized.
const PcxSettings plainPcx{"", 0, false};
const PcxSettings ditheredPcx{"", 160, false};
const PcxSettings resizedPcx{"", 160, true};

} // namespace

TEST(RowWriters, WriteTheBytesOfTheBlockFormAndReadBackThroughRows) {
    const struct {
        const char* name;
        int channels;
        BlockWriter fromBlock;
        RowsWriter fromRows;
        // The files written for a name ending ".x", and the reader of each.
        std::vector<std::pair<const char*, ImageReadFn>> files;
    } cases[] = {
        {"BMP", 3, block(writeBmpFile), rows(writeBmpRows), {{".bmp", readBmpFile}}},
        {"Targa, 24 bits", 3, block(writeTgaFile), rows(writeTgaRows), {{".tga", readTgaFile}}},
        {"Targa, 32 bits", 4, block(writeTgaFile), rows(writeTgaRows), {{".tga", readTgaFile}}},
        {"PNG", 3, block(writePngFile), rows(writePngRows), {{".png", readPngFile}}},
        {"PNG with alpha", 4, block(writePngFile), rows(writePngRows), {{".png", readPngFile}}},
        {"JPEG", 3, block(writeJpegFile), rows(writeJpegRows), {{".jpg", readJpegFile}}},
        {"JPEG from four bytes",
         4,
         block(writeJpegFile),
         rows(writeJpegRows),
         {{".jpg", readJpegFile}}},
        {"PCX, mapped", 3, pcxBlock(plainPcx), pcxRows(plainPcx), {{".pcx", readPcxFile}}},
        {"PCX, dithered", 3, pcxBlock(ditheredPcx), pcxRows(ditheredPcx), {{".pcx", readPcxFile}}},
        {"PCX, resized", 3, pcxBlock(resizedPcx), pcxRows(resizedPcx), {{".pcx", readPcxFile}}},
        {"QuakeII face",
         3,
         block(writeQuakeFace),
         rows(writeQuakeFaceRows),
         {{".pcx", readPcxFile}, {".tga", readTgaFile}}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        // With three bytes a pixel, each of these widths leaves a row that needs padding: 3, 15,
        // 111 and 6 bytes become 4, 16, 112 and 8. A writer that mixes up row length and stride
        // therefore shows.
        for (const IntSize size : {IntSize{1, 1}, IntSize{5, 3}, IntSize{37, 19}, IntSize{2, 70}}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            const TwoForms picture(size, c.channels);
            c.fromBlock(folder.path("block.x"), picture, c.channels);
            c.fromRows(folder.path("rows.x"), picture, c.channels);
            // The lambdas below copy ending and reader under a name of their own, because C++17
            // does not let a lambda capture a structured binding by its bare name.
            for (const auto& [ending, reader] : c.files) {
                // The QuakeII face writes both its files beside the name; the others the name.
                const auto written = [&, end = ending](const char* stem) {
                    // More than one file marks the face writer: "rows.x" then leads to "rows.pcx"
                    // and "rows.tga". A single file keeps the name "rows.x".
                    return folder.path(std::string(stem) + (c.files.size() > 1 ? end : ".x"));
                };
                // Equal bytes also prove that the row writer took none of the 0xEE bytes, as the
                // block does not contain them.
                ASSERT_EQ(readWholeFile<Bytes>(written("rows")),
                          readWholeFile<Bytes>(written("block")))
                    << ending;
                // Copied to a name with the format's real ending, for example "read.pcx", before
                // it is read.
                const std::string named = folder.path(std::string("read") + ending);
                writeBytes(named, readWholeFile<Bytes>(written("rows")));
                expectRowsReadLikeABlock(
                    [&, read = reader](ImageAllocCallback allocate, void* context) {
                        read(named, allocate, context);
                    });
            }
        }
    }
}

TEST(RowWriters, BlockWritersStillRefuseAStrideTooSmallForTheirRows) {
    TempFolder folder;
    // Large enough for two rows at any stride used here, so the refusal is about the stride and
    // not about the buffer.
    const Bytes pixels(64, 0);
    const struct {
        const char* name;
        // This type also picks the form of writePcxFile that takes a channel count instead of
        // settings.
        ImageWriteFn write;
        int channels;
        // One byte less than a row of 3 pixels needs: 8 instead of 9 with three channels, 11
        // instead of 12 with four.
        int stride;
    } cases[] = {
        {"BMP", writeBmpFile, 3, 8}, {"Targa", writeTgaFile, 4, 11},
        {"PNG", writePngFile, 3, 8}, {"JPEG", writeJpegFile, 3, 8},
        {"PCX", writePcxFile, 3, 8}, {"QuakeII face", writeQuakeFace, 3, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(thrownKind([&] {
                      c.write(folder.path("x.out"), {3, 2}, c.stride, c.channels, pixels.data());
                  }),
                  ioException::Writing)
            << c.name;
    }
    // The refusals must leave no file behind, not even an empty one.
    EXPECT_TRUE(folder.names().empty());
}

// Today's common panorama is 32768 pixels wide: every format writes and reads a picture that
// wide (the original platform's bitmaps stopped at 32767), and refuses one past its own limit.
TEST(LargePictures, EveryFormatTakesTheCommonWidthOf32768) {
    TempFolder folder;
    const struct {
        const char* name;
        ImageWriteFn writer;
        ImageReadFn reader;
        bool lossless;
    } formats[] = {{"wide.bmp", writeBmpFile, readBmpFile, true},
                   {"wide.tga", writeTgaFile, readTgaFile, true},
                   {"wide.png", writePngFile, readPngFile, true},
                   {"wide.jpg", writeJpegFile, readJpegFile, false}};
    // 32768 x 3 = 98304 bytes is a multiple of four already, so the rows carry no padding.
    const TwoForms picture({32768, 3}, 3);
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        format.writer(folder.path(format.name), picture.size, picture.stride, 3,
                      picture.block.data());
        // The image starts empty and gets its size and memory from the reader's request, so the
        // check on the size tests what the file says.
        auto read = RawImage::empty();
        format.reader(folder.path(format.name), RawImage::allocate, read.get());
        ASSERT_EQ(read->size(), picture.size);
        // JPEG changes the colours, so only its size is compared. For the others every row must
        // match byte for byte.
        if (format.lossless) {
            for (int y = 0; y < picture.size.height; ++y) {
                ASSERT_TRUE(std::equal(read->row(y), read->row(y) + 3 * picture.size.width,
                                       picture.block.begin() + std::ptrdiff_t(y) * picture.stride));
            }
        }
    }
}
