#include "codec_test_support.h"
#include "codecs/exr_codec.h"
#include "codecs/radiance_codec.h"
#include "platform/child_process.h"
#include "tests/support/debian_package.h"

#include <Imath/half.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// A sky of high dynamic range: a sun far above 1, a gradient, flat runs and noise, black.
FloatPicture skyPicture(IntSize size) {
    FloatPicture picture(size);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    for (int y = 0; y < size.height; ++y) {
        float* row = picture.row(y);
        for (int x = 0; x < size.width; ++x) {
            float* p = row + 3 * x;
            if (x < size.width / 4) { // a flat band, for the runs
                p[0] = 0.25f, p[1] = 0.5f, p[2] = 1.0f;
            } else if (x == size.width / 2 && y == size.height / 2) {
                p[0] = 30000.0f, p[1] = 25000.0f, p[2] = 12000.0f;
            } else if (y == 0) {
                p[0] = p[1] = p[2] = 0.0f;
            } else {
                const float level = std::pow(2.0f, float(x % 24) - 12.0f);
                p[0] = level * noise(random);
                p[1] = level * (0.5f + 0.5f * noise(random));
                p[2] = float(y) / float(size.height);
            }
        }
    }
    return picture;
}

// The largest difference of a channel from its reference, relative to the largest channel of
// the reference pixel: RGBE keeps 8 bits of the largest.
float worstRgbeError(const FloatPicture& reference, const FloatPicture& read) {
    float worst = 0.0f;
    for (int y = 0; y < reference.size().height; ++y) {
        for (int x = 0; x < reference.size().width; ++x) {
            const float* a = reference.row(y) + 3 * x;
            const float* b = read.row(y) + 3 * x;
            const float largest = std::max({a[0], a[1], a[2]});
            for (int c = 0; c < 3; ++c) {
                if (largest > 0.0f) {
                    worst = std::max(worst, std::abs(a[c] - b[c]) / largest);
                } else {
                    worst = std::max(worst, std::abs(b[c]));
                }
            }
        }
    }
    return worst;
}

template <typename Read>
FloatPicture readBack(Read read, const std::string& file) {
    FloatPicture picture;
    read(file, picture);
    return picture;
}

// The kind and text of the ioException fn throws; kind -1 when none.
template <typename Fn>
std::pair<int, std::string> failure(Fn&& fn) {
    try {
        fn();
    } catch (const ioException& error) {
        return {error.kind(), error.what()};
    }
    return {-1, ""};
}

// PFM, the plain float format every tool reads: bottom row first, little-endian.
void writePfm(const std::string& path, const FloatPicture& picture) {
    std::ofstream out(path, std::ios::binary);
    out << "PF\n" << picture.size().width << " " << picture.size().height << "\n-1.0\n";
    for (int y = picture.size().height - 1; y >= 0; --y) {
        out.write(reinterpret_cast<const char*>(picture.row(y)),
                  std::streamsize(sizeof(float) * 3 * std::size_t(picture.size().width)));
    }
}

// A PFM file as tools write it: comment lines may follow "PF", and a positive scale means
// big-endian floats.
FloatPicture readPfm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (line != "PF") {
        return {};
    }
    while (in.peek() == '#') {
        std::getline(in, line);
    }
    int width = 0, height = 0;
    double scale = 0;
    in >> width >> height >> scale;
    in.get();
    FloatPicture picture({width, height});
    for (int y = height - 1; y >= 0; --y) {
        float* row = picture.row(y);
        in.read(reinterpret_cast<char*>(row),
                std::streamsize(sizeof(float) * 3 * std::size_t(width)));
        if (scale > 0) {
            for (int i = 0; i < 3 * width; ++i) {
                std::uint32_t bits = 0;
                std::memcpy(&bits, row + i, sizeof bits);
                bits = __builtin_bswap32(bits);
                std::memcpy(row + i, &bits, sizeof bits);
            }
        }
    }
    return picture;
}

// ImageMagick built for floating point: an implementation of the Radiance format nobody here
// wrote.
const char* const imageMagick = "/usr/bin/convert-im6.q16hdri";

