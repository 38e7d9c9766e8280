// SIGTERM, SIGHUP and SIGINT as events of Qt's loop: the program blocks them before any
// thread starts (blockEndingSignals, first thing in main), and an EndingSignals reads them
// from a signal descriptor, so that a logout, a closed terminal or Ctrl+C end the editor as
// closing would, without asking, instead of killing it where it stands.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// Blocks the three signals in the calling thread and every thread it starts later; programs
// the editor starts get them unblocked (posix_spawn's signal mask).
void blockEndingSignals();

class EndingSignals : public QObject {
    Q_OBJECT

public:
    explicit EndingSignals(QObject* parent = nullptr);
    ~EndingSignals() override;

signals:
    void ending(int signal);

private:
    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
