#include "editor/engine/paint_programs.h"

#include "platform/message_sink.h"
#include "platform/settings_store.h"
#include "platform/system_error.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstring>

namespace {

void reportNotStarted(const std::string& text) {
    showModuleMessage(text + "\n\n" + choosePaintProgramText, MessageIcon::Error);
}

// The command line and the reason as the box tells them, within its room: a long command
// line is cut so that the reason is always read whole.
std::string notStartedText(std::string command, const std::string& reason) {
    constexpr std::size_t room = 259;
    const std::size_t keep = room - std::min(reason.size() + 2, room - 3);
    if (command.size() > keep) {
        command.resize(keep - 3);
        command += "...";
    }
    return failureText(command.c_str(), reason);
}

// What a program that ended during its start-up check died of, in words.
std::string endText(int status) {
    if (WIFSIGNALED(status)) {
        return "The program was ended by signal " + std::to_string(WTERMSIG(status));
    }
    return "The program ended at once with exit status " + std::to_string(WEXITSTATUS(status));
}

} // namespace

PaintProgramLaunch PaintPrograms::launchPaintProgram(const std::string& canvasFile) {
    if (!startPaintProgram(canvasFile)) {
        return {};
    }
    waitForStartCheck();
    return finishStartCheck();
}

bool PaintPrograms::startPaintProgram(const std::string& canvasFile) {
    // A check still under way ends now, so that no program started is lost.
    finishStartCheck();
    const std::optional<std::string> program = readSettingString("PaintApp", IfMissing::Silent);
    if (!program) {
        reportNotStarted(settingMissingText);
        return false;
    }
    // The command line as the user would type it: the program quoted, the file as is.
    std::string command = "Error starting paint program: \"" + *program + "\" " + canvasFile;
    int error = 0;
    ChildProcess child = ChildProcess::spawn({*program, canvasFile}, error);
    if (!child.valid()) {
        reportNotStarted(notStartedText(command, std::strerror(error)));
        return false;
    }
    pending_ = std::move(child);
    pendingCommand_ = std::move(command);
    return true;
}

PaintProgramLaunch PaintPrograms::finishStartCheck() {
    if (!pending_.valid()) {
        return {};
    }
    ChildProcess child = std::move(pending_);
    PaintProgramLaunch launch{.started = true};
    if (child.hasEnded()) {
        const std::optional<int> status = child.collect();
        if (status && !(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)) {
            reportNotStarted(notStartedText(pendingCommand_, endText(*status)));
            return {};
        }
    } else {
        launch.runningProcessId = child.processId();
        latest_ = child.processId();
        running_.push_back(std::move(child));
    }
    return launch;
}

bool PaintPrograms::collectable(const ChildProcess& child, pid_t recordedPeer) const {
    const pid_t id = child.processId();
    return id != recordedPeer && (id != latest_ || recordedPeer == 0);
}

bool PaintPrograms::collectEnded(pid_t recordedPeer) {
    bool latestEnded = false;
    std::erase_if(running_, [&](ChildProcess& child) {
        if (!collectable(child, recordedPeer) || !child.hasEnded() || !child.collect()) {
            return false;
        }
        latestEnded = latestEnded || child.processId() == latest_;
        return true;
    });
    if (latestEnded) {
        latest_ = 0;
    }
    return latestEnded;
}

void PaintPrograms::endSeen(pid_t processId) {
    if (processId == latest_) {
        latest_ = 0;
    }
    std::erase_if(running_, [processId](ChildProcess& child) {
        return child.processId() == processId && child.hasEnded() && child.collect();
    });
}

std::vector<int> PaintPrograms::descriptors(pid_t recordedPeer) const {
    std::vector<int> descriptors;
    for (const ChildProcess& child : running_) {
        if (child.descriptor() >= 0 && collectable(child, recordedPeer)) {
            descriptors.push_back(child.descriptor());
        }
    }
    return descriptors;
}

bool PaintPrograms::anyRunning() const {
    return std::any_of(running_.begin(), running_.end(),
                       [](const ChildProcess& child) { return !child.hasEnded(); });
}

pid_t PaintPrograms::latestRunning() const {
    const auto latest = std::find_if(running_.begin(), running_.end(), [this](const auto& child) {
        return child.processId() == latest_;
    });
    return latest != running_.end() && !latest->hasEnded() ? latest_ : 0;
}

bool PaintPrograms::started(pid_t processId) const {
    return std::any_of(running_.begin(), running_.end(), [processId](const ChildProcess& child) {
        return child.processId() == processId;
    });
}