int run(const std::vector<std::string>& arguments) {
    int error = 0;
    ChildProcess child = ChildProcess::spawn(arguments, error);
    if (!child.valid()) {
        return -1;
    }
    while (!child.waitForEnd(60'000)) {
    }
    return child.collect().value_or(-1);
}

} // namespace

TEST(HdrCodecs, ExrKeepsEveryValueAsAHalfFloat) {
    TempFolder folder;
    for (const IntSize size : {IntSize{37, 70}, IntSize{1, 1}, IntSize{300, 33}}) {
        const FloatPicture sky = skyPicture(size);
        writeExrFile(folder.path("sky.exr"), sky);
        const FloatPicture read = readBack(readExrFile, folder.path("sky.exr"));
        ASSERT_EQ(read.size(), size);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < 3 * size.width; ++x) {
                ASSERT_EQ(read.row(y)[x], float(Imath::half(sky.row(y)[x])))
                    << size.width << " x " << size.height << " at " << x / 3 << ", " << y;
            }
        }
    }
}

TEST(HdrCodecs, ExrKeepsEveryFloatWrittenWhole) {
    TempFolder folder;
    const FloatPicture sky = skyPicture({41, 17});
    writeExrFile(folder.path("full.exr"), sky, FloatSamples::full);
    const FloatPicture read = readBack(readExrFile, folder.path("full.exr"));
    ASSERT_EQ(read.size(), sky.size());
    for (int y = 0; y < sky.size().height; ++y) {
        ASSERT_TRUE(std::equal(sky.row(y), sky.row(y) + 3 * 41, read.row(y))) << "row " << y;
    }
    const ExrFileInfo info = readExrFileInfo(folder.path("full.exr"));
    EXPECT_EQ(info.size, sky.size());
    EXPECT_EQ(info.compression, "ZIP");
    EXPECT_EQ(info.channels, (std::vector<std::string>{"B float", "G float", "R float"}));
    // As halves, light beyond the largest half is the largest half, never infinite.
    FloatPicture bright = sky;
    bright.row(3)[6] = 1e6f;
    bright.row(3)[7] = -3e5f;
    writeExrFile(folder.path("half.exr"), bright);
    EXPECT_EQ(readExrFileInfo(folder.path("half.exr")).channels,
              (std::vector<std::string>{"B half", "G half", "R half"}));
    const FloatPicture halves = readBack(readExrFile, folder.path("half.exr"));
    EXPECT_EQ(halves.row(3)[6], 65504.0f);
    EXPECT_EQ(halves.row(3)[7], -65504.0f);
}

// Every orientation of the resolution line: the pixels of a 3 x 2 picture, top row a b c and
// bottom row d e f, stored in the order the line gives (the first axis the slower), and read
// back where they belong.
TEST(HdrCodecs, RadianceReadsEveryOrientationOfTheResolutionLine) {
    TempFolder folder;
    const struct {
        const char* line;
        const char* stored;
    } orientations[] = {
        {"-Y 2 +X 3", "abcdef"}, // rows from the top, each from the left: the usual one
        {"+Y 2 +X 3", "defabc"}, // rows from the bottom
        {"-Y 2 -X 3", "cbafed"}, // each row from the right
        {"+Y 2 -X 3", "fedcba"},
        {"+X 3 -Y 2", "adbecf"}, // columns from the left, each from the top
        {"+X 3 +Y 2", "daebfc"},
        {"-X 3 -Y 2", "cfbead"}, // columns from the right
        {"-X 3 +Y 2", "fcebda"},
    };
    for (const auto& o : orientations) {
        std::string bytes = std::string("#?RADIANCE\n\n") + o.line + "\n";
        // Letter n (a = 1) as red 8 n × 2^(133 − 136) = n.
        for (const char* letter = o.stored; *letter != '\0'; ++letter) {
            bytes += {char(8 * (*letter - 'a' + 1)), 0, 0, char(133)};
        }
        writeBytes(folder.path("turned.hdr"), Bytes(bytes.begin(), bytes.end()));
        const FloatPicture read = readBack(readRadianceFile, folder.path("turned.hdr"));
        ASSERT_EQ(read.size(), (IntSize{3, 2})) << o.line;
        std::string seen;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                seen += char('a' + int(read.row(y)[3 * x]) - 1);
            }
        }
        EXPECT_EQ(seen, "abcdef") << o.line;
    }
}

