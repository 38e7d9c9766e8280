#include "codec_test_support.h"
#include "codecs/incomplete_decode.h"
#include "codecs/jpeg_codec.h"
#include "codecs/reader_memory.h"
#include "large_pictures.h"
#include "row_table_destination.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

// A JPEG as another program would write it, straight through the library.
struct ForeignJpeg {
    int width = 64;
    int height = 64;
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    // One value for every sample, or none for a busy pattern that compresses poorly.
    std::optional<std::uint8_t> value;
    bool progressive = false;
};

void writeForeignJpeg(const std::string& path, const ForeignJpeg& picture) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(picture.width);
    info.image_height = JDIMENSION(picture.height);
    info.input_components = picture.components;
    info.in_color_space = picture.space;
    jpeg_set_defaults(&info);
    if (picture.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(picture.width * picture.components));
    for (int y = 0; y < picture.height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i] = picture.value.value_or(std::uint8_t((i * 7 + std::size_t(y) * 3) ^ (i * y)));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// The offset of the first segment with this marker among those up to the first scan.
std::size_t segmentAt(const Bytes& file, std::uint8_t marker) {
    for (std::size_t at = 2; at + 4 <= file.size();) {
        if (file[at] != 0xFF) {
            break;
        }
        if (file[at + 1] == marker) {
            return at;
        }
        if (file[at + 1] == 0xDA) {
            break;
        }
        at += 2 + std::size_t(file[at + 2] << 8 | file[at + 3]);
    }
    ADD_FAILURE() << "no marker " << int(marker);
    return 0;
}

} // namespace

TEST(JpegCodec, RoundTripKeepsSizeAndColours) {
    TempFolder folder;
    const std::string path = folder.path("face.jpg");
    for (const IntSize size : {IntSize{1, 1}, IntSize{33, 17}, IntSize{64, 31}}) {
        // Pure blue in the lower half, pure red in the upper half (a single pixel is blue).
        RawImage picture(size);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                std::uint8_t* p = picture.pixel(x, y);
                const bool upper = size.height > 1 && 2 * y >= size.height;
                p[0] = upper ? 0 : 255;
                p[2] = upper ? 255 : 0;
            }
        }
        const RawImage before(size);
        std::copy(picture.pixels, picture.pixels + picture.byteCount(), before.pixels);
        writeJpegFile(path, size, picture.stride, 3, picture.pixels);
        EXPECT_TRUE(std::equal(picture.pixels, picture.pixels + picture.byteCount(), before.pixels))
            << "the picture in memory is unchanged";
        const auto back = readRaw(readJpegFile, path);
        ASSERT_EQ(back->size(), size);
        const std::uint8_t* bottom = back->pixel(0, 0);
        EXPECT_GT(bottom[0], 200) << size.width;
        EXPECT_LT(bottom[2], 60) << size.width;
        if (size.height > 1) {
            const std::uint8_t* top = back->pixel(size.width - 1, size.height - 1);
            EXPECT_GT(top[2], 200) << size.width;
            EXPECT_LT(top[0], 60) << size.width;
        }
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"face.jpg"});
}

TEST(JpegCodec, GreyscaleReadsAsEqualChannels) {
    TempFolder folder;
    writeForeignJpeg(folder.path("grey.jpg"), {7, 3, JCS_GRAYSCALE, 1, 140});
    RecordingDestination d;
    readJpegFile(folder.path("grey.jpg"), RecordingDestination::allocate, &d);
    ASSERT_EQ(d.size, (IntSize{7, 3}));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            const Bytes p = d.pixel(x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_NEAR(p[0], 140, 2);
        }
    }
}

TEST(JpegCodec, LibraryErrorsShowTheLibraryTextThenFail) {
    TempFolder folder;
    writeForeignJpeg(folder.path("cmyk.jpg"), {4, 4, JCS_CMYK, 4, 30});
    writeForeignJpeg(folder.path("good.jpg"), {.value = 90});
    writeBytes(folder.path("junk.jpg"), Bytes(100, 0x42));
    for (const char* name : {"cmyk.jpg", "junk.jpg"}) {
        MessageRecorder messages;
        RecordingDestination d;
        EXPECT_EQ(thrownKind(
                      [&] { readJpegFile(folder.path(name), RecordingDestination::allocate, &d); }),
                  ioException::Reading)
            << name;
        ASSERT_EQ(messages.texts.size(), 1u) << name;
        EXPECT_FALSE(messages.texts[0].empty());
    }
}

