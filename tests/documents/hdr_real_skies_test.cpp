// Skies of high dynamic range that nobody here made: Blender's studio-light worlds (OpenEXR,
// DWAB) and Qt Creator's preview skies (Radiance), read as OpenCV reads them, opened as
// equirectangular panoramas and saved through the cube without losing their bright light.
#include "codecs/exr_codec.h"
#include "codecs/radiance_codec.h"
#include "document_fixture.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"
#include "tests/support/debian_package.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace fs = std::filesystem;

namespace {

const FileTypeTable& table = standardFileTypes();

// OpenCV's Python module of the system, an independent reader of both formats.
const char* const systemPython = "/usr/bin/python3";

// The files of the package's folder (as under /) that end in the extension; none without
// the package.
std::vector<fs::path> packageFiles(const std::string& package, const std::string& members,
                                   const std::string& under, const std::string& extension) {
    std::vector<fs::path> files;
    const auto folder = debianPackageFolder(package, members);
    if (!folder || !fs::is_directory(*folder / under)) {
        return files;
    }
    for (const auto& entry : fs::directory_iterator(*folder / under)) {
        if (entry.path().extension() == extension) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool openCvAvailable() {
    const std::string probe = std::string(systemPython) + " -c 'import cv2' 2>/dev/null";
    return std::system(probe.c_str()) == 0;
}

// The picture as OpenCV reads it, through a file of raw floats (red, green, blue; top first).
std::optional<FloatPicture> readWithOpenCv(const fs::path& file, const fs::path& raw) {
    const std::string script =
        "import cv2, sys\n"
        "a = cv2.imread(sys.argv[1], cv2.IMREAD_UNCHANGED)\n"
        "a = cv2.cvtColor(a[:, :, :3], cv2.COLOR_BGR2RGB).astype('float32')\n"
        "open(sys.argv[2], 'wb').write(b'%d %d\\n' % (a.shape[1], a.shape[0]) + a.tobytes())\n";
    const std::string command = "OPENCV_IO_ENABLE_OPENEXR=1 " + std::string(systemPython) +
                                " -c \"" + script + "\" '" + file.string() + "' '" + raw.string() +
                                "'";
    if (std::system(command.c_str()) != 0) {
        return std::nullopt;
    }
    std::ifstream in(raw, std::ios::binary);
    int width = 0, height = 0;
    in >> width >> height;
    in.get();
    FloatPicture picture({width, height});
    for (int y = 0; y < height; ++y) {
        in.read(reinterpret_cast<char*>(picture.row(y)), std::streamsize(width) * 12);
    }
    return in ? std::optional<FloatPicture>(std::move(picture)) : std::nullopt;
}

// The largest difference of two pictures' values relative to the larger.
float worstRelativeDifference(const FloatPicture& a, const FloatPicture& b) {
    float worst = 0.0f;
    for (int y = 0; y < a.size().height; ++y) {
        for (int i = 0; i < 3 * a.size().width; ++i) {
            const float p = a.row(y)[i], q = b.row(y)[i];
            worst =
                std::max(worst, std::fabs(p - q) / std::max({std::fabs(p), std::fabs(q), 1e-6f}));
        }
    }
    return worst;
}

// The light above 1 of an equirectangular picture, each pixel weighted by the solid angle it
// spans (cos of its latitude), and the largest value.
struct BrightLight {
    double total = 0.0;
    float largest = 0.0f;
};

BrightLight brightLight(const FloatPicture& picture) {
    BrightLight light;
    const int height = picture.size().height;
    for (int y = 0; y < height; ++y) {
        const double weight = std::cos(((y + 0.5) / height - 0.5) * std::numbers::pi);
        for (int i = 0; i < 3 * picture.size().width; ++i) {
            const float value = picture.row(y)[i];
            light.largest = std::max(light.largest, value);
            if (value > 1.0f) {
                light.total += weight * value;
            }
        }
    }
    return light;
}

class HdrRealSkies : public DocumentTest {
protected:
    void SetUp() override {
        if (!openCvAvailable()) {
            if (std::getenv("CI") != nullptr) {
                FAIL() << "OpenCV's Python module is missing, though .ci/packages installs it";
            }
            GTEST_SKIP() << "OpenCV's Python module is missing (python3-opencv)";
        }
    }

    // A skip, or under CI a failure, for a package that cannot be had.
    void needFiles(const std::vector<fs::path>& files, const std::string& package) {
        if (!files.empty()) {
            return;
        }
        if (std::getenv("CI") != nullptr) {
            FAIL() << package << " could not be fetched with apt-get download";
        }
        GTEST_SKIP() << package << " could not be fetched with apt-get download";
    }
};

} // namespace

TEST_F(HdrRealSkies, BlendersWorldsReadAsOpenCvReadsThemAndKeepTheirSunThroughTheCube) {
    // The members the codecs' test takes too, so that both share one fetch.
    const auto files = packageFiles("blender-data", "./usr/share/blender/datafiles/studiolights/*",
                                    "usr/share/blender/datafiles/studiolights/world", ".exr");
    needFiles(files, "blender-data");
    if (files.empty()) {
        return;
    }
    EXPECT_EQ(files.size(), 8u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        FloatPicture ours;
        readExrFile(file.string(), ours);
        const ExrFileInfo info = readExrFileInfo(file.string());
        EXPECT_EQ(info.compression, "DWAB");
        ASSERT_EQ(ours.size(), (IntSize{1024, 512}));
        const auto theirs = readWithOpenCv(file, folder / "theirs.raw");
        ASSERT_TRUE(theirs);
        ASSERT_EQ(theirs->size(), ours.size());
        EXPECT_EQ(worstRelativeDifference(ours, *theirs), 0.0f);

        // Opened as a panorama: float faces a quarter of the width.
        SixImage document;
        readFromFile(document, prompts, table.findOpenId("equirect-exr"), file.string());
        ASSERT_TRUE(document.highDynamicRange());
        EXPECT_EQ(document.faceSize(CubeFace::Up), (IntSize{256, 256}));
        // Saved again as an equirectangular picture of whole floats, through the cube: the
        // light above 1 (the sun, bright sky) is kept within 1 %.
        SaveOptionsPrompts full;
        full.options.exrSamples = FloatSamples::full;
        ASSERT_TRUE(document.setFileName(path("again.exr")));
        document.setSaveType(table.findSaveId("equirect-exr"));
        ASSERT_TRUE(writeToFile(document, full));
        FloatPicture again;
        readExrFile(path("again.exr"), again);
        ASSERT_EQ(again.size(), ours.size());
        const BrightLight before = brightLight(ours), after = brightLight(again);
        const double change = std::fabs(after.total - before.total) / before.total;
        std::printf("  %-14s largest %9.1f -> %9.1f, light above 1 %+.3f %%\n",
                    file.filename().c_str(), double(before.largest), double(after.largest),
                    100.0 * (after.total - before.total) / before.total);
        EXPECT_LT(change, 0.01);
    }
    EXPECT_TRUE(messages.empty()) << messages.front().text;
}

TEST_F(HdrRealSkies, QtCreatorsRadianceSkiesReadAsOpenCvReadsThem) {
    const auto files = packageFiles("qtcreator-data", "*.hdr",
                                    "usr/share/qtcreator/qml/qmlpuppet/mockfiles/images", ".hdr");
    needFiles(files, "qtcreator-data");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        FloatPicture ours;
        readRadianceFile(file.string(), ours);
        const auto theirs = readWithOpenCv(file, folder / "theirs.raw");
        ASSERT_TRUE(theirs);
        ASSERT_EQ(theirs->size(), ours.size());
        EXPECT_LT(worstRelativeDifference(ours, *theirs), 1e-6f);
        if (ours.size().width == 2 * ours.size().height) {
            SixImage document;
            readFromFile(document, prompts, table.findOpenId("equirect-hdr"), file.string());
            EXPECT_TRUE(document.highDynamicRange());
        }
    }
}

// Cube 2's skyfantasyHDR faces (cube2-data, 173 MB): fetched only where the larger test data is
// asked for (HALVOREN_LARGE_TEST_DATA), so that a usual run does not wait for it.
TEST_F(HdrRealSkies, CubeTwosLargeRadianceFacesReadAsOpenCvReadsThem) {
    if (std::getenv("HALVOREN_LARGE_TEST_DATA") == nullptr) {
        GTEST_SKIP() << "cube2-data's skyfantasyHDR (173 MB) is read only with "
                        "HALVOREN_LARGE_TEST_DATA=1";
    }
    std::vector<fs::path> files;
    if (const auto data = debianPackageFolder("cube2-data", "*skyfantasyHDR*")) {
        for (const auto& entry : fs::recursive_directory_iterator(*data)) {
            if (entry.path().extension() == ".hdr") {
                files.push_back(entry.path());
            }
        }
    }
    needFiles(files, "cube2-data");
    EXPECT_EQ(files.size(), 6u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        FloatPicture ours;
        readRadianceFile(file.string(), ours);
        const auto theirs = readWithOpenCv(file, folder / "theirs.raw");
        ASSERT_TRUE(theirs);
        ASSERT_EQ(theirs->size(), ours.size());
        EXPECT_LT(worstRelativeDifference(ours, *theirs), 1e-6f);
    }
}
