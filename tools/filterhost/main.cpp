// halvoren-filterhost: runs a filter plug-in on a picture file as a paint program would, or
// lists the plug-ins of a folder as a filter menu. A paint program without filter plug-ins
// runs it too (--raw, --talk, --filter): on its layer's bare pixels, with its own windows.
#include "base/io_exception.h"
#include "filter_host/filter_result_text.h"
#include "filter_host/filter_run.h"
#include "filter_host/plugin_library.h"
#include "filter_host/plugin_menu.h"
#include "platform/installation_settings.h"
#include "tools/filterhost/editor_view.h"
#include "tools/filterhost/host_input.h"
#include "tools/filterhost/host_options.h"
#include "tools/filterhost/host_picture.h"
#include "tools/filterhost/installed_filter.h"
#include "tools/filterhost/progress_bar.h"
#include "tools/filterhost/raw_picture.h"
#include "tools/filterhost/talk_user_interface.h"
#include "tools/filterhost/terminal_user_interface.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A plug-in's own error result ends in exitFilterError; exitBadInput covers what fails around it,
// from the command line to saving the result. --list ends in exitRan even if files of the folder
// were refused.
constexpr int exitRan = 0;
constexpr int exitFilterError = 1;
constexpr int exitBadInput = 2;

int fail(const std::string& text) {
    std::fprintf(stderr, "halvoren-filterhost: %s\n", text.c_str());
    return exitBadInput;
}

// The menu goes to standard output and the refused files to standard error, so a program can read
// the menu by itself.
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

// The picture the filter runs on, and where its result goes.
struct Pictures {
    // A reference, so the HostOptions must outlive this. check() must come before read() and
    // write(), which use the formats it finds.
    const HostOptions& options;
    const PictureFormat* inputFormat = nullptr;
    const PictureFormat* outputFormat = nullptr;

    // Empty when the names fit; else why not.
    std::string check() {
        // Raw pictures have no codec: both pointers stay null, and read() and write() test rawSize
        // again before they would use one.
        if (options.rawSize) {
            return {};
        }
        inputFormat = pictureFormatOfFile(options.input);
        outputFormat = pictureFormatOfFile(options.output);
        if (inputFormat == nullptr || outputFormat == nullptr) {
            return (inputFormat == nullptr ? options.input : options.output) +
                   ": not a picture type the host reads and writes";
        }
        return {};
    }

    // Throws ioException.
    HostImage read() const {
        if (!options.rawSize) {
            return readHostPicture(options.input, *inputFormat);
        }
        HostImage image;
        // readRawPicture takes the expected size from the image, so it is set before the call.
        image.width = options.rawSize->width;
        image.height = options.rawSize->height;
        readRawPicture(options.input, options.rawLayout, image);
        return image;
    }

    // Throws ioException.
    void write(const HostImage& image) const {
        if (options.rawSize) {
            writeRawPicture(options.output, options.rawLayout, image);
        } else {
            writeHostPicture(options.output, *outputFormat, image);
        }
    }
};

} // namespace

// Settles the plug-in and the picture first, then loads the library, builds the input and the user
// interface, runs the filter and saves. A failed step returns at once, and the result is written
// only after a run without error.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const HostOptionsParsing parsing = parseHostOptions(arguments);
    if (!parsing.options) {
        std::fprintf(stderr, "halvoren-filterhost: %s\n%s", parsing.error.c_str(), hostUsage);
        return exitBadInput;
    }
    // A copy that can be changed: --filter fills in the plug-in's path below.
    HostOptions options = *parsing.options;
    if (options.listFolder) {
        return listFolder(*options.listFolder);
    }
    if (options.filterName) {
        // findInstalledFilter reads the settings store, which this call points at the
        // installation, so it must come first.
        useInstallationSettings();
        const InstalledFilter installed = findInstalledFilter(*options.filterName);
        if (installed.fileName.empty()) {
            return fail(installed.error);
        }
        options.plugin = installed.fileName;
    }

    const PluginInspection inspection = inspectPlugin(options.plugin);
    if (!inspection.filter) {
        return fail(options.plugin + ": " + inspection.error);
    }
    const FilterDescription& filter = *inspection.filter;

    Pictures pictures{options};
    HostImage image;
    if (!options.about) {
        const std::string refusal = pictures.check();
        if (!refusal.empty()) {
            return fail(refusal);
        }
        try {
            image = pictures.read();
        } catch (const ioException& error) {
            return fail(error.what());
        }
    }

    std::string loadError;
    // Declared before the run, so destroyed after it: the library object outlives the FilterRun
    // that was given its entry.
    const std::unique_ptr<PluginLibrary> library =
        PluginLibrary::load(options.plugin, filter, loadError);
    if (!library) {
        return fail(options.plugin + ": " + loadError);
    }

    HostInput input(options.talk ? HostInput::StandardInput::Commands
                                 : HostInput::StandardInput::Terminal);
    if (options.abortAfter) {
        input.abortAfter(*options.abortAfter);
    }
    ProgressBar progress(stderr);
    TerminalUserInterface terminal(input, progress, options.answer);
    std::unique_ptr<TalkUserInterface> talk;
    if (options.talk) {
        talk = std::make_unique<TalkUserInterface>(input, stdout);
    }
    // Closing the host also answers yes to the abort test, so SIGTERM asks a running filter to
    // stop as the cancel key does. talk is captured by reference and is empty unless --talk was
    // given; progress then goes to the bar.
    FilterRunHooks hooks{[&input] { return input.abortRequested() || input.closeRequested(); },
                         [&progress, &talk](std::int32_t done, std::int32_t total) {
                             if (talk) {
                                 talk->progress(done, total);
                             } else {
                                 progress.update(done, total);
                             }
                         }};
    // Only one interface is handed over: terminal is built in either case, but the run does not
    // get it with --talk.
    FilterRun run(library->entry(), image, talk ? talk->platformData() : terminal.platformData(),
                  filter.cases[0], hooks);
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
    // Ends the bar's line before an error is printed, so the message starts on a line of its own.
    progress.finish();
    // Leaves before the write, so a run that ends in an error keeps the output file as it was,
    // which matters when it is also the input.
    if (result != filterNoError) {
        reportResult(result);
        return exitFilterError;
    }
    try {
        pictures.write(image);
    } catch (const ioException& error) {
        return fail(error.what());
    }
    // Told after the write, so the program hears of the view only when the result is saved.
    if (talk) {
        if (const std::optional<EditorView> view = editorView()) {
            talk->view(view->heading, view->pitch);
        }
    }
    return exitRan;
}
