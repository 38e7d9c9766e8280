// Whether the paint program saved the canvas file since the editor last knew its paint: the
// file as the editor wrote it (which file, its size and modification time) and the time the
// last exchange with a plug-in ended. Times are kept to the nanosecond on the clock the file
// system stamps files with, so that a save within the same second as the write still counts.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>

class CanvasFileStamp {
public:
    // The canvas file was just written: its modification time becomes the last transfer
    // time (0 when the file cannot be examined).
    void noteWritten(const std::string& path);

    // An exchange with a plug-in ended now.
    void noteExchangeEnded();

    // True when the file exists and was saved after the last transfer: modified later than
    // the end of the last exchange or, when none ended since the file was written, replaced
    // or changed in any way since.
    bool savedSince(const std::string& path) const;

    timespec lastTransferTime() const { return lastTransfer_; }

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
    };

    Identity written_;
    bool writtenKnown_ = false;
    timespec lastTransfer_{};
};
