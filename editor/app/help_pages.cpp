#include "editor/app/help_pages.h"

#include "platform/child_process.h"
#include "platform/program_search.h"
#include "platform/settings_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How long an opener may take to say whether it opened the address. One that is still
// running then runs the program that shows it in the foreground: it did open it.
constexpr int openerAnswerMilliseconds = 3000;

// Openers still running once their answer was taken; collected when they end.
std::vector<ChildProcess>& runningOpeners() {
    static std::vector<ChildProcess> openers;
    return openers;
}

// Starts the program on the address; with waitForAnswer its exit status says whether it
// opened it, else having started is enough.
bool startOpener(const std::string& program, const std::string& address, bool waitForAnswer) {
    std::erase_if(runningOpeners(),
                  [](ChildProcess& child) { return child.collect().has_value(); });
    int error = 0;
    ChildProcess child = ChildProcess::spawn({program, address}, error);
    if (!child.valid()) {
        return false;
    }
    if (!waitForAnswer || !child.waitForEnd(openerAnswerMilliseconds)) {
        runningOpeners().push_back(std::move(child));
        return true;
    }
    const std::optional<int> status = child.collect();
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// The web browsers the desktop names: $BROWSER (a list separated by colons), then the
// system's choice.
std::vector<std::string> browsers() {
    std::vector<std::string> names;
    if (const char* list = std::getenv("BROWSER"); list != nullptr) {
        std::string_view rest = list;
        while (!rest.empty()) {
            const std::size_t end = rest.find(':');
            if (end != 0) {
                names.emplace_back(rest.substr(0, end));
            }
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    names.emplace_back("x-www-browser");
    return names;
}

std::optional<std::string> localPage(const std::string& pageName) {
    const std::optional<std::string> folder = readSettingString("DocPath", IfMissing::ShowError);
    if (!folder || folder->empty()) {
        return std::nullopt;
    }
    const fs::path page = fs::path(*folder) / fs::path(pageName).relative_path();
    std::error_code error;
    if (!fs::is_regular_file(page, error) || fs::file_size(page, error) == 0 || error) {
        return std::nullopt;
    }
    return page.string();
}

} // namespace

const std::string& onlineManualAddress() {
    static const std::string address = HALVOREN_MANUAL_ADDRESS;
    return address;
}

const std::string& productPageAddress() {
    static const std::string address = HALVOREN_PRODUCT_ADDRESS;
    return address;
}

bool openHelpPage(const std::optional<std::string>& pageName, const std::string& address) {
    if (pageName) {
        if (const std::optional<std::string> page = localPage(*pageName);
            page && openHelpPage(std::nullopt, *page)) {
            return true;
        }
    }
    if (address.empty()) {
        return false;
    }
    if (const std::optional<std::string> opener = findProgram("xdg-open");
        opener && startOpener(*opener, address, true)) {
        return true;
    }
    for (const std::string& name : browsers()) {
        if (const std::optional<std::string> browser = findProgram(name);
            browser && startOpener(*browser, address, false)) {
            return true;
        }
    }
    return false;
}