// Pictures the library has to make up in part are failed reads, told in the library's words
// as incomplete decodes; a warning about the header alone is shown and the read is good.
TEST(JpegCodec, DamagedDataIsAnIncompleteDecodeAndOtherWarningsAreShown) {
    TempFolder folder;
    writeForeignJpeg(folder.path("busy.jpg"), {});
    writeForeignJpeg(folder.path("progressive.jpg"), {.value = std::nullopt, .progressive = true});
    const Bytes busy = readWholeFile<Bytes>(folder.path("busy.jpg"));
    const Bytes progressive = readWholeFile<Bytes>(folder.path("progressive.jpg"));
    const Bytes endMarker = {0xFF, 0xD9};
    const auto cutWithEnd = [&](const Bytes& whole) {
        Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 3 / 4));
        cut.insert(cut.end(), endMarker.begin(), endMarker.end());
        return cut;
    };
    // Bytes of the second half changed, none made or unmade a marker.
    Bytes corrupt = busy;
    for (std::size_t k = corrupt.size() / 2; k + 4 < corrupt.size(); k += 61) {
        const std::uint8_t changed = corrupt[k] ^ 0x55;
        if (corrupt[k] != 0xFF && changed != 0xFF && corrupt[k - 1] != 0xFF) {
            corrupt[k] = changed;
        }
    }
    // Bytes between two markers of the header: the picture is complete.
    Bytes extraneous = busy;
    extraneous.insert(extraneous.begin() + 2, {1, 2, 3});
    const struct {
        const char* name;
        Bytes bytes;
        const char* text; // the start of the one message shown
        bool incomplete;
    } cases[] = {
        {"cut.jpg", Bytes(busy.begin(), busy.end() - 200), "Premature end of JPEG file", true},
        {"cut-end.jpg", cutWithEnd(busy), "Corrupt JPEG data: premature end of data segment", true},
        {"progressive-cut-end.jpg", cutWithEnd(progressive),
         "Corrupt JPEG data: premature end of data segment", true},
        {"corrupt.jpg", corrupt, "Corrupt JPEG data", true},
        {"extraneous.jpg", extraneous, "Corrupt JPEG data: 3 extraneous bytes", false},
    };
    for (const auto& c : cases) {
        writeBytes(folder.path(c.name), c.bytes);
        MessageRecorder messages;
        const IncompleteDecodeWatch watch;
        // Either way the library gives the whole picture and reading ends normally.
        const auto image = readRaw(readJpegFile, folder.path(c.name));
        EXPECT_EQ(image->size(), (IntSize{64, 64})) << c.name;
        ASSERT_EQ(messages.texts.size(), 1u) << c.name;
        EXPECT_TRUE(messages.texts[0].starts_with(c.text)) << c.name << ": " << messages.texts[0];
        EXPECT_EQ(watch.seen(), c.incomplete) << c.name;
        if (c.incomplete) {
            EXPECT_EQ(watch.text(), messages.texts[0]);
        }
        expectRowsReadLikeABlock([&](ImageAllocCallback allocate, void* context) {
            readJpegFile(folder.path(c.name), allocate, context);
        });
    }
    for (const char* name : {"busy.jpg", "progressive.jpg"}) {
        MessageRecorder messages;
        const IncompleteDecodeWatch watch;
        readRaw(readJpegFile, folder.path(name));
        EXPECT_TRUE(messages.texts.empty()) << name;
        EXPECT_FALSE(watch.seen()) << name;
    }
}

