// The conventions of today's engines checked against their engines' own rules, written out
// here independently of the records: each file's texel is painted with the colour of the
// direction the engine's documentation says it looks along, and the cube read from the
// files must hold at each of its pixels the colour of that pixel's own direction. A seam
// measure over the cube's edges tells a right reading from a face turned or mirrored.
#include "base/io_exception.h"
#include "base/vec3.h"
#include "codecs/tga_codec.h"
#include "document_fixture.h"
#include "documents/file_names.h"
#include "documents/read_from_file.h"
#include "documents/save_plan.h"
#include "documents/standard_file_types.h"
#include "documents/write_to_file.h"
#include "geometry/face_pixel_lookup.h"
#include "geometry/painted_six_image.h"
#include "tests/geometry/raw_cube.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>

namespace {

constexpr int side = 16;

struct Colour {
    int blue, green, red;
};

// The scene: a colour that changes smoothly with the direction and differs for every one.
Colour sceneColour(Vec3 d) {
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const auto channel = [&](float v) { return int(std::lround(127.5f + 127 * v / length)); };
    return {channel(d.x), channel(d.y), channel(d.z)};
}

// The texel (u from the left, v from the top) of a file or cell, as a point (s, t) in
// [−1, 1] with t growing downwards, at the texel's centre.
float centre(int index) {
    return (float(index) + 0.5f) * 2 / side - 1;
}

// The GPU cube map: the OpenGL face selection table read backwards, face order +X −X +Y −Y
// +Z −Z, s across and t down the stored picture; then from its left-handed space (+Z ahead)
// to ours (Front along −z).
Vec3 gpuDirection(int face, float s, float t) {
    Vec3 c;
    switch (face) {
    case 0:
        c = {1, -t, -s};
        break;
    case 1:
        c = {-1, -t, s};
        break;
    case 2:
        c = {s, 1, t};
        break;
    case 3:
        c = {s, -1, -t};
        break;
    case 4:
        c = {s, -t, 1};
        break;
    default:
        c = {-s, -t, -1};
        break;
    }
    return {c.x, c.y, -c.z};
}

// Quake's sky: face axis k draws the points st_to_vec[k] of (s, t, 1) with texture
// coordinates ((s + 1) / 2, 1 − (t + 1) / 2); Quake's axes are x ahead, y left, z up, with
// bk (+y) our Front.
Vec3 quakeDirection(int suffix, float s, float tDown) {
    static const int axisOfSuffix[6] = {0, 2, 1, 3, 4, 5}; // sky_texorder, its own inverse
    static const int stToVec[6][3] = {{3, -1, 2},  {-3, 1, 2},  {1, 3, 2},
                                      {-1, -3, 2}, {-2, -1, 3}, {2, -1, -3}};
    const float t = -tDown;
    const float b[3] = {s, t, 1};
    float q[3];
    for (int j = 0; j < 3; ++j) {
        const int k = stToVec[axisOfSuffix[suffix]][j];
        q[j] = k < 0 ? -b[-k - 1] : b[k - 1];
    }
    return {q[0], q[2], -q[1]};
}

// Which rule paints file (or cell) i, as the engine documents it.
using TexelRule = std::function<Vec3(int file, float s, float t)>;

const TexelRule gpuFiles = [](int file, float s, float t) { return gpuDirection(file, s, t); };

// Unity's slots Front [+Z], Back [-Z], Left [+X], Right [-X], Up [+Y], Down [-Y].
const TexelRule unitySlots = [](int file, float s, float t) {
    static const int gpu[6] = {4, 5, 0, 1, 2, 3};
    return gpuDirection(gpu[file], s, t);
};

// Quake III's suffix order rt bk lf ft up dn; Source's rt lf ft bk up dn.
const TexelRule quake3Suffixes = [](int file, float s, float t) {
    return quakeDirection(file, s, t);
};
const TexelRule sourceSuffixes = [](int file, float s, float t) {
    static const int quake[6] = {0, 2, 3, 1, 4, 5};
    return quakeDirection(quake[file], s, t);
};

// A grid drawn as its documentation draws it: one word a cell, "." for none, "+Z" for a GPU
// face, "-Z@" for one turned half round.
struct GridCell {
    int gpuFace = -1;
    bool halfTurned = false;
};

std::vector<std::vector<GridCell>> parseGrid(const std::vector<std::string>& rows) {
    static const char* const names[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
    std::vector<std::vector<GridCell>> grid;
    for (const std::string& row : rows) {
        std::istringstream words(row);
        std::vector<GridCell>& cells = grid.emplace_back();
        for (std::string word; words >> word;) {
            GridCell cell;
            cell.halfTurned = word.back() == '@';
            for (int f = 0; f < 6; ++f) {
                if (word.rfind(names[f], 0) == 0) {
                    cell.gpuFace = f;
                }
            }
            cells.push_back(cell);
        }
    }
    return grid;
}

struct Case {
    const char* id;
    TexelRule rule;                // six files
    std::vector<std::string> grid; // or one picture of a grid
    bool lossy = false;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"px-png", gpuFiles, {}},
        {"px-jpg", gpuFiles, {}, true},
        {"posx-png", gpuFiles, {}},
        {"posx-jpg", gpuFiles, {}, true},
        {"unity-png", unitySlots, {}},
        {"unity-jpg", unitySlots, {}, true},
        {"quake3-tga", quake3Suffixes, {}},
        {"quake3-jpg", quake3Suffixes, {}, true},
        {"source-tga", sourceSuffixes, {}},
        {"hcross-png", {}, {". +Y . .", "-X +Z +X -Z", ". -Y . ."}},
        {"vcross-png", {}, {". +Y .", "-X +Z +X", ". -Y .", ". -Z@ ."}},
        {"vcross-upright-png", {}, {". +Y .", "-X +Z +X", ". -Y .", ". -Z ."}},
        {"row-png", {}, {"+X -X +Y -Y +Z -Z"}},
        {"column-png", {}, {"+X", "-X", "+Y", "-Y", "+Z", "-Z"}},
        {"godot-2x3-png", {}, {"+X -X", "+Y -Y", "+Z -Z"}},
        {"godot-3x2-png", {}, {"+X -X +Y", "-Y +Z -Z"}},
    };
    return all;
}

