// Writes a file so that its target is never seen half written: the bytes go into a
// temporary file beside the target, which is renamed over the target only once it is
// complete and on disk. A writer that fails or is abandoned leaves the target as it was.
#pragma once

#include <cstdio>
#include <string>

class ReplacingFile {
public:
    explicit ReplacingFile(std::string target);
    // Removes the temporary file unless commit succeeded.
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in the target's folder and opens it as a stdio stream
    // ("wb" or "w"); false (errno set) when it cannot be created.
    bool open(const char* mode = "wb");

    // The open stream, or null before open and after commit.
    std::FILE* stream() const { return stream_; }

    // Flushes, syncs and closes the stream and renames the file over the target, which gets
    // the permissions of the file it replaces (or the usual ones for a new file). False
    // (errno set) when any step fails or the stream had reported an error; the target is
    // then unchanged and the temporary file gone.
    bool commit();

    const std::string& target() const { return target_; }

private:
    void discard();

    std::string target_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
};
