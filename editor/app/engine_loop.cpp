#include "editor/app/engine_loop.h"

#include "editor/engine/editor_engine.h"
#include "view/qt/qt_gl_context_release.h"

#include <QSocketNotifier>

EngineLoop::EngineLoop(EditorEngine& engine, QObject* parent) : QObject(parent), engine_(engine) {
    launchTimer_.setSingleShot(true);
    connect(&launchTimer_, &QTimer::timeout, this, &EngineLoop::endLaunchCheck);
}

EngineLoop::~EngineLoop() = default;

void EngineLoop::begin() {
    stopped_ = false;
    watchDescriptors();
    schedulePass();
}

void EngineLoop::stop() {
    stopped_ = true;
    notifiers_.clear();
    watched_.clear();
    launchNotifier_.reset();
    launchTimer_.stop();
    waiting_.clear();
}

bool EngineLoop::run(const std::function<void()>& call) {
    if (depth_ > 0) {
        return false;
    }
    // While the paint program's start-up check runs, the call waits for it: the check is
    // short, and its end decides what the call finds.
    if (engine_.launchCheckPending() || !waiting_.empty()) {
        waiting_.push_back(call);
        return true;
    }
    return enter(call);
}

bool EngineLoop::enter(const std::function<void()>& call) {
    {
        ++depth_;
        // The faces' headless GL cannot be made current while the window's context is.
        const QtGLContextRelease release;
        call();
        --depth_;
    }
    if (!stopped_) {
        watchDescriptors();
        schedulePass();
    }
    return true;
}

void EngineLoop::schedulePass() {
    if (stopped_) {
        return;
    }
    if (depth_ > 0) {
        // Inside a pass or a command (a modal dialog's loop): the pass follows the outer call.
        passWanted_ = true;
        ++passesDeferred_;
        return;
    }
    if (!passScheduled_) {
        passScheduled_ = true;
        QTimer::singleShot(0, this, &EngineLoop::runPasses);
    }
}

void EngineLoop::runPasses() {
    passScheduled_ = false;
    if (stopped_) {
        return;
    }
    if (depth_ > 0) {
        passWanted_ = true;
        ++passesDeferred_;
        return;
    }
    passWanted_ = false;
    bool progressed = false;
    {
        ++depth_;
        const QtGLContextRelease release;
        progressed = engine_.runPass();
        ++passesRun_;
        --depth_;
    }
    if (stopped_) {
        return;
    }
    watchDescriptors();
    // One pass a turn of the event loop, so that the window stays responsive during an
    // exchange; the next at once while they make progress.
    if (progressed || passWanted_) {
        schedulePass();
    }
}

void EngineLoop::watchDescriptors() {
    const std::vector<int> descriptors = engine_.waitDescriptors();
    if (descriptors != watched_) {
        notifiers_.clear();
        for (const int descriptor : descriptors) {
            auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
            connect(notifier.get(), &QSocketNotifier::activated, this,
                    [this, raw = notifier.get()] {
                        // A descriptor stays readable until a pass takes what it says: quiet until
                        // then, so that a modal dialog's loop does not spin on it.
                        raw->setEnabled(false);
                        schedulePass();
                    });
            notifiers_.push_back(std::move(notifier));
        }
        watched_ = descriptors;
    } else {
        for (const auto& notifier : notifiers_) {
            notifier->setEnabled(true);
        }
    }
}

void EngineLoop::awaitLaunchCheck() {
    if (!engine_.launchCheckPending()) {
        return;
    }
    launchNotifier_ =
        std::make_unique<QSocketNotifier>(engine_.launchCheckDescriptor(), QSocketNotifier::Read);
    connect(launchNotifier_.get(), &QSocketNotifier::activated, this, &EngineLoop::endLaunchCheck);
    launchTimer_.start(engine_.launchCheckTime());
}

void EngineLoop::setLaunchCheckTime(std::chrono::milliseconds time) {
    engine_.setLaunchCheckTime(time);
    if (launchTimer_.isActive()) {
        launchTimer_.start(time);
    }
}

bool EngineLoop::launchCheckPending() const {
    return engine_.launchCheckPending();
}

void EngineLoop::finishLaunchCheck() {
    do {
        endLaunchCheck();
    } while (engine_.launchCheckPending() && !stopped_);
}

void EngineLoop::endLaunchCheck() {
    launchTimer_.stop();
    if (launchNotifier_) {
        launchNotifier_->setEnabled(false);
        // Deleted later: this may be its own signal.
        launchNotifier_.release()->deleteLater();
    }
    if (engine_.launchCheckPending()) {
        // Commands wait for the check, and a pass does nothing meanwhile: the engine is free.
        enter([this] { engine_.finishPaintLaunch(); });
    }
    runWaitingCalls();
}

void EngineLoop::runWaitingCalls() {
    while (!waiting_.empty() && !stopped_ && depth_ == 0 && !engine_.launchCheckPending()) {
        const std::function<void()> call = std::move(waiting_.front());
        waiting_.pop_front();
        enter(call);
    }
}
