// halvoren-cli render: one perspective view of a panorama, written as a picture.
#include "base/angles.h"
#include "cli_prompts.h"
#include "command_line.h"
#include "commands.h"
#include "documents/text_placeholder.h"
#include "exposure_option.h"
#include "geometry/nominal_resolution.h"
#include "geometry/offered_sizes.h"
#include "image/raw_image.h"
#include "panorama_input.h"
#include "picture_writers.h"
#include "thread_option.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A picture is at most as large as a canvas the editor sends.
constexpr int largestPictureSide = largestOfferedCanvasSide;
const std::string sideRange = "1 to " + std::to_string(largestPictureSide);

const std::string usage =
    "usage: halvoren-cli render INPUT OUTPUT --heading DEGREES --pitch DEGREES --size WxH\n"
    "                           [--fov HxV] [--quality canvas|window] [--from ID]\n"
    "                           [--vfov DEGREES] [--exposure STOPS] [--tone clip|filmic]\n"
    "                           [--threads N]\n"
    "  writes the view of the panorama INPUT in one direction as the picture OUTPUT\n"
    "  (.bmp, .tga, .png, .jpg or .pcx); a panorama of float light is shown through the\n"
    "  exposure\n"
    "  --heading DEGREES  compass direction of the view: 0 front, 90 right, 180 back\n"
    "  --pitch DEGREES    -90 (straight down) to 90 (straight up)\n"
    "  --size WxH         the picture's size in pixels, each side " +
    sideRange +
    "\n"
    "  --fov HxV          horizontal and vertical field of view in degrees, each above 0\n"
    "                     and below 180; else one face pixel to a picture pixel at the centre\n"
    "  --quality canvas   the supersampled render sent to the paint program (default)\n"
    "  --quality window   the fast render of the view window\n"
    "%s%s%s";

struct View {
    float heading = 0; // radians, positive to the left
    float pitch = 0;
    IntSize size;
    std::optional<FieldOfView> fov;
    bool window = false;
    std::string problem;
};

View chooseView(const CommandLine& line) {
    View view;
    const auto heading = line.option("--heading");
    const auto pitch = line.option("--pitch");
    const auto size = line.option("--size");
    if (!heading || !pitch || !size) {
        view.problem = "--heading, --pitch and --size are needed";
        return view;
    }
    const auto compass = parseNumber(*heading, -1e6, 1e6);
    const auto elevation = parseNumber(*pitch, -90, 90);
    const auto pixels = parsePair<int>(*size, [](const std::string& text) {
        return parseWholeNumber(text, 1, largestPictureSide);
    });
    if (!compass || !elevation || !pixels) {
        view.problem = !compass     ? "--heading takes a number of degrees"
                       : !elevation ? "--pitch takes degrees from -90 to 90"
                                    : "--size takes WxH, each side " + sideRange;
        return view;
    }
    // The compass turns clockwise, the view's heading counter-clockwise.
    view.heading = float(-std::remainder(*compass, 360.0)) * degreesToRadians;
    view.pitch = float(*elevation) * degreesToRadians;
    view.size = {pixels->first, pixels->second};
    if (const auto fov = line.option("--fov")) {
        const auto angles = parsePair<double>(
            *fov, [](const std::string& text) { return parseNumber(text, 0, 180, true); });
        if (!angles) {
            view.problem = "--fov takes HxV degrees, each above 0 and below 180";
            return view;
        }
        view.fov = FieldOfView{float(angles->first) * degreesToRadians,
                               float(angles->second) * degreesToRadians};
    }
    const std::string quality = line.option("--quality").value_or("canvas");
    if (quality != "canvas" && quality != "window") {
        view.problem = "--quality is canvas or window";
        return view;
    }
    view.window = quality == "window";
    return view;
}

// The sent canvas (red, green, blue, mark; top row first) as a 24-bit picture.
void copyCanvas(const PaintedSixImage& document, RawImage& picture) {
    const std::uint8_t* canvas = document.canvasPixels();
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* from =
            canvas + std::size_t(picture.height - 1 - y) * std::size_t(picture.width) * 4;
        std::uint8_t* to = picture.row(y);
        for (int x = 0; x < picture.width; ++x, from += 4, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
}

} // namespace

int runRender(std::span<const std::string> arguments) {
    const std::string usageMessage = fillPlaceholder(
        fillPlaceholder(withInputOptions(usage.c_str()), exposureOptionUsage), threadsOptionUsage);
    CommandLine line;
    const CommandSyntax syntax = {{"--heading", "--pitch", "--size", "--fov", "--quality", "--from",
                                   "--vfov", "--exposure", "--tone", "--threads"},
                                  2};
    if (const auto done = parseCommand("render", arguments, syntax, usageMessage, line)) {
        return *done;
    }
    const std::string& input = line.positionals[0];
    const std::string& output = line.positionals[1];
    const InputChoice source = chooseInput(line);
    const View view = chooseView(line);
    const ImageWriteFn writer = pictureWriterFor(output);
    const std::string threadsProblem = applyThreadsOption(line);
    const ExposureChoice shown = chooseExposure(line);
    const std::string problem = !source.problem.empty()   ? source.problem
                                : !threadsProblem.empty() ? threadsProblem
                                : !shown.problem.empty()  ? shown.problem
                                : !view.problem.empty()   ? view.problem
                                : writer == nullptr
                                    ? "OUTPUT must end in " + std::string(pictureExtensions)
                                    : std::string();
    if (!problem.empty()) {
        return usageError("render", problem, usageMessage.c_str());
    }

    CliPrompts prompts("render", source.verticalFieldOfView);
    const std::optional<InputPanorama> panorama = readInput(prompts, input, source.openIndex);
    if (!panorama) {
        return exitFailure;
    }
    PaintedSixImage& document = *panorama->document;
    const FieldOfView fov = view.fov.value_or(calculateNominalFOV(document, view.size));
    RawImage picture(view.size);
    if (view.window) {
        document.renderWindowView(view.heading, view.pitch, fov, picture, shown.exposure);
    } else {
        document.setView(view.heading, view.pitch);
        document.setFieldOfView(fov);
        document.setCanvasExposure(shown.exposure);
        document.renderSentView(view.size);
        copyCanvas(document, picture);
    }
    try {
        writer(output, picture.size(), picture.stride, 3, picture.pixels);
    } catch (const ioException& error) {
        prompts.showFileError(error);
        return exitFailure;
    }
    return exitSuccess;
}
