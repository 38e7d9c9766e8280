#include "output_choice.h"

#include "documents/standard_file_types.h"

#include <vector>

OutputChoice chooseOutput(const CommandLine& line, const std::string& output) {
    const FileTypeTable& table = standardFileTypes();
    if (const auto to = line.option("--to")) {
        const int index = table.findSaveId(*to);
        if (index == -1) {
            return {-1, "no type can be saved as " + *to};
        }
        return {index, {}};
    }
    const std::vector<int> best = table.bestSaveTypes(output);
    if (best.empty()) {
        return {-1, "the name " + output + " fits no save type; give one with --to"};
    }
    if (best.size() > 1) {
        std::string ids;
        for (const int index : best) {
            ids += (ids.empty() ? "" : ", ") + table.saveType(index).id;
        }
        return {-1, "the name " + output + " fits " + std::to_string(best.size()) +
                        " save types equally (" + ids + "); choose one with --to"};
    }
    return {best.front(), {}};
}
