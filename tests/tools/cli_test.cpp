#include "base/image_io.h"
#include "codecs/bmp_codec.h"
#include "codecs/exr_codec.h"
#include "codecs/jpeg_codec.h"
#include "codecs/png_codec.h"
#include "codecs/tga_codec.h"
#include "image/raw_image.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/rename_watch.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string cli = std::string(HALVOREN_TEST_BINARY_DIR) + "/tools/cli/halvoren-cli";
const std::string defaultPanorama =
    std::string(HALVOREN_SOURCE_DIR) + "/tools/panoramas/default/halvoren_sky_FR.png";

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

class Cli : public ::testing::Test {
protected:
    Cli() : folder(freshTestFolder("cli")) {}

    // Runs halvoren-cli with the arguments, without a shell, collecting its output.
    CliRun run(std::vector<std::string> arguments) const { return runProgram(cli, arguments); }

    // The same for another program.
    CliRun runProgram(const std::string& program, std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const std::string out = (folder / "stdout").string();
        const std::string err = (folder / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t child = 0;
        CliRun result;
        bool finished = true;
        if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            finished = endsWithin(child, 60'000);
            int status = 0;
            waitpid(child, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = readWholeFile(out);
        result.err = readWholeFile(err) + (finished ? "" : "(did not finish within a minute)\n");
        return result;
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
    // The program finds the machine settings of the build tree by itself; the user's file
    // stays out of the way.
    ScopedVariable home{"HALVOREN_CONFIG_HOME",
                        (fs::path(HALVOREN_TEST_BINARY_DIR) / "cli").string()};
    ScopedVariable dirs{"HALVOREN_CONFIG_DIRS", std::nullopt};
    ScopedVariable state{"HALVOREN_STATE_HOME",
                         (fs::path(HALVOREN_TEST_BINARY_DIR) / "cli-state").string()};
};

std::unique_ptr<RawImage> readPicture(ImageReadFn reader, const std::string& name) {
    auto picture = RawImage::empty();
    reader(name, RawImage::allocate, picture.get());
    return picture;
}

} // namespace

TEST_F(Cli, TypesListsBothListsWithTheirIds) {
    const CliRun types = run({"types"});
    EXPECT_EQ(types.status, 0);
    for (const char* text :
         {"Open types",    "Save types",   "vrml-png",        "quake2-tga-pcx",
          "lp-sphere-jpg", "qtvr-bmp",     "*ft.pcx;*ft.tga", "*.wrl (pictures *.png)",
          "px-png",        "unity-png",    "source-tga",      "hcross-png",
          "godot-2x3-png", "equirect-bmp", "equirect-exr",    "vcross-hdr",
          "px-hdr",        "unity-exr",    "cube2-hdr",       "*_ft.hdr"}) {
        EXPECT_NE(types.out.find(text), std::string::npos) << text;
    }
}

TEST_F(Cli, ConvertsTheDefaultPanoramaToASphereAndBack) {
    const CliRun toSphere = run({"convert", defaultPanorama, path("sky.ivr"), "--to",
                                 "lp-sphere-bmp", "--face-size", "64"});
    ASSERT_EQ(toSphere.status, 0) << toSphere.err;
    EXPECT_EQ(readPicture(readBmpFile, path("sky.bmp"))->size(), (IntSize{256, 128}));
    EXPECT_NE(readWholeFile(folder / "sky.ivr").find("\ttype \"SPHERE\"\r\n"), std::string::npos);

    const CliRun back = run({"convert", path("sky.bmp"), path("round_FR.tga")});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(fs::exists(folder / "round_DN.tga"));
    // Any number of threads gives the same faces.
    for (const char* threads : {"1", "3"}) {
        const CliRun counted =
            run({"convert", path("sky.bmp"), path(std::string("t") + threads + "_FR.tga"),
                 "--threads", threads});
        ASSERT_EQ(counted.status, 0) << counted.err;
        EXPECT_EQ(readWholeFile(folder / (std::string("t") + threads + "_UP.tga")),
                  readWholeFile(folder / "round_UP.tga"));
    }
}

TEST_F(Cli, AnOutputWithTheTypesExtensionButNotItsTagGetsTheTag) {
    const struct {
        const char* output;
        const char* type;
        const char* written;
    } cases[] = {{"sky.jpg", "px-jpg", "sky_px.jpg"},
                 {"ROOM.JPG", "px-jpg", "ROOM_px.jpg"},
                 {"box_px.jpg", "px-jpg", "box_px.jpg"},
                 {"cube.png", "px-jpg", "cube.png_px.jpg"}};
    for (const auto& c : cases) {
        const CliRun result =
            run({"convert", defaultPanorama, path(c.output), "--to", c.type, "--face-size", "8"});
        ASSERT_EQ(result.status, 0) << c.output << ": " << result.err;
        EXPECT_TRUE(fs::exists(folder / c.written)) << c.output;
    }
    EXPECT_FALSE(fs::exists(folder / "sky.jpg_px.jpg"));
}

TEST_F(Cli, OutputNamesThatFitSeveralTypesAreNotGuessed) {
    const CliRun run6 = run({"convert", defaultPanorama, path("sky.ivr")});
    EXPECT_EQ(run6.status, 2);
    for (const char* id : {"lp-background-jpg", "lp-background-bmp", "lp-sphere-jpg",
                           "lp-sphere-bmp", "lp-cube-jpg", "lp-cube-bmp"}) {
        EXPECT_NE(run6.err.find(id), std::string::npos) << id;
    }
    EXPECT_EQ(run({"convert", defaultPanorama, path("sky.png")}).status, 2);
    EXPECT_FALSE(fs::exists(folder / "sky.ivr"));
}

TEST_F(Cli, TheLabelledTemplateGoesIntoAnEngineAndInfoNamesTheOtherFits) {
    const CliRun cross = run({"convert", "@template:orientation_FR.png", path("sky.png"), "--to",
                              "hcross-png", "--face-size", "32"});
    ASSERT_EQ(cross.status, 0) << cross.err;
    EXPECT_EQ(readPicture(readPngFile, path("sky.png"))->size(), (IntSize{128, 96}));

    // "sky.png" fits the equirectangular picture first, which a cross is not; --from picks.
    const CliRun first = run({"info", path("sky.png")});
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.err.find("is not an equirectangular picture"), std::string::npos) << first.err;
    const CliRun picked = run({"info", path("sky.png"), "--from", "hcross-png"});
    ASSERT_EQ(picked.status, 0) << picked.err;
    for (const char* text : {"hcross-png", "also fits 22 equirect-png", "also fits 27 vcross-png",
                             "also fits 32 godot-3x2-png", "front 32x32", "sky_Front.png",
                             "up face 32x32, turned clockwise", "grid of the six faces 192x32"}) {
        EXPECT_NE(picked.out.find(text), std::string::npos) << text;
    }

    // A Quake III set: its front file fits that convention alone, its back file the 3DStudio
    // row as well, which comes first.
    const CliRun quake =
        run({"convert", path("sky.png"), path("q_ft.tga"), "--from", "hcross-png"});
    ASSERT_EQ(quake.status, 0) << quake.err;
    for (const char* tag : {"_rt", "_bk", "_lf", "_ft", "_up", "_dn"}) {
        EXPECT_TRUE(fs::exists(folder / (std::string("q") + tag + ".tga"))) << tag;
    }
    const CliRun back = run({"info", path("q_bk.tga")});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_NE(back.out.find("type 0 3ds-tga"), std::string::npos);
    EXPECT_NE(back.out.find("also fits 19 quake3-tga"), std::string::npos);
}

TEST_F(Cli, FileErrorsExitOneWithTheSystemsText) {
    const CliRun missing =
        run({"convert", path("none_FR.png"), path("out.wrl"), "--to", "vrml-png"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("IO Error reading " + path("none_*.png")), std::string::npos)
        << missing.err;
    const CliRun unknown = run({"info", path("notes.txt")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("IO Error opening " + path("notes.txt")), std::string::npos);
    const CliRun unwritable =
        run({"convert", defaultPanorama, path("missing/out.wrl"), "--to", "vrml-png"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("IO Error "), std::string::npos) << unwritable.err;
}

// Writes a set of six 8 x 8 BMP faces sky_FR.bmp … sky_DN.bmp, 24 bits, each a shade of grey.
void writeBmpFaces(const fs::path& folder, IntSize size = {8, 8}) {
    RawImage face(size);
    for (const char* tag : {"FR", "BK", "LF", "RT", "UP", "DN"}) {
        std::fill(face.pixels, face.pixels + std::size_t(face.stride) * std::size_t(size.height),
                  std::uint8_t(tag[0]));
        writeBmpFile((folder / ("sky_" + std::string(tag) + ".bmp")).string(), face.size(),
                     face.stride, 3, face.pixels);
    }
}

void writeJpegFaces(const fs::path& folder) {
    RawImage face({64, 64});
    for (int i = 0; i < face.stride * 64; ++i) {
        face.pixels[i] = std::uint8_t(i * 7);
    }
    for (const char* tag : {"FR", "BK", "LF", "RT", "UP", "DN"}) {
        writeJpegFile((folder / ("sky_" + std::string(tag) + ".jpg")).string(), face.size(),
                      face.stride, 3, face.pixels);
    }
}

// A panorama the tool must not convert as if nothing were wrong, and what it says instead.
TEST_F(Cli, PicturesThatCouldNotBeDecodedFailTheRunAndWriteNothing) {
    const struct {
        const char* name;
        void (*make)(const fs::path& folder);
        const char* input;
        const char* command;
        std::vector<std::string> said;
    } cases[] = {
        {"a 32-bit BMP face",
         [](const fs::path& f) {
             writeBmpFaces(f);
             std::fstream face(f / "sky_LF.bmp", std::ios::in | std::ios::out | std::ios::binary);
             face.seekp(28);
             face.put(32);
         },
         "sky_FR.bmp",
         "convert",
         {"LoadBMP: Unsupported pixel format", "IO Error reading"}},
        {"a JPEG face that ends early",
         [](const fs::path& f) {
             writeJpegFaces(f);
             fs::resize_file(f / "sky_UP.jpg", fs::file_size(f / "sky_UP.jpg") - 200);
         },
         "sky_FR.jpg",
         "convert",
         {"Premature end of JPEG file", "IO Error reading"}},
        {"a JPEG face cut and closed with an end marker",
         [](const fs::path& f) {
             writeJpegFaces(f);
             const fs::path face = f / "sky_DN.jpg";
             fs::resize_file(face, fs::file_size(face) * 3 / 4);
             std::ofstream(face, std::ios::binary | std::ios::app) << "\xFF\xD9";
         },
         "sky_FR.jpg",
         "convert",
         {"Corrupt JPEG data: premature end of data segment", "IO Error reading"}},
        {"faces of 0 x 0 pixels, converted",
         [](const fs::path& f) {
             writeBmpFaces(f, {0, 0});
         },
         "sky_FR.bmp",
         "convert",
         {"sky_FR.bmp: the face is 0 x 0, a picture without pixels"}},
        {"faces of 0 x 0 pixels, shown",
         [](const fs::path& f) {
             writeBmpFaces(f, {0, 0});
         },
         "sky_FR.bmp",
         "info",
         {"sky_FR.bmp: the face is 0 x 0, a picture without pixels"}},
        {"faces of 0 x 0 pixels, rendered",
         [](const fs::path& f) {
             writeBmpFaces(f, {0, 0});
         },
         "sky_FR.bmp",
         "render",
         {"sky_FR.bmp: the face is 0 x 0, a picture without pixels"}},
        {"a face of 0 x 4 in a convention set",
         [](const fs::path& f) {
             const RawImage face({8, 8});
             for (const char* tag : {"rt", "bk", "lf", "ft", "up", "dn"}) {
                 writeTgaFile((f / ("sky_" + std::string(tag) + ".tga")).string(), face.size(),
                              face.stride, 3, face.pixels);
             }
             // A true-colour Targa header of width 0 and height 4, with no pixels.
             const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 24};
             std::ofstream(f / "sky_bk.tga", std::ios::binary)
                 .write(reinterpret_cast<const char*>(header), sizeof header);
         },
         "sky_ft.tga",
         "info",
         {"sky_bk.tga: the face is 0 x 4, a picture without pixels"}},
        {"a sphere that is a pipe",
         [](const fs::path& f) { mkfifo((f / "sky.bmp").c_str(), 0600); },
         "sky.bmp",
         "convert",
         {"IO Error opening"}},
        {"a BMP sphere without its signature",
         [](const fs::path& f) {
             RawImage sphere({16, 8});
             writeBmpFile((f / "sky.bmp").string(), sphere.size(), sphere.stride, 3, sphere.pixels);
             std::fstream file(f / "sky.bmp", std::ios::in | std::ios::out | std::ios::binary);
             file.put('X');
         },
         "sky.bmp",
         "convert",
         {"IO Error reading"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder / "in");
        fs::remove_all(folder / "out");
        fs::create_directories(folder / "in");
        fs::create_directories(folder / "out");
        c.make(folder / "in");
        const std::string input = (folder / "in" / c.input).string();
        const std::string command = c.command;
        std::vector<std::string> arguments = {command, input};
        if (command == "convert") {
            arguments.insert(arguments.end(), {path("out/sky.wrl"), "--to", "vrml-png"});
        } else if (command == "render") {
            arguments.insert(arguments.end(), {path("out/view.png"), "--heading", "0", "--pitch",
                                               "0", "--size", "64x48"});
        }
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 1) << c.name << "\n" << result.err;
        for (const std::string& text : c.said) {
            EXPECT_NE(result.err.find(text), std::string::npos) << c.name << "\n" << result.err;
        }
        EXPECT_TRUE(fs::is_empty(folder / "out")) << c.name;
    }
}

TEST_F(Cli, FacesLeftBlankOrOfDifferentSizesAreToldAndTheRunGoesOn) {
    fs::create_directories(folder / "in");
    writeBmpFaces(folder / "in");
    fs::remove(folder / "in" / "sky_UP.bmp");
    // A pipe where a face should be is no face: it is left blank, and nothing waits for it.
    fs::remove(folder / "in" / "sky_DN.bmp");
    ASSERT_EQ(mkfifo((folder / "in" / "sky_DN.bmp").c_str(), 0600), 0);
    RawImage small({4, 4});
    writeBmpFile((folder / "in" / "sky_LF.bmp").string(), small.size(), small.stride, 3,
                 small.pixels);
    const CliRun result = run(
        {"convert", (folder / "in" / "sky_FR.bmp").string(), path("sky.wrl"), "--to", "vrml-png"});
    EXPECT_EQ(result.status, 0) << result.err;
    for (const std::string text :
         {"sky_UP.bmp left blank (IO Error opening", "sky_DN.bmp left blank (IO Error opening",
          "the faces differ in size:", "sky_LF.bmp 4 x 4", "sky_FR.bmp 8 x 8"}) {
        EXPECT_NE(result.err.find(text), std::string::npos) << text << "\n" << result.err;
    }
    EXPECT_TRUE(fs::exists(folder / "sky_DN.png"));
}

TEST_F(Cli, AFolderNamedLikeTheSceneFileIsNoSceneFile) {
    fs::create_directories(folder / "sky.wrl");
    const CliRun result = run({"convert", defaultPanorama, path("sky.wrl"), "--to", "vrml-png"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("IO Error opening " + path("sky.wrl")), std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(folder / "sky_FR.png"));
}

TEST_F(Cli, FloatPanoramasConvertBetweenEveryKindOfRecordAndSayWhenTheyAreToneMapped) {
    // 8-bit in, float out: no message; OpenEXR as 32-bit floats with --exr-float.
    const CliRun toExr = run({"convert", defaultPanorama, path("sky.exr"), "--to", "equirect-exr",
                              "--face-size", "16", "--exr-float"});
    ASSERT_EQ(toExr.status, 0) << toExr.err;
    EXPECT_EQ(toExr.err, "");
    const CliRun info = run({"info", path("sky.exr")});
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* text : {"type 33 equirect-exr", "picture OpenEXR 64x32 scanlines, ZIP",
                             "channels B float, G float, R float", "faces in float light"}) {
        EXPECT_NE(info.out.find(text), std::string::npos) << text << "\n" << info.out;
    }
    // Float in, float out, in a set of six Radiance files and back: still no message.
    const CliRun toHdr = run({"convert", path("sky.exr"), path("skyposx.hdr")});
    ASSERT_EQ(toHdr.status, 0) << toHdr.err;
    EXPECT_EQ(toHdr.err, "");
    EXPECT_TRUE(fs::exists(folder / "skynegz.hdr"));
    EXPECT_NE(run({"info", path("skyposx.hdr")}).out.find("picture Radiance RGBE 16x16"),
              std::string::npos);
    const CliRun halves = run({"convert", path("skyposx.hdr"), path("sky_Front.exr")});
    ASSERT_EQ(halves.status, 0) << halves.err;
    EXPECT_NE(run({"info", path("sky_Front.exr")}).out.find("channels B half, G half, R half"),
              std::string::npos);
    // Float in, 8 bits out: tone-mapped at the exposure asked for, and said so.
    const CliRun toPng = run({"convert", path("sky_Front.exr"), path("shown.png"), "--to",
                              "hcross-png", "--exposure", "-1.5", "--tone", "filmic"});
    ASSERT_EQ(toPng.status, 0) << toPng.err;
    EXPECT_NE(toPng.err.find("halvoren-cli convert: " + path("shown.png") +
                             " holds 8-bit pictures: the panorama's float light was tone-mapped"),
              std::string::npos)
        << toPng.err;
    EXPECT_NE(toPng.err.find("-1.5 stops with the filmic curve"), std::string::npos) << toPng.err;
    EXPECT_EQ(readPicture(readPngFile, path("shown.png"))->size(), (IntSize{64, 48}));
    // A view of float light through an exposure: two stops darker is darker; an 8-bit panorama
    // is shown as it is at any exposure.
    const auto render = [&](const std::string& input, const std::string& output,
                            const char* stops) {
        const CliRun view = run({"render", input, path(output), "--heading", "30", "--pitch", "10",
                                 "--size", "32x24", "--exposure", stops});
        EXPECT_EQ(view.status, 0) << view.err;
        const auto picture = readPicture(readPngFile, path(output));
        long sum = 0;
        for (int y = 0; y < picture->height; ++y) {
            for (int x = 0; x < 3 * picture->width; ++x) {
                sum += picture->row(y)[x];
            }
        }
        return sum;
    };
    EXPECT_LT(render(path("sky.exr"), "dark.png", "-2"), render(path("sky.exr"), "plain.png", "0"));
    render(defaultPanorama, "bytes.png", "0");
    render(defaultPanorama, "bytes-dark.png", "-2");
    EXPECT_EQ(readWholeFile(folder / "bytes.png"), readWholeFile(folder / "bytes-dark.png"));
    // Textures keep the float light in the float formats, and say when 8-bit texels clip it;
    // web tiles are JPEG, so a float panorama is refused there, saying so.
    FloatPicture bright({64, 32});
    for (int y = 0; y < 32; ++y) {
        std::fill_n(bright.row(y), 3 * 64, y < 4 ? 5000.0f : 0.5f);
    }
    writeExrFile(path("bright.exr"), bright);
    const CliRun halfTexels =
        run({"export", "dds", path("bright.exr"), path("sky.dds"), "--format", "rgba16f"});
    EXPECT_EQ(halfTexels.status, 0) << halfTexels.err;
    EXPECT_EQ(halfTexels.err, "");
    EXPECT_NE(run({"info", path("sky.dds")}).out.find("format RGBA16F"), std::string::npos);
    const CliRun bytes =
        run({"export", "ktx2", path("bright.exr"), path("sky.ktx2"), "--format", "rgba8"});
    EXPECT_EQ(bytes.status, 0) << bytes.err;
    EXPECT_NE(bytes.err.find("light above white is clipped in RGBA8 sRGB texels"),
              std::string::npos)
        << bytes.err;
    EXPECT_EQ(run({"export", "ktx2", path("sky.exr"), path("dim.ktx2"), "--format", "rgba8"}).err,
              "");
    const CliRun web = run({"export", "web", path("sky.exr"), path("web")});
    EXPECT_EQ(web.status, 1);
    EXPECT_NE(web.err.find("holds float light, which web tiles (JPEG) cannot hold"),
              std::string::npos)
        << web.err;
    EXPECT_FALSE(fs::exists(folder / "web"));
}

TEST_F(Cli, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"paint"},
        {"convert", defaultPanorama},
        {"convert", defaultPanorama, path("o.wrl"), "--to", "nothing"},
        {"convert", defaultPanorama, path("o.wrl"), "--from", "nothing"},
        {"convert", defaultPanorama, path("o.wrl"), "--face-size", "0"},
        {"convert", defaultPanorama, path("o.wrl"), "--vfov", "180"},
        {"convert", defaultPanorama, path("o.wrl"), "--colour", "red"},
        {"convert", defaultPanorama, path("o.wrl"), "--threads", "0"},
        {"render", defaultPanorama, path("v.png"), "--heading", "0", "--pitch", "0", "--size",
         "8x8", "--threads", "many"},
        {"render", defaultPanorama, path("v.png"), "--heading", "0", "--pitch", "0"},
        {"render", defaultPanorama, path("v.png"), "--heading", "0", "--pitch", "91", "--size",
         "8x8"},
        {"render", defaultPanorama, path("v.png"), "--heading", "0", "--pitch", "0", "--size", "8"},
        {"render", defaultPanorama, path("v.txt"), "--heading", "0", "--pitch", "0", "--size",
         "8x8"},
        {"render", defaultPanorama, path("v.png"), "--heading", "0", "--pitch", "0", "--size",
         "8x8", "--fov", "180x90"},
        {"render", defaultPanorama, path("v.png"), "--heading", "0", "--pitch", "0", "--size",
         "8x8", "--quality", "best"},
        {"convert", defaultPanorama, path("o.png"), "--exposure", "21"},
        {"convert", defaultPanorama, path("o.png"), "--exposure", "bright"},
        {"convert", defaultPanorama, path("o.png"), "--tone", "aces"},
        {"render", defaultPanorama, path("v.png"), "--heading", "0", "--pitch", "0", "--size",
         "8x8", "--exposure", "-30"},
    };
    for (const auto& arguments : cases) {
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 2) << (arguments.empty() ? "" : arguments[0]) << " " << result.err;
        EXPECT_NE(result.err.find("usage: halvoren-cli"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(folder / "v.png"));
}

TEST_F(Cli, VerticalFieldOfViewTakesWholeDegreesInTheDialogsRange) {
    for (const char* refused : {"0", "180", "179.5", "x"}) {
        const CliRun result = run({"convert", defaultPanorama, path("o.wrl"), "--vfov", refused});
        EXPECT_EQ(result.status, 2) << refused;
        EXPECT_NE(result.err.find("--vfov takes whole degrees, 1 to 179\n"), std::string::npos)
            << result.err;
    }
    EXPECT_NE(run({"convert", "--help"}).out.find("cylindrical INPUT, 1 to 179\n"),
              std::string::npos);
}

TEST_F(Cli, EveryCommandHasHelp) {
    for (const char* command : {"types", "convert", "render", "info", "export"}) {
        const CliRun help = run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.find(std::string("usage: halvoren-cli ") + command), 0u) << help.out;
    }
    EXPECT_EQ(run({"--help"}).status, 0);
}

TEST_F(Cli, RendersTheViewTheTitleNames) {
    // Heading 90 looks at the right face: the middle of the view is the sky-and-ground
    // boundary with the RIGHT label above it; at pitch 90 the middle is the zenith's blue.
    for (const char* quality : {"canvas", "window"}) {
        const CliRun up = run({"render", defaultPanorama, path("up.png"), "--heading", "90",
                               "--pitch", "90", "--size", "64x48", "--quality", quality});
        ASSERT_EQ(up.status, 0) << up.err;
        const auto view = readPicture(readPngFile, path("up.png"));
        ASSERT_EQ(view->size(), (IntSize{64, 48}));
        const std::uint8_t* middle = view->pixel(32, 24);
        EXPECT_GT(middle[0], middle[2]) << quality; // blue over red
    }
    const CliRun down = run({"render", defaultPanorama, path("down.bmp"), "--heading", "0",
                             "--pitch", "-60", "--size", "32x32", "--fov", "60x60"});
    ASSERT_EQ(down.status, 0) << down.err;
    const auto downView = readPicture(readBmpFile, path("down.bmp"));
    const std::uint8_t* ground = downView->pixel(16, 16);
    EXPECT_LT(ground[0], ground[1]); // green over blue
}

TEST_F(Cli, TheInstallationsDefaultPanoramaAndTemplatesAreNamedWithAnAt) {
    const CliRun fromDefault = run({"info", "@default"});
    ASSERT_EQ(fromDefault.status, 0) << fromDefault.err;
    EXPECT_EQ(fromDefault.out.find(defaultPanorama + "\n  type 3 vrml-png"), 0u) << fromDefault.out;
    const CliRun fromTemplate =
        run({"convert", "@template:orientation_FR.png", path("cube_FR.tga"), "--face-size", "32"});
    ASSERT_EQ(fromTemplate.status, 0) << fromTemplate.err;
    EXPECT_EQ(readPicture(readTgaFile, path("cube_UP.tga"))->size(), (IntSize{32, 32}));
    for (const char* name :
         {"@template:missing_FR.png", "@template:../default/halvoren_sky_FR.png"}) {
        const CliRun missing = run({"info", name});
        EXPECT_EQ(missing.status, 1) << name;
        EXPECT_NE(
            missing.err.find("Could not open template \"" + std::string(name).substr(10) + "\""),
            std::string::npos)
            << missing.err;
    }
}

TEST_F(Cli, ASettingsFileThatIsAFifoIsPassedOverNotWaitedOn) {
    const fs::path settings = folder / "home/Ortlan/Halvoren/settings.json";
    fs::create_directories(settings.parent_path());
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    const ScopedVariable fifoHome("HALVOREN_CONFIG_HOME", (folder / "home").string());
    // The installation's own settings still name the default panorama.
    const CliRun result = run({"info", "@default"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find(defaultPanorama + "\n"), 0u) << result.out;
    EXPECT_NE(result.err.find(settings.string() + " is damaged; its values are ignored.\nIt is "
                                                  "not a regular file on a disk."),
              std::string::npos)
        << result.err;
    EXPECT_EQ(fs::status(settings).type(), fs::file_type::fifo);
}

TEST_F(Cli, InfoShowsTheTypeTheFacesAndWhatEachSaveWouldWrite) {
    const CliRun info = run({"info", defaultPanorama});
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* text :
         {"type 3 vrml-png (VRML Background, PNG)", "front 512x512", "halvoren_sky_FR.tga",
          "back face 512x512", "halvoren_skyup.tga", "turned clockwise", "also as .pcx",
          "halvoren_sky.bmp", "sphere 2048x1024", "strip of the six faces 512x3072",
          "scene file, written only when none exists"}) {
        EXPECT_NE(info.out.find(text), std::string::npos) << text;
    }
}

TEST_F(Cli, ASaveKilledAtAnyMomentLeavesTheWholeOldSetOrTheWholeNewOne) {
    // Two panoramas saved as VRML sets of 512-pixel PNG faces, kept as the files a whole save
    // of each gives; the target set starts as the first.
    const std::array<std::string, 2> sources{defaultPanorama, "@template:orientation_FR.png"};
    const std::array<const char*, 6> faces{"sky_FR.png", "sky_BK.png", "sky_LF.png",
                                           "sky_RT.png", "sky_UP.png", "sky_DN.png"};
    std::array<std::vector<std::string>, 2> whole;
    for (std::size_t i = 0; i < 2; ++i) {
        const fs::path reference = folder / ("whole" + std::to_string(i));
        fs::create_directories(reference);
        const CliRun saved = run({"convert", sources[i], (reference / "sky.wrl").string(), "--to",
                                  "vrml-png", "--face-size", "512"});
        ASSERT_EQ(saved.status, 0) << saved.err;
        for (const char* face : faces) {
            whole[i].push_back(readWholeFile(reference / face));
        }
    }
    const fs::path target = folder / "set";
    fs::create_directories(target);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run({"convert", sources[0], (target / "sky.wrl").string(), "--to", "vrml-png",
                   "--face-size", "512"})
                  .status,
              0);
    // A whole save's length spreads the kills over it; nothing is measured.
    const auto saveLength = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);

