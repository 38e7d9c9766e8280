#include "editor/app/help_pages.h"

#include "platform/child_process.h"
#include "platform/program_search.h"
#include "platform/settings_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <map>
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

// What wakes the event loop when a running opener ends, by its process id. Each belongs to
// the application, which deletes those left when it ends.
std::map<pid_t, QPointer<QSocketNotifier>>& openerWatches() {
    static std::map<pid_t, QPointer<QSocketNotifier>> watches;
    return watches;
}

void dropWatch(pid_t processId) {
    const auto found = openerWatches().find(processId);
    if (found != openerWatches().end()) {
        delete found->second.data();
        openerWatches().erase(found);
    }
}

// Collects the openers that have ended, so that none is left as a zombie; the watch of
// each goes before its descriptor is closed.
void collectEndedOpeners() {
    std::erase_if(runningOpeners(), [](ChildProcess& child) {
        if (!child.hasEnded()) {
            return false;
        }
        dropWatch(child.processId());
        return child.collect().has_value();
    });
}

// Keeps a running opener until it ends; with an event loop, it is collected as it ends.
void keepOpener(ChildProcess child) {
    if (child.descriptor() >= 0 && QCoreApplication::instance() != nullptr) {
        auto* watch = new QSocketNotifier(child.descriptor(), QSocketNotifier::Read,
                                          QCoreApplication::instance());
        QObject::connect(watch, &QSocketNotifier::activated, watch, [watch] {
            // Collecting deletes the notifier that called: only once its signal is done.
            watch->setEnabled(false);
            QTimer::singleShot(0, [] { collectEndedOpeners(); });
        });
        openerWatches()[child.processId()] = watch;
    }
    runningOpeners().push_back(std::move(child));
}

// Starts the program on the address; with waitForAnswer its exit status says whether it
// opened it, else having started is enough.
bool startOpener(const std::string& program, const std::string& address, bool waitForAnswer) {
    collectEndedOpeners();
    int error = 0;
    ChildProcess child = ChildProcess::spawn({program, address}, error);
    if (!child.valid()) {
        return false;
    }
    if (!waitForAnswer || !child.waitForEnd(openerAnswerMilliseconds)) {
        keepOpener(std::move(child));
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

std::string noBrowserText(const std::string& address) {
    return "No web browser could be started to show " + address +
           ".\nInstall a web browser and xdg-open, or name a browser in the BROWSER "
           "environment variable.";
}
