// halvoren-cli: the panorama documents without the editor's window, for batch work and
// scripts. Each command is one entry of the table below.
#include "cli_prompts.h"
#include "command_line.h"
#include "commands.h"
#include "platform/installation_settings.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Command {
    std::string_view name;
    std::string_view summary;
    int (*run)(std::span<const std::string> arguments);
};

constexpr Command commands[] = {
    {"types", "list the panorama types that can be opened and saved", runTypes},
    {"convert", "open a panorama and save it in another convention", runConvert},
    {"render", "write one perspective view of a panorama as a picture", runRender},
    {"info", "show a panorama's type, faces and what saving it would write", runInfo},
    {"export", "write a panorama as DDS, KTX2, image-based light or web tiles", runExport},
    {"serve", "run the editor without a window, commands on standard input", runServe},
};

void printUsage(std::FILE* stream) {
    std::fprintf(stream, "usage: halvoren-cli COMMAND [ARGUMENTS]   (COMMAND --help for more)\n");
    for (const Command& command : commands) {
        std::fprintf(stream, "  %-8.*s %.*s\n", int(command.name.size()), command.name.data(),
                     int(command.summary.size()), command.summary.data());
    }
}

} // namespace

int main(int argc, char** argv) {
    useInstallationSettings();
    installCliMessageSink();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        printUsage(stderr);
        return exitUsage;
    }
    if (arguments[0] == "--help" || arguments[0] == "-h") {
        printUsage(stdout);
        return exitSuccess;
    }
    for (const Command& command : commands) {
        if (arguments[0] == command.name) {
            return command.run(std::span(arguments).subspan(1));
        }
    }
    std::fprintf(stderr, "halvoren-cli: unknown command %s\n", arguments[0].c_str());
    printUsage(stderr);
    return exitUsage;
}
