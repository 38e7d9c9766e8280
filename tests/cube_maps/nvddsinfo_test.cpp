// Every DDS the writer makes, as NVIDIA's texture tools (Debian's libnvtt-bin) read it:
// nvddsinfo must report the size, the format, the cube's faces and the mip count asked for.
// Skipped with a message where the tool is missing, except under CI, where .ci/packages
// installs it.
#include "cube_maps/dds_file.h"
#include "test_textures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// POSIX leaves this declaration to the program; it is passed on so that the tool runs in the
// test's own environment.
extern char** environ;

namespace {

const char* const nvddsinfo = "/usr/bin/nvddsinfo";

// The tool's standard output for the file, or none when it did not exit with 0.
std::optional<std::string> runNvddsinfo(const std::filesystem::path& file) {
    const std::string out = (file.parent_path() / "nvddsinfo.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to a file instead of a pipe, so nothing has to be read while the child runs and
    // waiting for it cannot block on a full pipe. O_TRUNC drops the text of an earlier run.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = nvddsinfo;
    std::string argument = file.string();
    // posix_spawn takes pointers to writable characters, hence the two local strings, which must
    // outlive the call; the null pointer ends the list.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int started = posix_spawn(&child, nvddsinfo, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly. After a failed start there is no child, so
    // the function must leave before waitpid.
    if (started != 0) {
        return std::nullopt;
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code means something only after a normal exit, so WIFEXITED is asked first; a tool
    // ended by a signal also gives no report.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes = readWholeFile<std::vector<std::uint8_t>>(out);
    return std::string(bytes.begin(), bytes.end());
}

// One texture to write and the text its report must contain. A level count of 0 asks for the full
// chain, down to 1 x 1.
struct Checked {
    const char* name;
    TexelFormat format;
    DdsHeaderKind kind;
    TextureShape shape;
    int levels;
    const char* formatLine; // what nvddsinfo prints for the format
};

// The format line is searched for as a substring, so an entry may hold just the start of what the
// tool prints, as the one ending in 'q does. The name becomes part of the test's name and must be
// unique, of letters, digits and underscores.
const Checked checkedFiles[] = {
    {"legacy_rgba8_cube", TexelFormat::Rgba8Unorm, DdsHeaderKind::Legacy, TextureShape::Cube, 0,
     "Red mask: 0x00FF0000"},
    {"legacy_rgba16f_cube", TexelFormat::Rgba16Float, DdsHeaderKind::Legacy, TextureShape::Cube, 3,
     "FourCC: 'q"},
    {"legacy_bc1_equirect", TexelFormat::Bc1Unorm, DdsHeaderKind::Legacy, TextureShape::Equirect, 0,
     "FourCC: 'DXT1'"},
    {"legacy_bc3_cube", TexelFormat::Bc3Unorm, DdsHeaderKind::Legacy, TextureShape::Cube, 1,
     "FourCC: 'DXT5'"},
    {"rgba8_srgb_cube", TexelFormat::Rgba8Srgb, DdsHeaderKind::Dx10, TextureShape::Cube, 0,
     "DXGI Format: 29 (R8G8B8A8_UNORM_SRGB)"},
    {"rgba16f_cube", TexelFormat::Rgba16Float, DdsHeaderKind::Dx10, TextureShape::Cube, 0,
     "DXGI Format: 10 (R16G16B16A16_FLOAT)"},
    {"rgba32f_equirect", TexelFormat::Rgba32Float, DdsHeaderKind::Dx10, TextureShape::Equirect, 0,
     "DXGI Format: 2 (R32G32B32A32_FLOAT)"},
    {"rgb9e5_cube", TexelFormat::Rgb9e5Float, DdsHeaderKind::Dx10, TextureShape::Cube, 2,
     "DXGI Format: 67 (R9G9B9E5_SHAREDEXP)"},
    {"r11g11b10f_cube", TexelFormat::Rg11b10Float, DdsHeaderKind::Dx10, TextureShape::Cube, 0,
     "DXGI Format: 26 (R11G11B10_FLOAT)"},
    {"bc1_srgb_cube", TexelFormat::Bc1Srgb, DdsHeaderKind::Dx10, TextureShape::Cube, 0,
     "DXGI Format: 72 (BC1_UNORM_SRGB)"},
    {"bc3_srgb_cube", TexelFormat::Bc3Srgb, DdsHeaderKind::Dx10, TextureShape::Cube, 0,
     "DXGI Format: 78 (BC3_UNORM_SRGB)"},
};

class Nvddsinfo : public ::testing::TestWithParam<Checked> {};

TEST_P(Nvddsinfo, ReportsWhatWasAskedFor) {
    if (access(nvddsinfo, X_OK) != 0) {
        const char* ci = std::getenv("CI");
        // Under CI a missing tool is a failure, since a skip there would pass unnoticed. Only the
        // exact value "true" counts as CI.
        if (ci != nullptr && std::string(ci) == "true") {
            FAIL() << nvddsinfo << " is missing; .ci/packages lists libnvtt-bin";
        }
        GTEST_SKIP() << nvddsinfo << " is missing (Debian package libnvtt-bin)";
    }
    const Checked& checked = GetParam();
    const TestFaces faces(32);
    const TextureImages texture = makeTexture(faces, checked.format, checked.shape, checked.levels);
    const auto file = freshTestFolder("cube_maps") / "sky.dds";
    writeDdsFile(file, texture, checked.kind);
    const std::optional<std::string> report = runNvddsinfo(file);
    ASSERT_TRUE(report) << "nvddsinfo refused " << file;
    const bool cube = checked.shape == TextureShape::Cube;
    // An equirectangular texture is twice as wide as the face side, 64 x 32 for faces of 32; a
    // cube reports the size of one face.
    const std::string width = cube ? "32" : "64";
    // The line break belongs to the search: without it "Width: 32" would also match a width of
    // 320, and a mip count of 1 would match 10.
    EXPECT_NE(report->find("Width: " + width + "\n"), std::string::npos) << *report;
    EXPECT_NE(report->find("Height: 32\n"), std::string::npos) << *report;
    EXPECT_NE(report->find("Mipmap count: " + std::to_string(texture.levelCount()) + "\n"),
              std::string::npos)
        << *report;
    EXPECT_NE(report->find(checked.formatLine), std::string::npos) << *report;
    // Compares presence with the expected shape, so the test fails both when a cube lacks the flag
    // and when an equirectangular texture carries it.
    EXPECT_EQ(report->find("DDSCAPS2_CUBEMAP_ALL_FACES") != std::string::npos, cube) << *report;
    if (checked.kind == DdsHeaderKind::Dx10) {
        EXPECT_NE(report->find(cube ? "Misc flag: 4" : "Misc flag: 0"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDdsWritten, Nvddsinfo, ::testing::ValuesIn(checkedFiles),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