// Pictures of another maker, as users' files are: GIMP's own textures (package gimp-data)
// read without a word, none taken for a damaged one.
TEST(JpegCodec, PicturesOfAnotherMakerReadWithoutAWarning) {
    const std::filesystem::path folder = "/usr/share/gimp/2.0/scripts/images";
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing)) {
        if (entry.path().extension() == ".jpg") {
            names.push_back(entry.path().string());
        }
    }
    if (names.empty()) {
        GTEST_SKIP() << "no JPEG pictures in " << folder << " (package gimp-data)";
    }
    for (const std::string& name : names) {
        MessageRecorder messages;
        const IncompleteDecodeWatch watch;
        const auto image = readRaw(readJpegFile, name);
        EXPECT_GT(image->width, 0) << name;
        EXPECT_TRUE(messages.texts.empty()) << name;
        EXPECT_FALSE(watch.seen()) << name;
    }
}

// A progressive picture is decoded whole into coefficients before its rows come out: that
// buffer, as large as the picture itself, counts with the picture against the memory.
TEST(JpegCodec, ProgressiveCoefficientsCountAgainstTheReadersMemory) {
    TempFolder folder;
    writeForeignJpeg(folder.path("sequential.jpg"), {1024, 1024, JCS_RGB, 3, 90});
    writeForeignJpeg(folder.path("progressive.jpg"), {1024, 1024, JCS_RGB, 3, 90, true});
    const std::uint64_t picture = pictureBytes({1024, 1024});
    const struct {
        const char* name;
        std::uint64_t limit;
        bool read;
    } cases[] = {
        {"sequential.jpg", picture * 3 / 2, true},
        {"progressive.jpg", picture * 3 / 2, false},
        {"progressive.jpg", picture * 5 / 2, true},
    };
    for (const auto& c : cases) {
        const ReaderMemoryLimit limit(c.limit);
        RecordingDestination d;
        EXPECT_EQ(thrownKind([&] {
                      readJpegFile(folder.path(c.name), RecordingDestination::allocate, &d);
                  }),
                  c.read ? -1 : int(ioException::Reading))
            << c.name << " in " << c.limit;
        EXPECT_EQ(d.calls, c.read ? 1 : 0) << c.name << " in " << c.limit;
    }
}

// A few hundred bytes whose header claims 32767 x 32767: under Huffman coding each block of
// the first scan takes a bit at least, so no such file can hold the picture; nor can
// progressive data that do not start with the DC coefficients. Refused before allocating,
// whatever the machine's memory.
TEST(JpegCodec, SmallFilesClaimingHugePicturesAreRefusedBeforeAllocating) {
    TempFolder folder;
    const auto claiming = [&](bool progressive) {
        writeForeignJpeg(folder.path("small.jpg"), {16, 16, JCS_RGB, 3, std::nullopt, progressive});
        Bytes file = readWholeFile<Bytes>(folder.path("small.jpg"));
        const std::size_t frame = segmentAt(file, progressive ? 0xC2 : 0xC0);
        for (const std::size_t side : {frame + 5, frame + 7}) {
            file[side] = 0x7F;
            file[side + 1] = 0xFF;
        }
        return file;
    };
    const Bytes sequential = claiming(false);
    const Bytes progressive = claiming(true);
    Bytes acFirst = readWholeFile<Bytes>(folder.path("small.jpg")); // the progressive one, 16 x 16
    const std::size_t scan = segmentAt(acFirst, 0xDA);
    // Spectral selection of the first scan: 1 … 5 in place of the DC coefficient.
    const std::size_t spectral = scan + 5 + 2 * std::size_t(acFirst[scan + 4]);
    acFirst[spectral] = 1;
    acFirst[spectral + 1] = 5;
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"sequential.jpg", sequential},
                 {"progressive.jpg", progressive},
                 {"ac-first.jpg", acFirst}};
    for (const auto& c : cases) {
        writeBytes(folder.path(c.name), c.bytes);
        MessageRecorder messages;
        RecordingDestination d;
        EXPECT_EQ(thrownKind([&] {
                      readJpegFile(folder.path(c.name), RecordingDestination::allocate, &d);
                  }),
                  ioException::Reading)
            << c.name;
        EXPECT_EQ(d.calls, 0) << c.name;
    }
}

