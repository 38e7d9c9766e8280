// halvoren-cli export: writes the panorama as a texture file for engines, a cube map or an
// equirectangular 2D texture with its mip chain, as DDS or KTX2; or as multiresolution tiles
// for web pages.
#include "cli_prompts.h"
#include "command_line.h"
#include "commands.h"
#include "cube_maps/dds_file.h"
#include "cube_maps/ktx2_file.h"
#include "cube_maps/texture_export.h"
#include "cube_maps/web_panorama.h"
#include "documents/text_placeholder.h"
#include "panorama_input.h"
#include "thread_option.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

const char* const usage =
    "usage: halvoren-cli export KIND INPUT OUTPUT [--format F] [--mips N|full] [--face-size N]\n"
    "                           [--shape cube|equirect] [--header legacy|dx10] [--zstd LEVEL]\n"
    "                           [--from ID] [--vfov DEGREES] [--threads N]\n"
    "  writes the panorama INPUT as the texture file OUTPUT for engines and viewers\n"
    "  KIND             dds (DirectDraw Surface), ktx2 (Khronos KTX 2.0), or web: OUTPUT is\n"
    "                   a folder of 512-pixel JPEG tiles at each level down to one tile a\n"
    "                   face, Pannellum's multires config.json and a viewer page, index.html\n"
    "                   (web takes --face-size alone of the options below)\n"
    "%s"
    "  --format F       the texels (rgba8 by default):\n"
    "                     rgba8    8-bit sRGB colour and alpha; level 0 holds the faces' bytes\n"
    "                     rgba16f  half floats, linear light\n"
    "                     rgba32f  floats, linear light\n"
    "                     rgb9e5   three 9-bit mantissas with a shared exponent, linear light\n"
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
    "                   header, which states sRGB; rgb9e5 needs it\n"
    "  --zstd LEVEL     ktx2 only: compress each level with Zstandard at LEVEL (1 to 22)\n"
    "%s";

struct FormatChoice {
    const char* name;
    TexelFormat srgb;   // the format named with sRGB (DX10 header, KTX2)
    TexelFormat legacy; // the same texels as the legacy DDS header names them
    bool hasLegacy;
};

constexpr FormatChoice formats[] = {
    {"rgba8", TexelFormat::Rgba8Srgb, TexelFormat::Rgba8Unorm, true},
    {"rgba16f", TexelFormat::Rgba16Float, TexelFormat::Rgba16Float, true},
    {"rgba32f", TexelFormat::Rgba32Float, TexelFormat::Rgba32Float, true},
    {"rgb9e5", TexelFormat::Rgb9e5Float, TexelFormat::Rgb9e5Float, false},
    {"bc1", TexelFormat::Bc1Srgb, TexelFormat::Bc1Unorm, true},
    {"bc3", TexelFormat::Bc3Srgb, TexelFormat::Bc3Unorm, true},
};

} // namespace

int runExport(std::span<const std::string> arguments) {
    const std::string usageMessage = fillPlaceholder(withInputOptions(usage), threadsOptionUsage);
    const char* const text = usageMessage.c_str();
    CommandLine line;
    if (const auto done = parseCommand("export", arguments,
                                       {{"--format", "--mips", "--face-size", "--shape", "--header",
                                         "--zstd", "--from", "--vfov", "--threads"},
                                        3},
                                       usageMessage, line)) {
        return *done;
    }
    const std::string& kind = line.positionals[0];
    const std::string& input = line.positionals[1];
    const std::string& output = line.positionals[2];
    if (kind != "dds" && kind != "ktx2" && kind != "web") {
        return usageError("export", "KIND is dds, ktx2 or web, not " + kind, text);
    }
    const bool dds = kind == "dds";
    if (kind == "web") {
        for (const char* option : {"--format", "--mips", "--shape", "--header", "--zstd"}) {
            if (line.option(option)) {
                return usageError("export", std::string(option) + " is not for web", text);
            }
        }
    }

    const std::string formatName = line.option("--format").value_or("rgba8");
    const FormatChoice* format = nullptr;
    for (const FormatChoice& choice : formats) {
        if (formatName == choice.name) {
            format = &choice;
        }
    }
    if (format == nullptr) {
        return usageError("export", "--format takes rgba8, rgba16f, rgba32f, rgb9e5, bc1 or bc3",
                          text);
    }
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
        if (header == DdsHeaderKind::Legacy && !format->hasLegacy) {
            return usageError("export", formatName + " needs the dx10 header", text);
        }
    }
    Ktx2WriteOptions ktx2;
    if (const auto value = line.option("--zstd")) {
        const auto level = parseWholeNumber(*value, 1, 22);
        if (dds || !level) {
            return usageError("export",
                              dds ? "--zstd is for ktx2 files"
                                  : "--zstd takes a whole number from 1 to 22",
                              text);
        }
        ktx2.zstdLevel = *level;
    }

    TextureRequest request;
    request.format = dds && header == DdsHeaderKind::Legacy ? format->legacy : format->srgb;
    if (const auto value = line.option("--shape")) {
        if (*value != "cube" && *value != "equirect") {
            return usageError("export", "--shape takes cube or equirect", text);
        }
        request.shape = *value == "cube" ? TextureShape::Cube : TextureShape::Equirect;
    }
    if (const auto value = line.option("--mips"); value && *value != "full") {
        const auto levels = parseWholeNumber(*value, 1, 64);
        if (!levels) {
            return usageError("export", "--mips takes full or a whole number from 1 to 64", text);
        }
        request.levels = *levels;
    }
    if (const auto value = line.option("--face-size")) {
        const auto side = parseWholeNumber(*value, 1, maxTextureSide);
        if (!side) {
            return usageError("export", "--face-size takes a whole number from 1 to 16384", text);
        }
        request.side = *side;
    }
    const InputChoice source = chooseInput(line);
    if (!source.problem.empty()) {
        return usageError("export", source.problem, text);
    }
    if (const std::string problem = applyThreadsOption(line); !problem.empty()) {
        return usageError("export", problem, text);
    }

    CliPrompts prompts("export", source.verticalFieldOfView);
    const std::optional<InputPanorama> panorama = readInput(prompts, input, source.openIndex);
    if (!panorama) {
        return exitFailure;
    }
    if (kind == "web") {
        try {
            WebPanoramaRequest web;
            web.side = request.side;
            writeWebPanorama(output, panorama->document->faceImages(), web);
        } catch (const ioException& error) {
            prompts.showFileError(error);
            return exitFailure;
        }
        return exitSuccess;
    }
    prompts.setActivity("making " + output);
    request.progress = [&](int done, int total) { prompts.progress(done, total); };
    const TextureOutcome made = textureFromFaces(panorama->document->faceImages(), request);
    prompts.endProgress();
    if (!made.problem.empty()) {
        return usageError("export", made.problem, text);
    }
    try {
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