TEST(HdrCodecs, RadianceKeepsEightBitsOfEachPixelsLargestChannel) {
    TempFolder folder;
    // Narrow rows are written flat, rows of 8 and more in runs of channels.
    for (const IntSize size : {IntSize{5, 9}, IntSize{8, 3}, IntSize{300, 40}}) {
        const FloatPicture sky = skyPicture(size);
        writeRadianceFile(folder.path("sky.hdr"), sky);
        const FloatPicture read = readBack(readRadianceFile, folder.path("sky.hdr"));
        ASSERT_EQ(read.size(), size);
        EXPECT_LT(worstRgbeError(sky, read), 1.0f / 128.0f) << size.width;
        // What was read once comes back exactly: the runs lose nothing.
        writeRadianceFile(folder.path("again.hdr"), read);
        const FloatPicture again = readBack(readRadianceFile, folder.path("again.hdr"));
        for (int y = 0; y < size.height; ++y) {
            ASSERT_TRUE(std::equal(read.row(y), read.row(y) + 3 * size.width, again.row(y)))
                << size.width << " row " << y;
        }
    }
}

TEST(HdrCodecs, RadianceFilesOfImageMagickAndOursReadTheSame) {
    if (!fs::exists(imageMagick)) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << imageMagick << " is missing, though .ci/packages installs it";
        }
        GTEST_SKIP() << imageMagick << " is missing (imagemagick-6.q16hdri)";
    }
    TempFolder folder;
    const FloatPicture sky = skyPicture({120, 50});
    // Theirs, written from a plain float picture, read by us.
    writePfm(folder.path("sky.pfm"), sky);
    ASSERT_EQ(run({imageMagick, folder.path("sky.pfm"), folder.path("theirs.hdr")}), 0);
    const FloatPicture theirs = readBack(readRadianceFile, folder.path("theirs.hdr"));
    ASSERT_EQ(theirs.size(), sky.size());
    EXPECT_LT(worstRgbeError(sky, theirs), 1.0f / 64.0f);
    // Ours, read by them.
    writeRadianceFile(folder.path("ours.hdr"), sky);
    ASSERT_EQ(run({imageMagick, folder.path("ours.hdr"), folder.path("ours.pfm")}), 0);
    const FloatPicture ours = readPfm(folder.path("ours.pfm"));
    ASSERT_EQ(ours.size(), sky.size());
    EXPECT_LT(worstRgbeError(sky, ours), 1.0f / 64.0f);
}

TEST(HdrCodecs, BlendersStudioLightSkiesOpen) {
    // The CC0 world lights Blender ships, from Debian's blender-data.
    // Kept beside the builds, so that each build fetches it once at most.
    const std::optional<fs::path> data =
        debianPackageFolder("blender-data", "./usr/share/blender/datafiles/studiolights/*");
    const fs::path worlds = data ? *data / "usr/share/blender/datafiles/studiolights/world" : "";
    if (!data || !fs::exists(worlds)) {
        GTEST_SKIP() << "blender-data could not be fetched with apt-get download";
    }
    int skies = 0;
    for (const auto& entry : fs::directory_iterator(worlds)) {
        if (entry.path().extension() != ".exr") {
            continue;
        }
        const FloatPicture sky = readBack(readExrFile, entry.path().string());
        // An equirectangular sky, twice as wide as high, with light brighter than white; their
        // lossy DWAB compression rings a few thousandths below 0 here and there.
        EXPECT_EQ(sky.size().width, 2 * sky.size().height) << entry.path();
        float brightest = 0.0f;
        bool sound = true;
        for (int y = 0; y < sky.size().height; ++y) {
            for (int x = 0; x < 3 * sky.size().width; ++x) {
                const float v = sky.row(y)[x];
                sound = sound && std::isfinite(v) && v > -0.01f;
                brightest = std::max(brightest, v);
            }
        }
        EXPECT_TRUE(sound) << entry.path();
        EXPECT_GT(brightest, 1.0f) << entry.path();
        ++skies;
    }
    EXPECT_GE(skies, 8);
}