// Panoramas of 8192 x 4096, as cameras and renderers make them, read with the memory this
// machine has: the checks refuse claims, not genuine pictures.
TEST(JpegCodec, GenuineLargePanoramasAreRead) {
    const IntSize size{8192, 4096};
    if (const std::string shortOf = memoryShortFor(size); !shortOf.empty()) {
        GTEST_SKIP() << shortOf;
    }
    TempFolder folder;
    for (const bool progressive : {false, true}) {
        writeForeignJpeg(folder.path("panorama.jpg"),
                         {size.width, size.height, JCS_RGB, 3, std::nullopt, progressive});
        const IncompleteDecodeWatch watch;
        const auto image = readRaw(readJpegFile, folder.path("panorama.jpg"));
        EXPECT_EQ(image->size(), size) << progressive;
        EXPECT_FALSE(watch.seen()) << progressive;
    }
}

TEST(JpegCodec, OversizedPictureIsRefusedBeforeAllocation) {
    TempFolder folder;
    // A picture wider than JPEG's 65500: a small file whose frame header claims 65535.
    writeForeignJpeg(folder.path("wide.jpg"), {8, 1, JCS_GRAYSCALE, 1, 0});
    Bytes bytes = readWholeFile<Bytes>(folder.path("wide.jpg"));
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 7] = 0xFF; // the frame's width, after its length, precision and height
            bytes[i + 8] = 0xFF;
            break;
        }
    }
    writeBytes(folder.path("wide.jpg"), bytes);
    RecordingDestination d;
    EXPECT_EQ(thrownKind([&] {
                  readJpegFile(folder.path("wide.jpg"), RecordingDestination::allocate, &d);
              }),
              ioException::Reading);
    EXPECT_EQ(d.calls, 0);
    EXPECT_EQ(thrownKind([&] { readJpegFile(folder.path("wide.jpg"), refuseAllocation, nullptr); }),
              ioException::Reading);
}

TEST(JpegCodec, FileErrors) {
    TempFolder folder;
    EXPECT_EQ(thrownKind([&] { readRaw(readJpegFile, folder.path("missing.jpg")); }),
              ioException::Opening);
    const std::uint8_t pixel[4] = {};
    EXPECT_EQ(thrownKind([&] {
                  writeJpegFile(folder.path("no/a.jpg"), {1, 1}, 4, 3, pixel);
              }),
              ioException::Opening);
    MessageRecorder messages;
    EXPECT_EQ(thrownKind([&] {
                  writeJpegFile(folder.path("empty.jpg"), {0, 0}, 0, 3, pixel);
              }),
              ioException::Writing);
    EXPECT_EQ(messages.texts.size(), 1u) << "the library's own text";
    EXPECT_TRUE(folder.names().empty()) << "nothing is left of a failed write";
}

// The library reads and writes our byte order itself: pictures of 3 and 4 bytes a pixel
// keep blue, green and red in their places, and a 4-byte destination gets 255 in the fourth.
TEST(JpegCodec, BothPixelSizesKeepTheByteOrder) {
    TempFolder folder;
    const std::string path = folder.path("order.jpg");
    for (int channels : {3, 4}) {
        const IntSize size{24, 20};
        const int stride = ((size.width * channels + 3) / 4) * 4;
        std::vector<std::uint8_t> picture(std::size_t(stride * size.height), 7);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                std::uint8_t* p = picture.data() + y * stride + x * channels;
                p[0] = 30;                 // blue
                p[1] = y < 10 ? 120 : 220; // green: the bottom rows darker
                p[2] = 240;                // red
            }
        }
        writeJpegFile(path, size, stride, channels, picture.data());
        for (int bytesPerPixel : {3, 4}) {
            RecordingDestination d;
            d.bytesPerPixel = bytesPerPixel;
            readJpegFile(path, RecordingDestination::allocate, &d);
            ASSERT_EQ(d.size, size);
            const Bytes bottom = d.pixel(12, 2), top = d.pixel(12, 17);
            EXPECT_NEAR(bottom[0], 30, 6) << channels << " " << bytesPerPixel;
            EXPECT_NEAR(bottom[1], 120, 6) << channels << " " << bytesPerPixel;
            EXPECT_NEAR(bottom[2], 240, 6) << channels << " " << bytesPerPixel;
            EXPECT_NEAR(top[1], 220, 6) << channels << " " << bytesPerPixel;
            if (bytesPerPixel == 4) {
                EXPECT_EQ(bottom[3], 255);
            }
        }
    }
}
