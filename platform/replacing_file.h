// Writes a file so that its target is never seen half written: the bytes go into an
// unnamed file in the target's folder, which is put in place of the target only once it is
// complete and on disk. A writer that fails, is abandoned or is killed leaves the target as
// it was and no file behind. While a ReplacingFileSet lives in the thread, committed files
// wait for the set, so that the files of one save replace their targets together.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A complete file, synced, not yet in place of its target.
struct PendingFile {
    std::string target;
    int descriptor = -1;
    // Where the bytes live under a name, when the folder cannot hold unnamed files; empty
    // for an unnamed file.
    std::string namedTemporary;
};

class ReplacingFile {
public:
    explicit ReplacingFile(std::string target);
    // Discards the bytes unless commit succeeded.
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the file in the target's folder and opens it as a stdio stream ("wb" or "w");
    // false (errno set) when it cannot be created or the target is a folder. Leftovers of writers
    // that were killed while their files had names are removed from the folder first.
    bool open(const char* mode = "wb");

    // The open stream, or null before open and after commit.
    std::FILE* stream() const { return stream_; }

    // Flushes and syncs the file, gives it the permissions of the file it replaces (or the
    // usual ones for a new file) and puts it in place of the target, or hands it to the
    // thread's ReplacingFileSet. False (errno set) when any step fails or the stream had
    // reported an error; the target is then unchanged and the bytes gone.
    bool commit();

    const std::string& target() const { return target_; }

private:
    void discard();

    std::string target_;
    PendingFile pending_;
    std::FILE* stream_ = nullptr;
};

// The files of one save: every ReplacingFile committed in this thread while the set lives
// is complete and on disk before the first of them replaces its target. Destroyed without
// commit, the set discards them all and every target stays as it was. Sets do not nest: a
// set made while another lives in the thread holds nothing and commits at once.
class ReplacingFileSet {
public:
    ReplacingFileSet();
    ~ReplacingFileSet();

    ReplacingFileSet(const ReplacingFileSet&) = delete;
    ReplacingFileSet& operator=(const ReplacingFileSet&) = delete;

    // Puts every held file in place, in the order committed. False (errno set) when one
    // cannot be: failedTarget() names it, the files before it are in place, it and the
    // ones after it are discarded.
    bool commit();

    const std::string& failedTarget() const { return failedTarget_; }

private:
    friend class ReplacingFile;

    std::vector<PendingFile> held_;
    std::string failedTarget_;
    bool active_ = false;
};