    RenameWatch watch(target.string());
    ASSERT_TRUE(watch.watching());
    std::mt19937 random(20270103);
    std::set<std::size_t> setsSeen;
    int killedWhileReplacing = 0;
    constexpr int kills = 30;
    for (int round = 0; round < kills; ++round) {
        std::string source = sources[std::size_t(round % 2)];
        std::string output = (target / "sky.wrl").string();
        std::vector<char*> argv{const_cast<char*>(cli.c_str()),
                                const_cast<char*>("convert"),
                                source.data(),
                                output.data(),
                                const_cast<char*>("--to"),
                                const_cast<char*>("vrml-png"),
                                const_cast<char*>("--face-size"),
                                const_cast<char*>("512"),
                                nullptr};
        pid_t saver = 0;
        ASSERT_EQ(posix_spawn(&saver, cli.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        if (round % 3 == 2) {
            // Just after a face of the set reached its name: where sets came out mixed.
            const bool moved = watch.waitFor("sky_");
            killedWhileReplacing += moved ? 1 : 0;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<long>(0, long(saveLength.count()))(random)));
        }
        ::kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);

        // The next program to open the set settles what the kill left.
        const CliRun opened = run({"info", (target / "sky_FR.png").string()});
        ASSERT_EQ(opened.status, 0) << "after kill " << round << ": " << opened.err;
        std::vector<std::string> now;
        for (const char* face : faces) {
            now.push_back(readWholeFile(target / face));
        }
        const bool old = now == whole[0];
        ASSERT_TRUE(old || now == whole[1]) << "a mixed set after kill " << round;
        setsSeen.insert(old ? 0 : 1);
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(target)) {
            names.insert(entry.path().filename().string());
        }
        std::set<std::string> expected(faces.begin(), faces.end());
        expected.insert("sky.wrl");
        ASSERT_EQ(names, expected) << "leftovers after kill " << round;
        watch.drain();
    }
    EXPECT_GT(killedWhileReplacing, kills / 6);
    EXPECT_EQ(setsSeen.size(), 2u);
}

