// halvoren-cli types: the open and save lists of the file-type table.
#include "command_line.h"
#include "commands.h"
#include "documents/standard_file_types.h"

#include <cstdio>

namespace {

const char* const usage = "usage: halvoren-cli types\n"
                          "  lists the panorama types that can be opened and saved: index, id,\n"
                          "  description and file name patterns\n";

void printType(int index, const FileType& type, const std::string& pattern) {
    std::printf("  %2d  %-18s %-36s %s\n", index, type.id.c_str(), type.description.c_str(),
                pattern.c_str());
}

} // namespace

int runTypes(std::span<const std::string> arguments) {
    CommandLine line;
    if (const auto done = parseCommand("types", arguments, {}, usage, line)) {
        return *done;
    }
    const FileTypeTable& table = standardFileTypes();
    std::printf("Open types\n");
    for (int i = 0; i < table.openCount(); ++i) {
        printType(i, table.openType(i), table.openType(i).openPattern);
    }
    std::printf("Save types\n");
    for (int i = 0; i < table.saveCount(); ++i) {
        const FileType& type = table.saveType(i);
        const std::string pictures =
            type.imageExtension.empty() ? "" : " (pictures *" + type.imageExtension + ")";
        printType(i, type, type.savePattern + pictures);
    }
    return exitSuccess;
}