TEST(HdrCodecs, DamagedHostileAndSpecialFilesAreRefusedWithTheirReason) {
    TempFolder folder;
    const FloatPicture sky = skyPicture({64, 16});
    writeRadianceFile(folder.path("sky.hdr"), sky);
    writeExrFile(folder.path("sky.exr"), sky);
    const Bytes hdr = readWholeFile<Bytes>(folder.path("sky.hdr"));
    const Bytes exr = readWholeFile<Bytes>(folder.path("sky.exr"));
    const auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // The first attribute ("channels", "chlist") claiming 1.8 GB, as fuzzing found: OpenEXR
    // would make room for it before reading.
    Bytes claiming = exr;
    const std::size_t lengthAt = 8 + sizeof "channels" + sizeof "chlist";
    claiming[lengthAt] = 0;
    claiming[lengthAt + 1] = 0;
    claiming[lengthAt + 2] = 0;
    claiming[lengthAt + 3] = 0x70;
    // A line order stated 5 bytes long: OpenEXR reads 1 and takes the rest for what follows.
    Bytes wrongLength = exr;
    const std::string lineOrder("lineOrder\0lineOrder", sizeof "lineOrder" * 2);
    const auto found =
        std::search(wrongLength.begin(), wrongLength.end(), lineOrder.begin(), lineOrder.end());
    ASSERT_NE(found, wrongLength.end());
    *(found + std::ptrdiff_t(lineOrder.size())) = 5;
    // A name longer than OpenEXR reads without the long-names flag: it would read the rest as
    // the type and the length.
    Bytes longName = exr;
    const std::string tooLong(40, 'n');
    longName.insert(longName.begin() + 8, tooLong.begin(), tooLong.end());
    const struct {
        const char* name;
        Bytes bytes;
        bool exr;
        const char* reason;
    } cases[] = {
        {"cut.hdr", Bytes(hdr.begin(), hdr.begin() + std::ptrdiff_t(hdr.size() / 2)), false,
         "ends early"},
        {"huge.hdr", text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 60000 +X 60000\n"), false,
         "more than this machine has free"},
        {"wide.hdr", text("#?RADIANCE\n\n-Y 1 +X 99999999999\n"), false, "is not two axes"},
        {"twice.hdr", text("#?RADIANCE\n\n-Y 4 +Y 4\n"), false, "is not two axes"},
        {"turned.hdr", text("#?RADIANCE\n\n+X 4 -Y 4\n"), false, "ends early"},
        {"xyz.hdr", text("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n"), false,
         "32-bit_rle_xyze, not RGBE"},
        {"png.hdr", text("\x89PNG\r\n"), false, "not a Radiance picture"},
        {"cut.exr", Bytes(exr.begin(), exr.begin() + std::ptrdiff_t(exr.size() - 40)), true, ""},
        {"text.exr", text("not an EXR file at all, however long it is"), true, ""},
        {"claiming.exr", claiming, true, "an attribute's value runs past the file"},
        {"long-name.exr", longName, true, "longer than OpenEXR reads"},
        {"wrong-length.exr", wrongLength, true, "not the length its type holds"},
    };
    for (const auto& c : cases) {
        writeBytes(folder.path(c.name), c.bytes);
        const auto [kind, message] = failure([&] {
            FloatPicture picture;
            (c.exr ? readExrFile : readRadianceFile)(folder.path(c.name), picture);
        });
        EXPECT_EQ(kind, ioException::Reading) << c.name << ": " << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
    }
    // A pipe is not opened, so no read waits for a writer.
    ASSERT_EQ(::mkfifo(folder.path("pipe.hdr").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(folder.path("pipe.exr").c_str(), 0600), 0);
    for (auto read : {readRadianceFile, readExrFile}) {
        const std::string name = folder.path(read == readRadianceFile ? "pipe.hdr" : "pipe.exr");
        EXPECT_EQ(failure([&] {
                      FloatPicture picture;
                      read(name, picture);
                  }).first,
                  ioException::Opening);
    }
}
