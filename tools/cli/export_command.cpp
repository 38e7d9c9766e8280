// halvoren-cli export: writes the panorama as a texture file for engines, a cube map or an
// equirectangular 2D texture with its mip chain, as DDS or KTX2; its image-based light as
// glTF or KTX2; or as multiresolution tiles for web pages.
#include "cli_prompts.h"
#include "command_line.h"
#include "commands.h"
#include "cube_maps/dds_file.h"
#include "cube_maps/ibl_files.h"
#include "cube_maps/image_based_light.h"
#include "cube_maps/ktx2_file.h"
#include "cube_maps/linear_cube.h"
#include "cube_maps/texture_export.h"
#include "cube_maps/texture_file_io.h"
#include "cube_maps/web_panorama.h"
#include "documents/text_placeholder.h"
#include "panorama_input.h"
#include "thread_option.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>

namespace {

// Web tiles are JPEG pictures made from 8-bit faces: a float panorama is refused, saying how
// to make one of 8 bits, rather than reported as having no faces.
bool refusedAsFloat(const InputPanorama& panorama) {
    // True means that the reason has been printed already, so the caller only has to return
    // exitFailure.
    if (!panorama.document->highDynamicRange()) {
        return false;
    }
    std::fprintf(stderr,
                 "halvoren-cli export: %s holds float light, which web tiles (JPEG) cannot "
                 "hold; convert it to an 8-bit panorama first (halvoren-cli convert ... "
                 "--exposure STOPS)\n",
                 panorama.fileName.c_str());
    return true;
}

// runExport fills the two %s, the input options first and then threads, before the text is used in
// any message.
const char* const usage =
    "usage: halvoren-cli export KIND INPUT OUTPUT [--format F] [--mips N|full] [--face-size N]\n"
    "                           [--shape cube|equirect] [--header legacy|dx10] [--zstd LEVEL]\n"
    "                           [--samples N] [--intensity X] [--heading DEGREES]\n"
    "                           [--from ID] [--vfov DEGREES] [--threads N]\n"
    "  writes the panorama INPUT as the texture file OUTPUT for engines and viewers\n"
    "  KIND             dds (DirectDraw Surface), ktx2 (Khronos KTX 2.0), ibl or web\n"
    "    web            OUTPUT is a folder of 512-pixel JPEG tiles at each level down to one\n"
    "                   tile a face, Pannellum's multires config.json and a viewer page,\n"
    "                   index.html (web takes --face-size alone of the options below)\n"
    "    ibl            the sky's image-based light: a specular cube prefiltered with GGX,\n"
    "                   level i of n for roughness i/(n-1), and the nine spherical-harmonics\n"
    "                   coefficients of its irradiance. OUTPUT.gltf: glTF 2.0 with\n"
    "                   EXT_lights_image_based and the N x 6 face pictures beside it (PNG,\n"
    "                   RGBD); OUTPUT.ktx2: a cube for KHR_lights_environment, its mip levels\n"
    "                   the specular chain (full by default), roughness and coefficients in\n"
    "                   its key/value data. INPUT may also be a DDS, KTX 1 or KTX2 cube map,\n"
    "                   whose light above 1 is kept. --face-size is the first level's side\n"
    "                   (256 by default; a power of two for .gltf), --mips the levels (6 by\n"
    "                   default for .gltf), --samples the GGX samples a texel (256), --format\n"
    "                   one of rgba16f (the default), rgba32f, rgb9e5, r11g11b10f for .ktx2;\n"
    "                   for .gltf, --intensity the light's multiplier (1) and --heading the\n"
    "                   sky's turn about the vertical, counter-clockwise seen from above (its\n"
    "                   rotation)\n"
    "%s"
    "  --format F       the texels (rgba8 by default):\n"
    "                     rgba8    8-bit sRGB colour and alpha; level 0 holds the faces' bytes\n"
    "                     rgba16f  half floats, linear light\n"
    "                     rgba32f  floats, linear light\n"
    "                     rgb9e5   three 9-bit mantissas with a shared exponent, linear light\n"
    "                     r11g11b10f  11-, 11- and 10-bit unsigned floats, linear light\n"
    "                     bc1      BC1 (DXT1) blocks, 4 bits a texel, sRGB colour\n"
    "                     bc3      BC3 (DXT5) blocks, 8 bits a texel, sRGB colour and alpha\n"
    "  --mips N|full    mip levels, each side halved (box filter in linear light) down to\n"
    "                   1 x 1 for full (the default); 1 writes the faces alone\n"
    "  --face-size N    the side of each face (1 to 16384; equirect: the height, the width\n"
    "                   twice that); else the side of the front face\n"
    "  --shape S        cube (the default): six faces +X -X +Y -Y +Z -Z, +Z our front, each\n"
    "                   upright, top row first; equirect: one 2:1 picture of the sphere\n"
    "  --header H       dds only: legacy (the default for rgba8) names the format as every\n"
    "                   DDS reader knows it, without sRGB (rgba8 as B8G8R8A8, bc1 as DXT1,\n"
    "                   bc3 as DXT5); dx10 (the default for the others) adds the DX10\n"
    "                   header, which states sRGB; rgb9e5 and r11g11b10f need it\n"
    "  --zstd LEVEL     ktx2 only: compress each level with Zstandard at LEVEL (1 to 22)\n"
    "%s";

// One row for each name that --format takes. The two texel formats differ only for rgba8, bc1 and
// bc3, whose sRGB form has a plain counterpart under the legacy header; the float formats hold
// linear light and repeat the same value.
struct FormatChoice {
    const char* name;
    TexelFormat srgb;   // the format named with sRGB (DX10 header, KTX2)
    TexelFormat legacy; // the same texels as the legacy DDS header names them
    // False for rgb9e5 and r11g11b10f. runExport refuses the legacy header for these, so the
    // legacy entry of such a row is never used.
    bool hasLegacy;
};

constexpr FormatChoice formats[] = {
    {"rgba8", TexelFormat::Rgba8Srgb, TexelFormat::Rgba8Unorm, true},
    {"rgba16f", TexelFormat::Rgba16Float, TexelFormat::Rgba16Float, true},
    {"rgba32f", TexelFormat::Rgba32Float, TexelFormat::Rgba32Float, true},
    {"rgb9e5", TexelFormat::Rgb9e5Float, TexelFormat::Rgb9e5Float, false},
    {"r11g11b10f", TexelFormat::Rg11b10Float, TexelFormat::Rg11b10Float, false},
    {"bc1", TexelFormat::Bc1Srgb, TexelFormat::Bc1Unorm, true},
    {"bc3", TexelFormat::Bc3Srgb, TexelFormat::Bc3Unorm, true},
};

// The name must match exactly, in lower case. The pointer goes into the constant table, so it
// stays valid for the whole run; an unknown name gives nullptr, which callers must test before
// reading the row.
const FormatChoice* formatNamed(const std::string& name) {
    for (const FormatChoice& choice : formats) {
        if (name == choice.name) {
            return &choice;
        }
    }
    return nullptr;
}

// The input's options and --threads, applied; or the exit status of their usage error.
std::optional<int> inputAndThreads(const CommandLine& line, const char* text, InputChoice& source) {
    // source is filled for the caller even when the threads option then turns out wrong, so it is
    // of use only when the result is empty.
    source = chooseInput(line);
    if (!source.problem.empty()) {
        return usageError("export", source.problem, text);
    }
    if (const std::string problem = applyThreadsOption(line); !problem.empty()) {
        return usageError("export", problem, text);
    }
    return std::nullopt;
}

// export ibl: the light of a panorama or of a cube texture file.
int runIblExport(const CommandLine& line, const char* text) {
    const std::string& input = line.positionals[1];
    const std::string& output = line.positionals[2];
    const std::string extension = std::filesystem::path(output).extension().string();
    // The extension alone decides between the two outputs, and the comparison is exact: "sky.gltf"
    // is accepted, "sky.GLTF" is not.
    const bool gltf = extension == ".gltf";
    if (!gltf && extension != ".ktx2") {
        return usageError("export", "ibl writes OUTPUT.gltf or OUTPUT.ktx2", text);
    }
    // parseCommand let these through because the kinds share one syntax. They are refused here
    // rather than silently ignored.
    for (const char* option : {"--shape", "--header", "--zstd"}) {
        if (line.option(option)) {
            return usageError("export", std::string(option) + " is not for ibl", text);
        }
    }
    TexelFormat format = TexelFormat::Rgba16Float;
    if (const auto value = line.option("--format")) {
        const FormatChoice* choice = formatNamed(*value);
        // With .gltf any --format is refused, even a known name. For .ktx2 the null test has to
        // come before the row is read; after it the block-compressed formats and rgba8 drop out,
        // which leaves the four float formats.
        if (gltf || choice == nullptr || isBlockCompressed(choice->srgb) ||
            choice->srgb == TexelFormat::Rgba8Srgb) {
            return usageError("export",
                              gltf ? "--format is for .ktx2 light (a .gltf's pictures are PNG)"
                                   : "--format for light takes rgba16f, rgba32f, rgb9e5 or "
                                     "r11g11b10f",
                              text);
        }
        format = choice->srgb;
    }
    ImageBasedLightRequest request;
    if (const auto value = line.option("--face-size")) {
        const auto side = parseWholeNumber(*value, 1, maxTextureSide);
        // A power of two has a single bit set, so clearing its lowest set bit leaves zero: 256 &
        // 255 is 0 and passes, while 300 & 299 is 296 and is refused. Zero would pass this test
        // too, but parseWholeNumber has already ruled it out. A .ktx2 cube takes any side in the
        // range.
        if (!side || (gltf && (*side & (*side - 1)) != 0)) {
            return usageError("export",
                              gltf ? "--face-size for .gltf light takes a power of two up to 16384"
                                   : "--face-size takes a whole number from 1 to 16384",
                              text);
        }
        request.specularSide = *side;
    }
    // The length of the full chain depends on the side, so --face-size must be settled first. A
    // side of 256 halves down to 1 in nine levels: .ktx2 then gets nine by default and .gltf six.
    // A side of 16 has only five, and the smaller number wins for .gltf as well.
    const int full = fullMipLevelCount({request.specularSide, request.specularSide});
    request.levels = gltf ? std::min(6, full) : full;
    // Three cases: a number is checked against the full chain of this side, the word "full" goes
    // to the branch below, and no option leaves the default just set.
    if (const auto value = line.option("--mips"); value && *value != "full") {
        const auto levels = parseWholeNumber(*value, 1, full);
        if (!levels) {
            return usageError(
                "export", "--mips for that side takes full or 1 to " + std::to_string(full), text);
        }
        request.levels = *levels;
    } else if (value) {
        // This makes a difference for .gltf only, where it lifts the default limit of six levels;
        // for .ktx2 the value is the same as before.
        request.levels = full;
    }
    if (const auto value = line.option("--samples")) {
        const auto samples = parseWholeNumber(*value, 1, 65536);
        if (!samples) {
            return usageError("export", "--samples takes a whole number from 1 to 65536", text);
        }
        request.samples = *samples;
    }
    IblGltfOptions gltfOptions;
    if (const auto value = line.option("--intensity")) {
        const auto intensity = parseNumber(*value, 0.0, 1e6, true);
        if (!gltf || !intensity) {
            return usageError("export",
                              gltf ? "--intensity takes a number above 0 up to 1000000"
                                   : "--intensity is for .gltf light",
                              text);
        }
        gltfOptions.intensity = *intensity;
    }
    if (const auto value = line.option("--heading")) {
        const auto heading = parseNumber(*value, -360.0, 360.0);
        // With .ktx2 the option is refused whatever its value, and the message then names the file
        // type instead of the range.
        if (!gltf || !heading) {
            return usageError("export",
                              gltf ? "--heading takes degrees from -360 to 360"
                                   : "--heading is for .gltf light",
                              text);
        }
        // About +Y: sin and cos of half the angle.
        const double half = *heading * std::numbers::pi / 360.0;
        // A quaternion in the order x, y, z, w. Dividing by 360 and not 180 has already halved the
        // angle: a heading of 90 gives half = pi/4 and so about {0, 0.7071, 0, 0.7071}. A heading
        // of 0 gives {0, 0, 0, 1}, no turn at all.
        gltfOptions.rotation = {0.0, std::sin(half), 0.0, std::cos(half)};
    }
    InputChoice source;
    // Reading begins only after this, when all options have been checked.
    if (const auto done = inputAndThreads(line, text, source)) {
        return *done;
    }

    CliPrompts prompts("export", source.verticalFieldOfView);
    LinearCube sky;
    // A cube texture goes straight to linear light without passing through readInput; any other
    // input is opened as a panorama and its faces are converted. Both ways end in sky, so the
    // baking below does not depend on where the light came from.
    if (textureFileKindOf(input) != TextureFileKind::None) {
        try {
            sky = linearCubeFromTexture(readTextureFile(input), input);
        } catch (const ioException& error) {
            prompts.showFileError(error);
            return exitFailure;
        }
    } else {
        const std::optional<InputPanorama> panorama = readInput(prompts, input, source.openIndex);
        if (!panorama) {
            return exitFailure;
        }
        const FaceImages faces = panorama->document->faceImages();
        // A document that opened but has no faces stops here, before linearCubeFromFaces would be
        // given them.
        if (!facesFormat(faces)) {
            return usageError("export", "the panorama has no faces", text);
        }
        sky = linearCubeFromFaces(faces);
    }
    prompts.setActivity("making " + output);
    // The callback refers to prompts, a local variable, so it may be called only while this
    // function runs.
    request.progress = [&](int done, int total) { prompts.progress(done, total); };
    // sky is given away here and must not be read afterwards; the result is in made.
    const ImageBasedLightOutcome made = bakeImageBasedLight(std::move(sky), request);
    // usageError does not know about the progress line, so the line is closed before a problem can
    // be printed.
    prompts.endProgress();
    // A request that cannot be met comes back as text and counts as a usage error; trouble with
    // the file is thrown and ends in exitFailure.
    if (!made.problem.empty()) {
        return usageError("export", made.problem, text);
    }
    try {
        // The checks above leave no option without effect: gltfOptions can differ from its
        // defaults only for .gltf, and format only for .ktx2.
        if (gltf) {
            writeIblGltf(output, made.light, gltfOptions);
        } else {
            writeIblKtx2(output, made.light, format);
        }
    } catch (const ioException& error) {
        prompts.showFileError(error);
        return exitFailure;
    }
    return exitSuccess;
}

} // namespace