// The direction of our face pixel (column, row from the bottom), from the cube's own
// orientation table.
Vec3 ourDirection(int face, int column, int row) {
    return faceCentreDirection(CubeFace(face), column, row, {side, side});
}

void paint(BGRImage& picture, IntPoint origin, const std::function<Vec3(float, float)>& rule) {
    for (int v = 0; v < side; ++v) {
        for (int u = 0; u < side; ++u) {
            const Colour c = sceneColour(rule(centre(u), centre(v)));
            std::uint8_t* pixel = picture.pixel(origin.x + u, origin.y + side - 1 - v);
            pixel[0] = std::uint8_t(c.blue);
            pixel[1] = std::uint8_t(c.green);
            pixel[2] = std::uint8_t(c.red);
        }
    }
}

// A change of one stored face: turned by quarter turns, or mirrored.
struct Spoil {
    int quarterTurns = 0;
    bool mirrored = false;
};

// The stored square after the spoil (the scene texel rule looked up through it).
std::function<Vec3(float, float)> spoiled(std::function<Vec3(float, float)> rule, Spoil spoil) {
    return [rule, spoil](float s, float t) {
        for (int i = 0; i < spoil.quarterTurns; ++i) {
            const float turnedS = t;
            t = -s;
            s = turnedS;
        }
        return rule(spoil.mirrored ? -s : s, t);
    };
}

class CubeConventions : public DocumentTest {
protected:
    const FileTypeTable& table = standardFileTypes();

