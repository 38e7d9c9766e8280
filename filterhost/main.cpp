// halvoren-filterhost: runs a filter plug-in on a picture file as a paint program would, or
// lists the plug-ins of a folder as a filter menu.
#include "base/io_exception.h"
#include "filterhost/filter_result_text.h"
#include "filterhost/filter_run.h"
#include "filterhost/host_input.h"
#include "filterhost/host_options.h"
#include "filterhost/host_picture.h"
#include "filterhost/plugin_library.h"
#include "filterhost/plugin_menu.h"
#include "filterhost/progress_bar.h"
#include "filterhost/terminal_user_interface.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int exitRan = 0;
constexpr int exitFilterError = 1;
constexpr int exitBadInput = 2;

int fail(const std::string& text) {
    std::fprintf(stderr, "halvoren-filterhost: %s\n", text.c_str());
    return exitBadInput;
}

int listFolder(const std::string& folder) {
    PluginMenu menu;
    try {
        menu = scanPluginFolder(folder);
    } catch (const ioException& error) {
        return fail(error.what());
    }
    std::fputs(formatPluginMenu(menu).c_str(), stdout);
    for (const std::string& line : menu.refused) {
        std::fprintf(stderr, "halvoren-filterhost: %s\n", line.c_str());
    }
    return exitRan;
}

// What a host says about a result the plug-in has not reported itself.
void reportResult(std::int16_t result) {
    const std::string text = filterResultText(result);
    if (!text.empty()) {
        std::fprintf(stderr, "halvoren-filterhost: %s\n", text.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const HostOptionsParsing parsing = parseHostOptions(arguments);
    if (!parsing.options) {
        std::fprintf(stderr, "halvoren-filterhost: %s\n%s", parsing.error.c_str(), hostUsage);
        return exitBadInput;
    }
    const HostOptions& options = *parsing.options;
    if (options.listFolder) {
        return listFolder(*options.listFolder);
    }

    const PluginInspection inspection = inspectPlugin(options.plugin);
    if (!inspection.filter) {
        return fail(options.plugin + ": " + inspection.error);
    }
    const FilterDescription& filter = *inspection.filter;

    const PictureFormat* inputFormat = nullptr;
    const PictureFormat* outputFormat = nullptr;
    HostImage image;
    if (!options.about) {
        inputFormat = findPictureFormat(options.input);
        outputFormat = findPictureFormat(options.output);
        if (inputFormat == nullptr || outputFormat == nullptr) {
            return fail((inputFormat == nullptr ? options.input : options.output) +
                        ": not a picture type the host reads and writes");
        }
        try {
            image = readHostPicture(options.input, *inputFormat);
        } catch (const ioException& error) {
            return fail(error.what());
        }
    }

    std::string loadError;
    const std::unique_ptr<PluginLibrary> library =
        PluginLibrary::load(options.plugin, filter, loadError);
    if (!library) {
        return fail(options.plugin + ": " + loadError);
    }

    HostInput input;
    if (options.abortAfter) {
        input.abortAfter(*options.abortAfter);
    }
    ProgressBar progress(stderr);
    TerminalUserInterface userInterface(input, progress, options.answer);
    FilterRunHooks hooks{
        [&input] { return input.abortRequested() || input.closeRequested(); },
        [&progress](std::int32_t done, std::int32_t total) { progress.update(done, total); }};
    FilterRun run(library->entry(), image, userInterface.platformData(), filter.cases[0], hooks);
    input.setStatus([&filter, &progress] {
        return "halvoren-filterhost: running " + filter.menuName + ", progress " +
               std::to_string(progress.done()) + " of " + std::to_string(progress.total());
    });

    if (options.about) {
        const std::int16_t result = run.about();
        reportResult(result);
        return result == filterNoError ? exitRan : exitFilterError;
    }

    const std::int16_t result = run.run();
    progress.finish();
    if (result != filterNoError) {
        reportResult(result);
        return exitFilterError;
    }
    try {
        writeHostPicture(options.output, *outputFormat, image);
    } catch (const ioException& error) {
        return fail(error.what());
    }
    return exitRan;
}
