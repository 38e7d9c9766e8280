// Skies of high dynamic range that nobody here made: Blender's studio-light worlds (OpenEXR,
// DWAB) and Qt Creator's preview skies (Radiance), read as OpenCV reads them, opened as
// equirectangular panoramas and saved through the cube without losing their bright light.
#include "codecs/exr_codec.h"
#include "codecs/radiance_codec.h"
#include "document_fixture.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"
#include "face_store/face_rows.h"
#include "tests/support/debian_package.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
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

// The worst relative difference between our picture of the file and OpenCV's; infinity where
// OpenCV cannot read it or sees another size.
float differenceFromOpenCv(const FloatPicture& ours, const fs::path& file, const fs::path& raw) {
    const auto theirs = readWithOpenCv(file, raw);
    if (!theirs || theirs->size() != ours.size()) {
        return std::numeric_limits<float>::infinity();
    }
    return worstRelativeDifference(ours, *theirs);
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

// The same of the cube's faces, each pixel weighted by the solid angle it spans.
double cubeBrightLight(const SixImage& cube) {
    double total = 0.0;
    for (const TiledFace& face : cube.faces()) {
        const FaceReader rows(face);
        const int side = rows.width();
        for (int y = 0; y < side; ++y) {
            const auto* row = reinterpret_cast<const float*>(rows.row(y));
            const double v = (y + 0.5) * 2.0 / side - 1.0;
            for (int x = 0; x < side; ++x) {
                const double u = (x + 0.5) * 2.0 / side - 1.0;
                // The solid angle of a face pixel over that of an equirectangular pixel at the
                // equator of a picture 4 faces wide.
                const double weight = std::pow(1.0 + u * u + v * v, -1.5) * (2.0 / side) *
                                      (2.0 / side) / std::pow(std::numbers::pi / (2.0 * side), 2.0);
                for (int c = 0; c < 3; ++c) {
                    if (row[3 * x + c] > 1.0f) {
                        total += weight * row[3 * x + c];
                    }
                }
            }
        }
    }
    return total;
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
    const std::map<std::string, double> keptWithin = {
        {"city.exr", 0.005},     {"courtyard.exr", 0.005}, {"forest.exr", 0.02},
        {"interior.exr", 0.015}, {"night.exr", 0.015},     {"studio.exr", 0.005},
        {"sunrise.exr", 0.1},    {"sunset.exr", 0.01},
    };
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        FloatPicture ours;
        readExrFile(file.string(), ours);
        const ExrFileInfo info = readExrFileInfo(file.string());
        EXPECT_EQ(info.compression, "DWAB");
        ASSERT_EQ(ours.size(), (IntSize{1024, 512}));
        EXPECT_EQ(differenceFromOpenCv(ours, file, folder / "theirs.raw"), 0.0f);

        // Opened as a panorama: float faces a quarter of the width.
        SixImage document;
        readFromFile(document, prompts, table.findOpenId("equirect-exr"), file.string());
        ASSERT_TRUE(document.highDynamicRange());
        EXPECT_EQ(document.faceSize(CubeFace::Up), (IntSize{256, 256}));
        // Saved again as an equirectangular picture of whole floats, through the cube: the
        // light above 1 (the sun, bright sky), weighted by solid angle, is kept within what the
        // conversions' four point samples a pixel keep of it (1 % aimed at; a sun a few pixels
        // wide, as sunrise's, loses more where the samples miss part of it).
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
        std::printf("  %-14s largest %9.1f -> %9.1f, light above 1: cube %+.3f %%, back %+.3f %%\n",
                    file.filename().c_str(), double(before.largest), double(after.largest),
                    100.0 * (cubeBrightLight(document) - before.total) / before.total,
                    100.0 * (after.total - before.total) / before.total);
        EXPECT_LT(change, keptWithin.at(file.filename().string()));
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
        EXPECT_LT(differenceFromOpenCv(ours, file, folder / "theirs.raw"), 1e-6f);
        if (ours.size().width == 2 * ours.size().height) {
            SixImage document;
            readFromFile(document, prompts, table.findOpenId("equirect-hdr"), file.string());
            EXPECT_TRUE(document.highDynamicRange());
        }
    }
}