    // Writes the convention's files for the stem as its engine lays them out, with one
    // file (or cell) spoiled; returns the name to open.
    std::string writeEngineFiles(const Case& c, const std::string& stem, int spoiledFile = -1,
                                 Spoil spoil = {}) {
        const FileType& type = table.openType(table.findOpenId(c.id));
        const std::string extension = extensionOf(type.openPattern);
        if (c.grid.empty()) {
            for (int file = 0; file < 6; ++file) {
                RawImage picture({side, side});
                std::function<Vec3(float, float)> rule = [&c, file](float s, float t) {
                    return c.rule(file, s, t);
                };
                paint(picture, {0, 0}, file == spoiledFile ? spoiled(rule, spoil) : rule);
                const std::string name =
                    stem + type.convention->tags[std::size_t(file)] + extension;
                type.writer(name, picture.size(), picture.stride, 3, picture.pixels);
            }
            return stem + type.convention->tags[0] + extension;
        }
        const auto grid = parseGrid(c.grid);
        RawImage picture({int(grid[0].size()) * side, int(grid.size()) * side});
        int cellIndex = 0;
        for (std::size_t row = 0; row < grid.size(); ++row) {
            for (std::size_t column = 0; column < grid[row].size(); ++column) {
                const GridCell cell = grid[row][column];
                if (cell.gpuFace < 0) {
                    continue;
                }
                std::function<Vec3(float, float)> rule = [cell](float s, float t) {
                    return cell.halfTurned ? gpuDirection(cell.gpuFace, -s, -t)
                                           : gpuDirection(cell.gpuFace, s, t);
                };
                const IntPoint origin{int(column) * side, int(grid.size() - 1 - row) * side};
                paint(picture, origin, cellIndex++ == spoiledFile ? spoiled(rule, spoil) : rule);
            }
        }
        type.writer(stem + extension, picture.size(), picture.stride, 3, picture.pixels);
        return stem + extension;
    }

    std::unique_ptr<PaintedSixImage> open(const Case& c, const std::string& name) {
        auto document = std::make_unique<PaintedSixImage>();
        readFromFile(*document, prompts, table.findOpenId(c.id), name);
        return document;
    }
};

// The mean difference of the cube's pixels from the colours of their own directions.
double meanErrorFromScene(const SixImage& document) {
    double sum = 0;
    int count = 0;
    for (int face = 0; face < 6; ++face) {
        const auto picture = pictureOfFace(document.face(CubeFace(face)));
        const BGRImage& image = *picture;
        EXPECT_EQ(image.size(), (IntSize{side, side}));
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                const Colour c = sceneColour(ourDirection(face, column, row));
                const std::uint8_t* pixel = image.pixel(column, row);
                sum += std::abs(pixel[0] - c.blue) + std::abs(pixel[1] - c.green) +
                       std::abs(pixel[2] - c.red);
                count += 3;
            }
        }
    }
    return sum / count;
}

// The step of colour across the cube's edges against the step between neighbours inside the
// faces: about 1 for a cube whose faces meet as the scene does, far more when one is turned.
double seamMeasure(const SixImage& document) {
    const FaceImages faces = document.faceImages();
    const FaceSizes sizes = faceSizesOf(faces);
    const auto colourAt = [&](Vec3 direction) {
        const FacePixel p = lookupFacePixel(direction, sizes);
        return faces[faceIndex(p.face)].pixel(p.column, p.row);
    };
    const auto step = [](const std::uint8_t* a, const std::uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    double across = 0;
    double inside = 0;
    int acrossCount = 0;
    int insideCount = 0;
    for (int face = 0; face < 6; ++face) {
        const FaceReader& image = faces[std::size_t(face)];
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                if (column + 1 < side) {
                    inside += step(image.pixel(column, row), image.pixel(column + 1, row));
                    ++insideCount;
                }
                if (row + 1 < side) {
                    inside += step(image.pixel(column, row), image.pixel(column, row + 1));
                    ++insideCount;
                }
            }
        }
        // Each pixel along an edge against the pixel one step beyond it, on the next face.
        for (int i = 0; i < side; ++i) {
            const IntPoint edges[4][2] = {{{i, 0}, {i, -1}},
                                          {{i, side - 1}, {i, side}},
                                          {{0, i}, {-1, i}},
                                          {{side - 1, i}, {side, i}}};
            for (const auto& edge : edges) {
                across += step(image.pixel(edge[0].x, edge[0].y),
                               colourAt(ourDirection(face, edge[1].x, edge[1].y)));
                ++acrossCount;
            }
        }
    }
    return (across / acrossCount) / (inside / insideCount);
}

