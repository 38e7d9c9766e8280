// Qt's event loop over the editor's engine: the engine's wait descriptors are watched by
// socket notifiers, and a descriptor that becomes readable runs passes, one per turn of the
// event loop, while they make progress. Nothing runs while nothing is readable, so an idle
// editor uses no processor time.
//
// The engine is never entered twice: a modal dialog or box opened inside a pass or a command
// runs a nested event loop, where a notifier (or a menu) must not start another pass. Every
// call into the engine goes through run(); a pass wanted while one is under way is made once
// the outer call has returned.
//
// The paint program's start-up check is waited for here too: the program's process
// descriptor and a timer, whichever comes first, end it through the engine. Commands and
// turns that come during the check wait for its end and then run in the order they came.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class EditorEngine;
class QSocketNotifier;

class EngineLoop : public QObject {
    Q_OBJECT

public:
    explicit EngineLoop(EditorEngine& engine, QObject* parent = nullptr);
    ~EngineLoop() override;

    // Watches the engine's descriptors and runs a first pass. Call after the engine started.
    void begin();
    // Stops watching; nothing runs afterwards.
    void stop();

    // Runs a call into the engine, unless one is under way already (false then: the call is
    // dropped, as a command chosen inside a modal dialog of the engine would be). While the
    // paint program's start-up check runs, the call waits for the check's end. Afterwards the
    // descriptors are watched anew and a pass follows.
    bool run(const std::function<void()>& call);

    // Whether a call into the engine is under way.
    bool busy() const { return depth_ > 0; }

    // The paint program started by beginPaintThisView is under its start-up check: wait for
    // it without blocking.
    void awaitLaunchCheck();
    bool launchCheckPending() const;
    // The start-up check's length from now on (the engine's, which tests set): one under way
    // ends that long from now, so that a test can hold a check open and then end it.
    void setLaunchCheckTime(std::chrono::milliseconds time);
    // Ends a start-up check under way now, and any that the calls waiting for it start, so
    // that no call waits any more (the window is closing).
    void finishLaunchCheck();
    // How many calls wait for the start-up check's end.
    std::size_t callsWaiting() const { return waiting_.size(); }

    // How many passes have run, and how many were wanted while the engine was busy (tests).
    int passesRun() const { return passesRun_; }
    int passesDeferred() const { return passesDeferred_; }

private:
    bool enter(const std::function<void()>& call);
    void schedulePass();
    void runPasses();
    void watchDescriptors();
    void endLaunchCheck();
    // Runs the calls that waited for the start-up check, in order, until one starts another.
    void runWaitingCalls();

    EditorEngine& engine_;
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
    std::vector<int> watched_;
    std::unique_ptr<QSocketNotifier> launchNotifier_;
    QTimer launchTimer_;
    std::deque<std::function<void()>> waiting_;
    int depth_ = 0;
    bool passScheduled_ = false;
    bool passWanted_ = false;
    bool stopped_ = true;
    int passesRun_ = 0;
    int passesDeferred_ = 0;
};
