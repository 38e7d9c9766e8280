#include "output_choice.h"

#include "base/ascii_case.h"
#include "documents/file_names.h"
#include "documents/match_pattern.h"
#include "documents/standard_file_types.h"

#include <vector>

namespace {

std::string nameForType(const FileTypeTable& table, const std::string& output, int saveIndex) {
    const std::string& pattern = table.saveType(saveIndex).savePattern;
    const std::string extension = extensionOf(table.saveName("", saveIndex));
    const std::string title = fileTitle(output);
    if (matchPattern(output, pattern) > 0 || extension.empty() ||
        title.size() <= extension.size() ||
        !equalIgnoringAsciiCase(std::string_view(title).substr(title.size() - extension.size()),
                                extension)) {
        return output;
    }
    return table.saveName(output.substr(0, output.size() - extension.size()), saveIndex);
}

} // namespace

OutputChoice chooseOutput(const CommandLine& line, const std::string& output) {
    const FileTypeTable& table = standardFileTypes();
    if (const auto to = line.option("--to")) {
        const int index = table.findSaveId(*to);
        if (index == -1) {
            return {-1, "no type can be saved as " + *to, output};
        }
        return {index, {}, nameForType(table, output, index)};
    }
    const std::vector<int> best = table.bestSaveTypes(output);
    if (best.empty()) {
        return {-1, "the name " + output + " fits no save type; give one with --to", output};
    }
    if (best.size() > 1) {
        std::string ids;
        for (const int index : best) {
            ids += (ids.empty() ? "" : ", ") + table.saveType(index).id;
        }
        return {-1,
                "the name " + output + " fits " + std::to_string(best.size()) +
                    " save types equally (" + ids + "); choose one with --to",
                output};
    }
    return {best.front(), {}, output};
}
