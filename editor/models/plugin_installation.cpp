#include "editor/models/plugin_installation.h"

#include "editor/models/dialog_text.h"
#include "platform/message_sink.h"
#include "platform/system_error.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using LogFile = std::unique_ptr<std::FILE, FileCloser>;

void logLine(const LogFile& log, const char* what, const std::string& path) {
    if (log) {
        std::fprintf(log.get(), "%s%s\n", what, path.c_str());
        std::fflush(log.get());
    }
}

} // namespace

std::string withTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool installPlugins(const std::string& fromFolder, const std::string& toFolder,
                    const std::string& installFolder) {
    const std::string logPath = withTrailingSlash(installFolder) + installLogName;
    const LogFile log(std::fopen(logPath.c_str(), "a"));
    if (!log) {
        showModuleMessage(installLogNotice);
    }
    std::error_code error;
    // A folder that exists already is neither made nor logged.
    if (std::filesystem::create_directory(toFolder, fromFolder, error)) {
        logLine(log, "Made Dir: ", toFolder);
    }
    for (const char* name : pluginFileNames) {
        const std::string source = fromFolder + name;
        const std::string destination = toFolder + name;
        if (!std::filesystem::copy_file(source, destination,
                                        std::filesystem::copy_options::overwrite_existing, error)) {
            reportSystemError(formatText("Error copying file:\n%s\n  To:\n%s", source.c_str(),
                                         destination.c_str())
                                  .c_str(),
                              error.value());
            return false;
        }
        logLine(log, "File Copy: ", destination);
    }
    return true;
}