TEST_F(Cli, ExportWritesTexturesThatInfoDescribes) {
    struct Case {
        std::vector<std::string> options;
        const char* file;
        const char* lines; // what info shows
    };
    const std::vector<Case> cases = {
        {{"dds"},
         "a.dds",
         "DDS texture\n  format RGBA8\n  size 32x32\n  cube map, 6 faces\n"
         "  mip levels 6\n"},
        {{"dds", "--format", "bc1", "--mips", "2"},
         "b.dds",
         "format BC1 sRGB\n  size 32x32\n  cube map, 6 faces\n  mip levels 2\n"},
        {{"dds", "--format", "bc3", "--header", "legacy"}, "c.dds", "format BC3\n"},
        {{"dds", "--format", "rgba16f", "--shape", "equirect"},
         "d.dds",
         "format RGBA16F\n  size 64x32\n  2D, 1 face\n  mip levels 7\n"},
        {{"ktx2", "--format", "rgb9e5", "--zstd", "3", "--mips", "full"},
         "e.ktx2",
         "KTX2 texture\n  format RGB9E5\n  size 32x32\n  cube map, 6 faces\n  mip levels 6\n"},
        {{"ktx2", "--format", "rgba32f", "--mips", "1"}, "f.ktx2", "format RGBA32F\n"},
        {{"dds", "--format", "r11g11b10f"}, "g.dds", "format R11G11B10F\n  size 32x32\n"},
        // The light's prefiltered cube, its levels a full chain.
        {{"ibl", "--samples", "4"},
         "h.ktx2",
         "KTX2 texture\n  format RGBA16F\n  size 32x32\n  cube map, 6 faces\n  mip levels 6\n"},
        {{"ibl", "--samples", "4", "--mips", "3", "--format", "rgb9e5"},
         "i.ktx2",
         "format RGB9E5\n  size 32x32\n  cube map, 6 faces\n  mip levels 3\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"export",     c.options[0],  defaultPanorama,
                                              path(c.file), "--face-size", "32"};
        arguments.insert(arguments.end(), c.options.begin() + 1, c.options.end());
        const CliRun exported = run(arguments);
        ASSERT_EQ(exported.status, 0) << exported.err;
        const CliRun info = run({"info", path(c.file)});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find(c.lines), std::string::npos) << info.out;
    }
}