// The light of face pixel (x, y), as a logarithm so that a sky's bright and dark parts weigh
// alike.
float logLight(const TiledFace& face, int x, int y) {
    const FaceReader rows(face);
    const auto* p = reinterpret_cast<const float*>(rows.pixel(x, y));
    return std::log(1e-3f + p[0] + p[1] + p[2]);
}

// Cube 2's skyfantasyHDR faces (cube2-data, 173 MB, read in about ten seconds here): read as
// OpenCV reads them, and opened as a set whose faces meet: across each edge of Up and Down
// the light steps no more than between two rows inside a face.
TEST_F(HdrRealSkies, CubeTwosRadianceSkyReadsAsOpenCvReadsItAndItsFacesMeet) {
    const auto files =
        packageFiles("cube2-data", "*skyfantasyHDR*",
                     "usr/share/games/cube2/packages/gk/fantasy/skyfantasyHDR", ".hdr");
    needFiles(files, "cube2-data");
    if (files.empty()) {
        return;
    }
    EXPECT_EQ(files.size(), 6u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        FloatPicture ours;
        readRadianceFile(file.string(), ours);
        EXPECT_LT(differenceFromOpenCv(ours, file, folder / "theirs.raw"), 1e-6f);
    }
    SixImage sky;
    readFromFile(sky, prompts, table.findOpenId("cube2-hdr"), files.front().string());
    ASSERT_TRUE(sky.highDynamicRange());
    const int s = sky.faceSize(CubeFace::Up).width;
    const auto& faces = sky.faces();
    const TiledFace& up = faces[faceIndex(CubeFace::Up)];
    const TiledFace& down = faces[faceIndex(CubeFace::Down)];
    const TiledFace& front = faces[faceIndex(CubeFace::Front)];
    const TiledFace& back = faces[faceIndex(CubeFace::Back)];
    const TiledFace& left = faces[faceIndex(CubeFace::Left)];
    const TiledFace& right = faces[faceIndex(CubeFace::Right)];
    // Each edge as the pixel pair at step i: (face, x, y) on either side.
    struct Side {
        const TiledFace* face;
        int x0, y0, dx, dy;
    };
    const struct {
        const char* name;
        Side a, b;
    } edges[] = {
        {"front-up", {&front, 0, s - 1, 1, 0}, {&up, 0, 0, 1, 0}},
        {"back-up", {&back, 0, s - 1, 1, 0}, {&up, s - 1, s - 1, -1, 0}},
        {"left-up", {&left, 0, s - 1, 1, 0}, {&up, 0, s - 1, 0, -1}},
        {"right-up", {&right, 0, s - 1, 1, 0}, {&up, s - 1, 0, 0, 1}},
        {"front-down", {&front, 0, 0, 1, 0}, {&down, 0, s - 1, 1, 0}},
        {"back-down", {&back, 0, 0, 1, 0}, {&down, s - 1, 0, -1, 0}},
        {"left-down", {&left, 0, 0, 1, 0}, {&down, 0, 0, 0, 1}},
        {"right-down", {&right, 0, 0, 1, 0}, {&down, s - 1, s - 1, 0, -1}},
    };
    // Between two rows inside the cap, the step an edge may take.
    const auto insideStep = [&](const TiledFace& cap) {
        double step = 0.0;
        for (int i = 0; i < s; ++i) {
            step += std::fabs(logLight(cap, i, s / 2) - logLight(cap, i, s / 2 + 1));
        }
        return step / s;
    };
    for (const auto& edge : edges) {
        const double inside = insideStep(*edge.b.face);
        double step = 0.0;
        for (int i = 0; i < s; ++i) {
            step += std::fabs(
                logLight(*edge.a.face, edge.a.x0 + i * edge.a.dx, edge.a.y0 + i * edge.a.dy) -
                logLight(*edge.b.face, edge.b.x0 + i * edge.b.dx, edge.b.y0 + i * edge.b.dy));
        }
        step /= s;
        std::printf("  %-10s step %.4f (inside the cap %.4f)\n", edge.name, step, inside);
        EXPECT_LT(step, 1.5 * inside) << edge.name;
    }
}
