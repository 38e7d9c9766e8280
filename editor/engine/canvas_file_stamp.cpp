#include "editor/engine/canvas_file_stamp.h"

#include <sys/stat.h>

namespace {

bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

bool same(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

void CanvasFileStamp::noteWritten(const std::string& path) {
    struct stat status {};
    writtenKnown_ = ::stat(path.c_str(), &status) == 0;
    if (writtenKnown_) {
        written_ = {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
        lastTransfer_ = status.st_mtim;
    } else {
        written_ = {};
        lastTransfer_ = {};
    }
}

void CanvasFileStamp::noteExchangeEnded() {
    // The coarse clock is the one file modification times are taken from.
    ::clock_gettime(CLOCK_REALTIME_COARSE, &lastTransfer_);
}

bool CanvasFileStamp::savedSince(const std::string& path) const {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        return false;
    }
    if (later(status.st_mtim, lastTransfer_)) {
        return true;
    }
    const bool noExchangeSinceWrite = !writtenKnown_ || same(lastTransfer_, written_.modified);
    const bool changed = !writtenKnown_ || status.st_dev != written_.device ||
                         status.st_ino != written_.inode || status.st_size != written_.size ||
                         !same(status.st_mtim, written_.modified);
    return noExchangeSinceWrite && changed;
}
