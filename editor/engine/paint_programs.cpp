#include "editor/engine/paint_programs.h"

#include "platform/settings_store.h"
#include "platform/system_error.h"

#include <algorithm>

PaintProgramLaunch PaintPrograms::launchPaintProgram(const std::string& canvasFile) {
    std::string program;
    if (!readSettingString("PaintApp", program, true, true)) {
        return {};
    }
    int error = 0;
    ChildProcess child = ChildProcess::spawn({program, canvasFile}, error);
    if (!child.valid()) {
        // The command line as the user would type it: the program quoted, the file as is.
        const std::string text = "Error starting paint program: \"" + program + "\" " + canvasFile;
        reportSystemError(text.c_str(), error);
        return {};
    }
    PaintProgramLaunch launch{.started = true};
    if (child.waitForEnd(startCheckMilliseconds)) {
        child.collect();
    } else {
        launch.runningProcessId = child.processId();
        running_.push_back(std::move(child));
    }
    return launch;
}

void PaintPrograms::collectEnded(pid_t recordedPeer) {
    std::erase_if(running_, [recordedPeer](ChildProcess& child) {
        return child.processId() != recordedPeer && child.hasEnded() && child.collect();
    });
}

std::vector<int> PaintPrograms::descriptors(pid_t recordedPeer) const {
    std::vector<int> descriptors;
    for (const ChildProcess& child : running_) {
        if (child.descriptor() >= 0 && child.processId() != recordedPeer) {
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
    for (auto child = running_.rbegin(); child != running_.rend(); ++child) {
        if (!child->hasEnded()) {
            return child->processId();
        }
    }
    return 0;
}

bool PaintPrograms::started(pid_t processId) const {
    return std::any_of(running_.begin(), running_.end(), [processId](const ChildProcess& child) {
        return child.processId() == processId;
    });
}