TEST_F(Cli, ExportUsageErrorsExitTwoAndWriteNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"export", "png", defaultPanorama, path("o.dds")},
        {"export", "dds", defaultPanorama},
        {"export", "dds", defaultPanorama, path("o.dds"), "--format", "rgb565"},
        {"export", "dds", defaultPanorama, path("o.dds"), "--format", "rgb9e5", "--header",
         "legacy"},
        {"export", "ktx2", defaultPanorama, path("o.dds"), "--header", "dx10"},
        {"export", "dds", defaultPanorama, path("o.dds"), "--zstd", "3"},
        {"export", "ktx2", defaultPanorama, path("o.dds"), "--zstd", "23"},
        {"export", "dds", defaultPanorama, path("o.dds"), "--mips", "0"},
        {"export", "dds", defaultPanorama, path("o.dds"), "--face-size", "8", "--mips", "5"},
        {"export", "dds", defaultPanorama, path("o.dds"), "--face-size", "16385"},
        {"export", "dds", defaultPanorama, path("o.dds"), "--shape", "sphere"},
        {"export", "web", defaultPanorama, path("o.dds"), "--format", "rgba8"},
        {"export", "web", defaultPanorama, path("o.dds"), "--mips", "2"},
        {"export", "dds", defaultPanorama, path("o.dds"), "--samples", "4"},
        {"export", "ibl", defaultPanorama, path("o.dds")},
        {"export", "ibl", defaultPanorama, path("o.gltf"), "--face-size", "100"},
        {"export", "ibl", defaultPanorama, path("o.gltf"), "--format", "rgba16f"},
        {"export", "ibl", defaultPanorama, path("o.ktx2"), "--format", "bc1"},
        {"export", "ibl", defaultPanorama, path("o.ktx2"), "--face-size", "16", "--mips", "6"},
        {"export", "ibl", defaultPanorama, path("o.ktx2"), "--samples", "0"},
        {"export", "ibl", defaultPanorama, path("o.ktx2"), "--zstd", "3"},
        {"export", "ibl", defaultPanorama, path("o.ktx2"), "--intensity", "2"},
        {"export", "ibl", defaultPanorama, path("o.gltf"), "--intensity", "0"},
        {"export", "ibl", defaultPanorama, path("o.gltf"), "--heading", "400"},
        {"export", "ktx2", defaultPanorama, path("o.ktx2"), "--heading", "10"},
    };
    for (const auto& arguments : cases) {
        const CliRun result = run(arguments);
        EXPECT_EQ(result.status, 2) << arguments.back() << " " << result.err;
        EXPECT_NE(result.err.find("usage: halvoren-cli export"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(folder / "o.dds"));
    EXPECT_FALSE(fs::exists(folder / "o.gltf"));
    EXPECT_FALSE(fs::exists(folder / "o.ktx2"));
    // A web panorama's folder cannot be made where a file is.
    std::ofstream(folder / "taken").close();
    const CliRun taken = run({"export", "web", defaultPanorama, path("taken")});
    EXPECT_EQ(taken.status, 1);
    EXPECT_NE(taken.err.find("IO Error writing " + path("taken")), std::string::npos) << taken.err;
    const CliRun help = run({"export", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* format :
         {"rgba8", "rgba16f", "rgba32f", "rgb9e5", "r11g11b10f", "bc1", "bc3"}) {
        EXPECT_NE(help.out.find(std::string("  ") + format + " "), std::string::npos) << format;
    }
    EXPECT_NE(help.out.find("EXT_lights_image_based"), std::string::npos);
    EXPECT_NE(help.out.find("roughness i/(n-1)"), std::string::npos);
}

// A KTX 1 cube of 1 × 1 RGBA16F faces, as an engine writes one: no key/value data, each
// face one texel of half floats (light above 1 in red).
void writeTinyKtx1Cube(const fs::path& file) {
    std::string bytes = "\xABKTX 11\xBB\r\n\x1A\n";
    const auto put = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes += char(value >> (8 * i));
        }
    };
    for (const std::uint32_t field :
         {0x04030201u, 0x140Bu, 2u, 0x1908u, 0x881Au, 0x1908u, 1u, 1u, 0u, 0u, 6u, 1u, 0u}) {
        put(field);
    }
    put(8); // one face's bytes
    for (int face = 0; face < 6; ++face) {
        // 2.0, 0.5, 0.25, 1.0 as halves.
        for (const std::uint16_t half : {0x4000, 0x3800, 0x3400, 0x3C00}) {
            bytes += char(half & 0xff);
            bytes += char(half >> 8);
        }
    }
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST_F(Cli, ImageBasedLightAsGltfFromAPanoramaAndFromAnEngineCube) {
    const CliRun gltf =
        run({"export", "ibl", defaultPanorama, path("sky.gltf"), "--face-size", "16", "--mips", "3",
             "--samples", "8", "--intensity", "2.5", "--heading", "90"});
    ASSERT_EQ(gltf.status, 0) << gltf.err;
    const std::string text = readWholeFile(folder / "sky.gltf");
    EXPECT_NE(text.find("\"EXT_lights_image_based\""), std::string::npos);
    EXPECT_NE(text.find("\"specularImageSize\": 16"), std::string::npos);
    EXPECT_NE(text.find("\"intensity\": 2.5"), std::string::npos);
    // A quarter turn about +Y.
    const std::size_t rotation = text.find("\"rotation\"");
    ASSERT_NE(rotation, std::string::npos);
    EXPECT_NE(text.find("0.7071067811865", rotation), std::string::npos);
    for (int level = 0; level < 3; ++level) {
        for (int face = 0; face < 6; ++face) {
            const std::string name =
                "sky_specular_" + std::to_string(level) + "_" + std::to_string(face) + ".png";
            EXPECT_TRUE(fs::exists(folder / name)) << name;
            EXPECT_NE(text.find(name), std::string::npos) << name;
        }
    }
    // An engine's KTX 1 cube: info describes it, and its light, brighter than white, is baked.
    writeTinyKtx1Cube(folder / "engine.ktx");
    const CliRun info = run({"info", path("engine.ktx")});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("KTX 1 texture\n  format RGBA16F\n  size 1x1\n  cube map, 6 faces\n"
                            "  mip levels 1\n"),
              std::string::npos)
        << info.out;
    const CliRun light = run({"export", "ibl", path("engine.ktx"), path("engine.gltf"),
                              "--face-size", "4", "--mips", "2", "--samples", "4"});
    ASSERT_EQ(light.status, 0) << light.err;
    // A uniform sky of radiance (2, 0.5, 0.25) has the irradiance π × that: E00 = 2π√π × 2.
    const std::string baked = readWholeFile(folder / "engine.gltf");
    const std::size_t at = baked.find("\"irradianceCoefficients\"");
    ASSERT_NE(at, std::string::npos);
    const std::size_t number = baked.find_first_of("0123456789", at + 25);
    EXPECT_NEAR(std::stod(baked.substr(number)), 2 * 2 * M_PI * std::sqrt(M_PI), 1e-3);
    // A damaged cube says why.
    std::string cut = readWholeFile(folder / "engine.ktx");
    cut.resize(cut.size() - 3);
    std::ofstream(folder / "cut.ktx", std::ios::binary) << cut;
    const CliRun refused = run({"export", "ibl", path("cut.ktx"), path("cut.gltf")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("IO Error reading " + path("cut.ktx") + ": level 0 runs past"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(folder / "cut.gltf"));
}

TEST_F(Cli, InfoRefusesADamagedTextureWithItsReason) {
    ASSERT_EQ(run({"export", "ktx2", defaultPanorama, path("sky.ktx2"), "--face-size", "8"}).status,
              0);
    std::string bytes = readWholeFile(folder / "sky.ktx2");
    bytes.resize(bytes.size() - 10);
    std::ofstream(folder / "cut.ktx2", std::ios::binary) << bytes;
    const CliRun info = run({"info", path("cut.ktx2")});
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.err.find("IO Error reading " + path("cut.ktx2") + ": level 0 lies outside"),
              std::string::npos)
        << info.err;
}

TEST_F(Cli, TheWebPanoramasPageShowsTheViewsTheRendererShows) {
    // Headless Chromium draws the exported page (its CSS 3-D cube of the top level's tiles)
    // at a heading, pitch and vertical field of view; halvoren-cli render draws the same view.
    const std::string chromium = "/usr/bin/chromium";
    if (access(chromium.c_str(), X_OK) != 0) {
        const char* ci = std::getenv("CI");
        if (ci != nullptr && std::string(ci) == "true") {
            FAIL() << chromium << " is missing; .ci/packages lists chromium";
        }
        GTEST_SKIP() << chromium << " is missing (Debian package chromium)";
    }
    const std::string web = path("web");
    ASSERT_EQ(
        run({"export", "web", "@template:orientation_FR.png", web, "--face-size", "1024"}).status,
        0);
    struct View {
        int heading, pitch, fov;
    };
    for (const View view : {View{0, 0, 75}, View{90, 0, 75}, View{200, 50, 90}, View{0, -60, 90},
                            View{300, 20, 60}}) {
        const std::string name = std::to_string(view.heading) + "_" + std::to_string(view.pitch);
        const std::string page = path(name + "_page.png");
        const CliRun shot = runProgram(
            chromium, {"--headless", "--no-sandbox", "--hide-scrollbars", "--window-size=480,300",
                       "--virtual-time-budget=5000", "--screenshot=" + page,
                       "file://" + web + "/index.html#" + std::to_string(view.heading) + "," +
                           std::to_string(view.pitch) + "," + std::to_string(view.fov)});
        ASSERT_EQ(shot.status, 0) << shot.err;
        // The page's field of view is vertical; the renderer's horizontal one follows from it.
        const double horizontal =
            2 * std::atan(std::tan(view.fov * M_PI / 360) * 480 / 300) * 180 / M_PI;
        const std::string rendered = path(name + "_render.png");
        const CliRun render =
            run({"render", "@template:orientation_FR.png", rendered, "--heading",
                 std::to_string(view.heading), "--pitch", std::to_string(view.pitch), "--size",
                 "480x300", "--fov",
                 std::to_string(int(std::lround(horizontal))) + "x" + std::to_string(view.fov)});
        ASSERT_EQ(render.status, 0) << render.err;
        const auto a = readPicture(readPngFile, page);
        const auto b = readPicture(readPngFile, rendered);
        ASSERT_EQ(a->size(), b->size());
        // The labels' edges differ by a pixel or so (JPEG tiles, the browser's filtering, a
        // field of view rounded to a degree); a face out of place would differ everywhere.
        double difference = 0;
        for (int y = 0; y < a->height; ++y) {
            for (int x = 0; x < 3 * a->width; ++x) {
                difference += std::abs(int(a->row(y)[x]) - int(b->row(y)[x]));
            }
        }
        EXPECT_LT(difference / (3.0 * a->width * a->height), 6.0) << name;
    }
}