int runExport(std::span<const std::string> arguments) {
    const std::string usageMessage = fillPlaceholder(withInputOptions(usage), threadsOptionUsage);
    // Points into usageMessage, which must therefore stay alive and unchanged for as long as
    // messages may be printed, including those of runIblExport.
    const char* const text = usageMessage.c_str();
    CommandLine line;
    // The syntax is the union of what the four kinds take, so an option that does not suit the
    // kind gets past parseCommand and is refused by the checks below. The 3 stands for KIND, INPUT
    // and OUTPUT. A new option has to be added here and to the refusals of the kinds that cannot
    // use it.
    if (const auto done = parseCommand(
            "export", arguments,
            {{"--format", "--mips", "--face-size", "--shape", "--header", "--zstd", "--samples",
              "--intensity", "--heading", "--from", "--vfov", "--threads"},
             3},
            usageMessage, line)) {
        return *done;
    }
    const std::string& kind = line.positionals[0];
    const std::string& input = line.positionals[1];
    const std::string& output = line.positionals[2];
    if (kind != "dds" && kind != "ktx2" && kind != "ibl" && kind != "web") {
        return usageError("export", "KIND is dds, ktx2, ibl or web, not " + kind, text);
    }
    // ibl leaves before the texture options are read because it gives several of them other
    // meanings and defaults: its --format starts at rgba16f, not rgba8, and its --mips depends on
    // the output's extension.
    if (kind == "ibl") {
        return runIblExport(line, text);
    }
    for (const char* option : {"--samples", "--intensity", "--heading"}) {
        if (line.option(option)) {
            return usageError("export", std::string(option) + " is for ibl", text);
        }
    }
    const bool dds = kind == "dds";
    if (kind == "web") {
        // What remains for web is --face-size with the input options and --threads. The format and
        // header steps below still run for it, but on their defaults, and the web branch uses
        // nothing of them.
        for (const char* option : {"--format", "--mips", "--shape", "--header", "--zstd"}) {
            if (line.option(option)) {
                return usageError("export", std::string(option) + " is not for web", text);
            }
        }
    }

    const std::string formatName = line.option("--format").value_or("rgba8");
    const FormatChoice* format = formatNamed(formatName);
    if (format == nullptr) {
        return usageError("export",
                          "--format takes rgba8, rgba16f, rgba32f, rgb9e5, r11g11b10f, bc1 or bc3",
                          text);
    }
    // Only rgba8 starts with the legacy header. bc1 and bc3 have a legacy form too, but must be
    // asked for it with --header legacy.
    DdsHeaderKind header =
        format->srgb == TexelFormat::Rgba8Srgb ? DdsHeaderKind::Legacy : DdsHeaderKind::Dx10;
    if (const auto value = line.option("--header")) {
        if (!dds) {
            return usageError("export", "--header is for dds files", text);
        }
        if (*value != "legacy" && *value != "dx10") {
            return usageError("export", "--header takes legacy or dx10", text);
        }
        header = *value == "legacy" ? DdsHeaderKind::Legacy : DdsHeaderKind::Dx10;
        // Only an explicit --header legacy can bring a format without a legacy form to this point,
        // since such formats start with Dx10.
        if (header == DdsHeaderKind::Legacy && !format->hasLegacy) {
            return usageError("export", formatName + " needs the dx10 header", text);
        }
    }
    Ktx2WriteOptions ktx2;
    if (const auto value = line.option("--zstd")) {
        const auto level = parseWholeNumber(*value, 1, 22);
        // web has already been refused this option, so a kind that is not dds must be ktx2 here.
        if (dds || !level) {
            return usageError("export",
                              dds ? "--zstd is for ktx2 files"
                                  : "--zstd takes a whole number from 1 to 22",
                              text);
        }
        ktx2.zstdLevel = *level;
    }

    TextureRequest request;
    // Has to follow the header choice, because the header decides which of the two formats is
    // made. For dds, bc1 gives Bc1Srgb by default and Bc1Unorm with --header legacy; ktx2 gets the
    // sRGB entry in every case.
    request.format = dds && header == DdsHeaderKind::Legacy ? format->legacy : format->srgb;
    if (const auto value = line.option("--shape")) {
        if (*value != "cube" && *value != "equirect") {
            return usageError("export", "--shape takes cube or equirect", text);
        }
        request.shape = *value == "cube" ? TextureShape::Cube : TextureShape::Equirect;
    }
    if (const auto value = line.option("--mips"); value && *value != "full") {
        // Without --face-size the side comes from the front face, which has not been read yet, so
        // the number cannot be held to the full chain here as runIblExport does.
        const auto levels = parseWholeNumber(*value, 1, 64);
        if (!levels) {
            return usageError("export", "--mips takes full or a whole number from 1 to 64", text);
        }
        request.levels = *levels;
    }
    if (const auto value = line.option("--face-size")) {
        // The power of two that .gltf light needs is not asked for here: any whole number in the
        // range will do.
        const auto side = parseWholeNumber(*value, 1, maxTextureSide);
        if (!side) {
            return usageError("export", "--face-size takes a whole number from 1 to 16384", text);
        }
        request.side = *side;
    }
    InputChoice source;
    if (const auto done = inputAndThreads(line, text, source)) {
        return *done;
    }

    CliPrompts prompts("export", source.verticalFieldOfView);
    const std::optional<InputPanorama> panorama = readInput(prompts, input, source.openIndex);
    // The order matters: refusedAsFloat reads the panorama, so it may run only when one was
    // opened.
    if (!panorama || (kind == "web" && refusedAsFloat(*panorama))) {
        return exitFailure;
    }
    if (kind == "web") {
        prompts.setActivity("writing " + output);
        try {
            WebPanoramaRequest web;
            // --face-size was parsed into the texture request, so its side is handed over; the
            // other fields of that request play no part for web.
            web.side = request.side;
            web.progress = [&](int done, int total) { prompts.progress(done, total); };
            // There is no result to look at: a failure arrives as an exception, and showFileError
            // closes the progress line before it prints.
            writeWebPanorama(output, panorama->document->faceImages(), web);
        } catch (const ioException& error) {
            prompts.showFileError(error);
            return exitFailure;
        }
        prompts.endProgress();
        return exitSuccess;
    }
    prompts.setActivity("making " + output);
    request.progress = [&](int done, int total) { prompts.progress(done, total); };
    // The whole texture is made in memory before the output is touched, so a problem found here
    // leaves OUTPUT as it was.
    const TextureOutcome made = textureFromFaces(panorama->document->faceImages(), request);
    prompts.endProgress();
    if (!made.problem.empty()) {
        return usageError("export", made.problem, text);
    }
    // A notice does not stop the export: it is printed and the file is written all the same.
    if (!made.notice.empty()) {
        std::fprintf(stderr, "halvoren-cli export: %s\n", made.notice.c_str());
    }
    try {
        // header must still be the one that request.format was chosen for, as the texture already
        // holds texels of that format. The Zstandard level matters only to the KTX2 writer.
        if (dds) {
            writeDdsFile(output, made.texture, header);
        } else {
            writeKtx2File(output, made.texture, ktx2);
        }
    } catch (const ioException& error) {
        prompts.showFileError(error);
        return exitFailure;
    }
    return exitSuccess;
}
