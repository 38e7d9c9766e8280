// halvoren-cli info: what a panorama is and what saving it in each type would write.
#include "cli_prompts.h"
#include "codecs/exr_codec.h"
#include "codecs/quake_face.h"
#include "command_line.h"
#include "commands.h"
#include "cube_maps/texture_file_io.h"
#include "cube_maps/texture_images.h"
#include "documents/file_names.h"
#include "documents/save_plan.h"
#include "documents/standard_file_types.h"
#include "panorama_input.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const char* const usage = "usage: halvoren-cli info INPUT [--from ID] [--vfov DEGREES]\n"
                          "  shows the type and face sizes of the panorama INPUT and the files\n"
                          "  that saving it beside itself in each save type would write; for a\n"
                          "  DDS, KTX 1 or KTX2 texture, its format, size, faces and mip levels;\n"
                          "  for OpenEXR and Radiance pictures, their channels and compression\n"
                          "%s";

const char* const faceNames[] = {"front", "back", "left", "right", "up", "down"};

std::string sizeText(IntSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::string describe(const PlannedFile& file, bool twinPcx) {
    using Content = PlannedFile::Content;
    switch (file.content) {
    case Content::Face: {
        std::string text = std::string(faceNames[file.face]) + " face " + sizeText(file.size);
        if (file.turnedCounterClockwise) {
            text +=
                *file.turnedCounterClockwise ? ", turned counter-clockwise" : ", turned clockwise";
        }
        return text + (twinPcx ? ", also as .pcx" : "");
    }
    case Content::Sphere:
        return "sphere " + sizeText(file.size);
    case Content::Strip:
        return "strip of the six faces " + sizeText(file.size);
    case Content::Scene:
        return "scene file, written only when none exists";
    case Content::PlacedFace: {
        static const char* const turns[] = {"", ", turned clockwise", ", turned half round",
                                            ", turned counter-clockwise"};
        return std::string(faceNames[file.face]) + " face " + sizeText(file.size) +
               (file.placement.mirrored ? ", mirrored" : "") +
               turns[((file.placement.quarterTurns % 4) + 4) % 4];
    }
    case Content::Grid:
        return "grid of the six faces " + sizeText(file.size);
    }
    return {};
}

// A DDS or KTX texture, read whole so that a damaged one says so.
int textureInfo(const std::string& input, TextureFileKind kind) {
    try {
        const TextureImages texture = readTextureFile(input);
        std::printf("%s\n  %s texture\n  format %.*s\n  size %s\n  %s\n  mip levels %d\n",
                    input.c_str(), textureFileKindName(kind),
                    int(texelFormatName(texture.format).size()),
                    texelFormatName(texture.format).data(), sizeText(texture.size).c_str(),
                    texture.isCube() ? "cube map, 6 faces" : "2D, 1 face", texture.levelCount());
    } catch (const ioException& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return exitFailure;
    }
    return exitSuccess;
}

// What a picture of float light holds, from its header; nothing for another picture.
void floatPictureInfo(const PictureOutcome& picture) {
    const std::string& fileName = picture.fileName;
    if (fileName.ends_with(".hdr")) {
        std::printf("  picture Radiance RGBE %s\n", sizeText(picture.size).c_str());
        return;
    }
    if (!fileName.ends_with(".exr")) {
        return;
    }
    const ExrFileInfo info = readExrFileInfo(fileName);
    std::string channels;
    for (const std::string& channel : info.channels) {
        channels += (channels.empty() ? "" : ", ") + channel;
    }
    std::printf("  picture OpenEXR %s %s, %s, channels %s", sizeText(info.size).c_str(),
                info.tiled ? "tiled" : "scanlines", info.compression.c_str(), channels.c_str());
    if (info.displaySize != info.size) {
        std::printf(", display window %s", sizeText(info.displaySize).c_str());
    }
    std::printf("\n");
}

} // namespace

int runInfo(std::span<const std::string> arguments) {
    const std::string usageMessage = withInputOptions(usage);
    CommandLine line;
    if (const auto done =
            parseCommand("info", arguments, {{"--from", "--vfov"}, 1}, usageMessage, line)) {
        return *done;
    }
    const std::string& input = line.positionals[0];
    const InputChoice source = chooseInput(line);
    if (!source.problem.empty()) {
        return usageError("info", source.problem, usageMessage.c_str());
    }
    if (const TextureFileKind kind = textureFileKindOf(input); kind != TextureFileKind::None) {
        return textureInfo(input, kind);
    }
    const FileTypeTable& table = standardFileTypes();
    CliPrompts prompts("info", source.verticalFieldOfView);
    const std::optional<InputPanorama> panorama = readInput(prompts, input, source.openIndex);
    if (!panorama) {
        return exitFailure;
    }
    const PaintedSixImage& document = *panorama->document;
    const int openIndex = panorama->openIndex;
    const FileType& type = table.openType(openIndex);
    std::printf("%s\n  type %d %s (%s)\n", panorama->fileName.c_str(), openIndex, type.id.c_str(),
                type.description.c_str());
    // The other types the name fits as well, which --from can pick.
    for (const int other : table.bestOpenTypes(panorama->fileName)) {
        if (other != openIndex) {
            std::printf("  also fits %d %s (%s)\n", other, table.openType(other).id.c_str(),
                        table.openType(other).description.c_str());
        }
    }
    const std::vector<PictureOutcome>& read = prompts.picturesRead();
    const auto first = std::ranges::find(read, PictureOutcome::Kind::Read, &PictureOutcome::kind);
    if (first != read.end()) {
        try {
            floatPictureInfo(*first);
        } catch (const ioException& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return exitFailure;
        }
    }
    std::printf("  faces%s", document.highDynamicRange() ? " in float light" : "");
    std::array<IntSize, 6> sizes;
    for (CubeFace face : allCubeFaces) {
        sizes[faceIndex(face)] = document.faceSize(face);
        std::printf(" %s %s", faceNames[faceIndex(face)],
                    sizeText(document.faceSize(face)).c_str());
    }
    const std::string stem = table.openStem(panorama->fileName, openIndex);
    std::printf("\nSaving as %s in each type writes\n", fileTitle(stem).c_str());
    for (int i = 0; i < table.saveCount(); ++i) {
        const FileType& saveType = table.saveType(i);
        std::printf("  %s (%s)\n", saveType.id.c_str(), saveType.description.c_str());
        for (const PlannedFile& file : planSave(table.saveName(stem, i), i, sizes).files) {
            std::printf("      %-28s %s\n", fileTitle(file.fileName).c_str(),
                        describe(file, saveType.writer == writeQuakeFace).c_str());
        }
    }
    return exitSuccess;
}