TEST_F(CubeConventions, EachEngineLayoutReadsToTheCubeItsRuleDescribesAndSavesBackTheSame) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.id);
        const std::string name = writeEngineFiles(c, path(std::string("sky_") + c.id));
        const auto document = open(c, name);
        const double error = meanErrorFromScene(*document);
        EXPECT_LT(error, c.lossy ? 3.0 : 0.5);

        // Saved back as the same convention, every file holds what the engine's did.
        const int saveIndex = table.findSaveId(c.id);
        const std::string again =
            path(std::string("again_") + c.id) + table.saveName("", saveIndex);
        ASSERT_TRUE(document->setFileName(again));
        document->setSaveType(saveIndex);
        writeToFile(*document, prompts);
        const SavePlan first = planSave(name, saveIndex, faceSizesOf(document->faceImages()));
        const SavePlan second = planSave(again, saveIndex, faceSizesOf(document->faceImages()));
        ASSERT_EQ(first.files.size(), second.files.size());
        const FileType& type = table.saveType(saveIndex);
        for (std::size_t i = 0; i < first.files.size(); ++i) {
            SCOPED_TRACE(second.files[i].fileName);
            const auto written = readPictureFile(type.reader, first.files[i].fileName);
            const auto rewritten = readPictureFile(type.reader, second.files[i].fileName);
            if (c.lossy) {
                ASSERT_EQ(written->size(), rewritten->size());
                continue;
            }
            EXPECT_TRUE(samePixels(*written, *rewritten));
        }
    }
}

TEST_F(CubeConventions, TheSeamsStayLowUnlessAFaceIsTurnedOrMirrored) {
    const Spoil spoils[] = {{1, false}, {2, false}, {3, false}, {0, true}};
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.id);
        const double right = seamMeasure(*open(c, writeEngineFiles(c, path("right"))));
        EXPECT_LT(right, c.lossy ? 2.5 : 1.6);
        for (int file = 0; file < 6; ++file) {
            for (const Spoil spoil : spoils) {
                SCOPED_TRACE(testing::Message()
                             << "file " << file << " turned " << spoil.quarterTurns << " mirrored "
                             << spoil.mirrored);
                const std::string name = writeEngineFiles(c, path("spoiled"), file, spoil);
                EXPECT_GT(seamMeasure(*open(c, name)), 2 * right + 0.5);
            }
        }
    }
}

