/*
 * Turns termination signals into a Qt signal, using one set for both the thread mask and the
 * descriptor. Blocking has to come first, or a signal's default action ends the process before the
 * descriptor can report it.
 */
#include "editor/app/ending_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t endingSignals() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        ::sigaddset(&set, signal);
    }
    return set;
}

} // namespace

void blockEndingSignals() {
    const sigset_t set = endingSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

EndingSignals::EndingSignals(QObject* parent) : QObject(parent) {
    const sigset_t set = endingSignals();
    descriptor_ = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (descriptor_ < 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        signalfd_siginfo info{};
        // Reads until the non-blocking descriptor is empty, since several signals may be pending
        // at one activation.
        while (::read(descriptor_, &info, sizeof info) == ssize_t(sizeof info)) {
            emit ending(int(info.ssi_signo));
        }
    });
}

EndingSignals::~EndingSignals() {
    // The notifier goes first, so it never watches a closed descriptor.
    notifier_.reset();
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}
