// Writes a file so that its target is never seen half written: the bytes go into an
// unnamed file beside the target, which is put in place of the target only once it is
// complete and on disk. A target that is a symbolic link is written through: the file it
// leads to is replaced, and the link stays. A writer that fails, is abandoned or is killed
// leaves the target as it was and no file behind (a temporary that a kill leaves for an
// instant is removed by the next writer in its folder). While a ReplacingFileSet lives in the
// thread, committed files wait for the set, so that the files of one save replace their
// targets together.
#pragma once

#include "platform/file_descriptor.h"

#include <cstdio>
#include <string>
#include <vector>

// A complete file, synced, not yet in place of its target.
struct PendingFile {
    // The name as given.
    std::string target;
    // The folder that holds the file the target leads to through any links, the path of that
    // folder from the target's own folder ("." for that folder) or from the root, and the
    // file's name in it.
    FileDescriptor folder;
    std::string folderPath;
    std::string name;
    FileDescriptor file;
    // Where the bytes live under a name in folder, when it cannot hold unnamed files; empty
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

    // Creates the file beside the file the target leads to and opens it as a stdio stream
    // ("wb" or "w"); false (errno set) when it cannot be created, the target is a folder or
    // its links go round (ELOOP). Saves in the folder that killed writers left half done are
    // settled first (recoverInterruptedSaves).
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

    // Puts every held file in place together: a journal beside the first target lets the
    // next writer or reader of its folder finish the save when this process is killed half
    // way (see replacement_journal.h). False (errno set) when the files cannot be put in
    // place: failedTarget() names the first that could not; when that happens before the
    // journal is complete every target is as it was, else the others are in place.
    bool commit();

    const std::string& failedTarget() const { return failedTarget_; }

private:
    friend class ReplacingFile;

    std::vector<PendingFile> held_;
    std::string failedTarget_;
    bool active_ = false;
};