TEST_F(CubeConventions, SourceSetsAreTheQuakeIISetsOfTheSameName) {
    // Two engines of one lineage: the Source record and the old QuakeII row write the same
    // bytes, so the record's turns are the turns of the table.
    PaintedSixImage document({side, side}, {side, side});
    SixImage::Faces faces = taggedFaces({side, side});
    ASSERT_TRUE(document.replaceFaces(std::move(faces)));
    for (const auto& [id, stem] : {std::pair{"quake2-tga", "q2"}, std::pair{"source-tga", "src"}}) {
        const int saveIndex = table.findSaveId(id);
        ASSERT_TRUE(document.setFileName(path(stem) + "ft.tga"));
        document.setSaveType(saveIndex);
        writeToFile(document, prompts);
    }
    for (const char* tag : {"ft", "bk", "lf", "rt", "up", "dn"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(readWholeFile(path(std::string("q2") + tag + ".tga")),
                  readWholeFile(path(std::string("src") + tag + ".tga")));
    }
}

TEST_F(CubeConventions, PicturesAndSetsThatDoNotFitAreRefusedClearly) {
    // Opening name as the type fails, naming the file at fault (the name itself unless
    // told) and what is wrong with it.
    const auto expectRefusal = [&](const char* id, const std::string& name, const char* reason,
                                   std::string atFault = {}) {
        SCOPED_TRACE(id);
        atFault = atFault.empty() ? name : atFault;
        PaintedSixImage document;
        try {
            readFromFile(document, prompts, table.findOpenId(id), name);
            ADD_FAILURE() << "read";
        } catch (const ioException& error) {
            EXPECT_EQ(error.kind(), ioException::Reading);
            EXPECT_EQ(std::string(error.what()), "IO Error reading " + atFault + ": " + reason);
        }
    };
    const auto writePng = [&](const std::string& name, IntSize size) {
        const RawImage picture(size);
        standardFileTypes()
            .openType(table.findOpenId("hcross-png"))
            .writer(name, size, picture.stride, 3, picture.pixels);
    };
    writePng(path("cross.png"), {4 * side + 1, 3 * side});
    expectRefusal("hcross-png", path("cross.png"),
                  "a picture of 65 x 48 is not a grid of 4 x 3 square faces");
    writePng(path("row.png"), {6 * side, 2 * side});
    expectRefusal("row-png", path("row.png"),
                  "a picture of 96 x 32 is not a grid of 6 x 1 square faces");
    expectRefusal("equirect-png", path("row.png"),
                  "a picture of 96 x 32 is not an equirectangular picture twice as wide as high");

    for (const char* tag : {"_px", "_nx", "_py", "_ny", "_pz", "_nz"}) {
        writePng(path(std::string("sky") + tag + ".png"), {side, side});
    }
    writePng(path("sky_py.png"), {side / 2, side / 2});
    expectRefusal("px-png", path("sky_px.png"), "the face is 8 x 8, sky_px.png is 16 x 16",
                  path("sky_py.png"));
    writePng(path("sky_py.png"), {side, side / 2});
    expectRefusal("px-png", path("sky_px.png"), "the face is 16 x 8, not square",
                  path("sky_py.png"));
}

TEST_F(CubeConventions, AMissingFaceOfASetComesOutBlank) {
    const Case& threeJs = cases().front();
    const std::string name = writeEngineFiles(threeJs, path("sky"));
    std::filesystem::remove(path("sky_ny.png"));
    const auto document = open(threeJs, name);
    const FaceImages faces = document->faceImages();
    EXPECT_EQ(faces[faceIndex(CubeFace::Down)].pixel(3, 5)[0], 255); // new faces are white
    const Colour front = sceneColour(ourDirection(0, 8, 3));
    EXPECT_LE(std::abs(faces[faceIndex(CubeFace::Front)].pixel(8, 3)[1] - front.green), 1);
}

TEST_F(CubeConventions, AnEquirectangularPictureIsASphereWithoutSceneFile) {
    // Columns are the longitude from the back through left, front and right; rows the
    // latitude, the top row looking up.
    RawImage picture({4 * side, 2 * side});
    for (int v = 0; v < picture.height; ++v) {
        for (int u = 0; u < picture.width; ++u) {
            const double longitude = ((u + 0.5) / picture.width - 0.5) * 2 * std::numbers::pi;
            const double latitude =
                std::numbers::pi / 2 - (v + 0.5) / picture.height * std::numbers::pi;
            const Vec3 d{float(std::sin(longitude) * std::cos(latitude)), float(std::sin(latitude)),
                         float(-std::cos(longitude) * std::cos(latitude))};
            const Colour c = sceneColour(d);
            std::uint8_t* pixel = picture.pixel(u, picture.height - 1 - v);
            pixel[0] = std::uint8_t(c.blue);
            pixel[1] = std::uint8_t(c.green);
            pixel[2] = std::uint8_t(c.red);
        }
    }
    const int openIndex = table.findOpenId("equirect-tga");
    table.openType(openIndex).writer(path("sky.tga"), picture.size(), picture.stride, 3,
                                     picture.pixels);
    EXPECT_EQ(table.findOpenType(path("sky.tga")), openIndex);
    PaintedSixImage document;
    readFromFile(document, prompts, openIndex, path("sky.tga"));
    EXPECT_LT(meanErrorFromScene(document), 3.0);
    EXPECT_LT(seamMeasure(document), 2.0);

    ASSERT_TRUE(document.setFileName(path("out.tga")));
    document.setSaveType(table.findSaveId("equirect-tga"));
    writeToFile(document, prompts);
    EXPECT_EQ(readPictureFile(readTgaFile, path("out.tga"))->size(), (IntSize{4 * side, 2 * side}));
    EXPECT_FALSE(std::filesystem::exists(path("out.ivr")));
    EXPECT_FALSE(std::filesystem::exists(path("out.wrl")));
}

} // namespace
