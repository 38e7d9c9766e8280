#include "platform/replacing_file.h"

#include "platform/replacement_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace {

thread_local ReplacingFileSet* activeSet = nullptr;

// The most links followed from a target, as the kernel follows them.
constexpr int largestLinkChain = 40;

// The mode a new file gets from open(2) with 0666: what the process's umask leaves. The
// umask is read from /proc, because setting it to learn it would race with other threads.
mode_t newFileMode() {
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

// A path split at its last '/': the folder ("." for none, "/" for the root) and the name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileDescriptor openFolder(int from, const std::string& path) {
    return FileDescriptor(openat(from, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Follows the target's links to the file they lead to (which need not exist yet): its
// folder, that folder's path from the target's folder, and its name. False (errno set) when
// a folder cannot be opened, the links go round or the file is a folder.
bool resolveTarget(const std::string& target, PendingFile& file) {
    file.folder = openFolder(AT_FDCWD, folderOf(target));
    file.folderPath.assign(1, '.');
    file.name = nameOf(target);
    for (int links = 0;; ++links) {
        if (!file.folder.valid()) {
            return false;
        }
        if (file.name.empty() || file.name == "." || file.name == "..") {
            errno = EISDIR;
            return false;
        }
        struct stat status {};
        if (fstatat(file.folder.get(), file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return errno == ENOENT; // a new file
        }
        if (S_ISDIR(status.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if (!S_ISLNK(status.st_mode)) {
            return true;
        }
        if (links == largestLinkChain) {
            errno = ELOOP;
            return false;
        }
        char value[PATH_MAX];
        const ssize_t length =
            readlinkat(file.folder.get(), file.name.c_str(), value, sizeof value - 1);
        if (length <= 0) {
            errno = length == 0 ? ENOENT : errno;
            return false;
        }
        const std::string link(value, std::size_t(length));
        file.name = nameOf(link);
        if (link.find('/') == std::string::npos) {
            continue;
        }
        const std::string folder = folderOf(link);
        file.folder = openFolder(file.folder.get(), folder);
        if (link.front() == '/' || file.folderPath == ".") {
            file.folderPath = folder;
        } else {
            file.folderPath += "/" + folder;
        }
    }
}

// Gives an unnamed file a name in the folder: through /proc, or, where that is not
// mounted, by its descriptor (which needs a privilege).
bool linkUnnamed(int descriptor, int folder, const std::string& name) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, path.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    return linkat(descriptor, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Gives the pending file the name in its folder: an unnamed one is linked, a named one
// renamed. False (errno set) when it cannot be.
bool nameFile(PendingFile& file, const std::string& name) {
    if (file.namedTemporary.empty()) {
        return linkUnnamed(file.file.get(), file.folder.get(), name);
    }
    return renameat(file.folder.get(), file.namedTemporary.c_str(), file.folder.get(),
                    name.c_str()) == 0;
}

void release(PendingFile& file) {
    if (!file.namedTemporary.empty()) {
        unlinkat(file.folder.get(), file.namedTemporary.c_str(), 0);
        file.namedTemporary.clear();
    }
    file.file.close();
}

// Puts a single complete file in place of its target; false (errno set) when it cannot be.
bool place(PendingFile& file) {
    bool placed = true;
    if (file.namedTemporary.empty()) {
        // A new target is linked in at once; an existing one is replaced by renaming a
        // name given for that moment.
        if (!nameFile(file, file.name)) {
            placed = errno == EEXIST;
            if (placed) {
                const std::string temporary = temporaryFileName(newWriterTag());
                placed = nameFile(file, temporary);
                if (placed) {
                    file.namedTemporary = temporary;
                }
            }
        }
    }
    if (placed && !file.namedTemporary.empty()) {
        placed = nameFile(file, file.name);
        if (placed) {
            file.namedTemporary.clear();
        }
    }
    const int error = errno;
    release(file);
    errno = error;
    return placed;
}

// The folder of a held file as the journal names it: from the journal's folder, which is the
// folder of the set's first target, or from the root.
std::string journalFolderPath(const PendingFile& file, const std::string& journalFolder) {
    if (file.folderPath.front() == '/' || folderOf(file.target) == journalFolder) {
        return file.folderPath;
    }
    std::error_code error;
    const std::filesystem::path from = std::filesystem::absolute(folderOf(file.target), error);
    return (from / file.folderPath).lexically_normal().string();
}

// Writes the list as a new file of the folder under name, complete before it appears, and
// keeps it open and locked in list; false (errno set) when it cannot be.
bool writeLockedList(int folder, const std::string& name, const std::string& bytes,
                     FileDescriptor& list) {
    std::string temporary;
    list = FileDescriptor(openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (!list.valid()) {
        temporary = temporaryFileName(newWriterTag());
        list = FileDescriptor(
            openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!list.valid()) {
            return false;
        }
    }
    bool written = flock(list.get(), LOCK_EX) == 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = write(list.get(), bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += std::size_t(count);
        } else if (count == 0 || errno != EINTR) {
            written = false;
            errno = count == 0 ? EIO : errno;
        }
    }
    written = written && fsync(list.get()) == 0;
    if (temporary.empty()) {
        written = written && linkUnnamed(list.get(), folder, name);
    } else {
        written = written && renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
        if (!written) {
            const int error = errno;
            unlinkat(folder, temporary.c_str(), 0);
            errno = error;
        }
    }
    return written && fsync(folder) == 0;
}

// Syncs every distinct folder of the held files, so that the names given in them last.
void syncFolders(const std::vector<PendingFile>& files) {
    std::set<std::pair<dev_t, ino_t>> synced;
    for (const PendingFile& file : files) {
        struct stat status {};
        if (fstat(file.folder.get(), &status) == 0 &&
            synced.insert({status.st_dev, status.st_ino}).second) {
            fsync(file.folder.get());
        }
    }
}

} // namespace

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(const char* mode) {
    discard();
    pending_.target = target_;
    recoverInterruptedSaves(folderOf(target_));
    // A folder cannot be replaced by a file: say so before anything is written.
    if (!resolveTarget(target_, pending_)) {
        const int error = errno;
        pending_ = {};
        errno = error;
        return false;
    }
    if (pending_.folderPath != ".") {
        recoverInterruptedSaves(pending_.folder.get());
    }
    const int folder = pending_.folder.get();
    pending_.file = FileDescriptor(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (!pending_.file.valid() && errno != ENOENT && errno != ENOTDIR && errno != EACCES &&
        errno != EROFS) {
        // The folder's file system takes no unnamed files: write under a temporary name.
        pending_.namedTemporary = temporaryFileName(newWriterTag());
        pending_.file = FileDescriptor(openat(folder, pending_.namedTemporary.c_str(),
                                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!pending_.file.valid()) {
            pending_.namedTemporary.clear();
        }
    }
    if (!pending_.file.valid()) {
        const int error = errno;
        pending_ = {};
        errno = error;
        return false;
    }
    // The stream works on a descriptor of its own, so that the pending file keeps one after
    // the stream is closed.
    const int streamed = dup(pending_.file.get());
    stream_ = streamed < 0 ? nullptr : fdopen(streamed, mode);
    if (stream_ == nullptr) {
        const int error = errno;
        if (streamed >= 0) {
            close(streamed);
        }
        release(pending_);
        pending_ = {};
        errno = error;
        return false;
    }
    return true;
}

bool ReplacingFile::commit() {
    if (stream_ == nullptr) {
        errno = EBADF;
        return false;
    }
    struct stat existing {};
    const mode_t mode = fstatat(pending_.folder.get(), pending_.name.c_str(), &existing, 0) == 0
                            ? existing.st_mode & 07777
                            : newFileMode();
    bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    int error = written ? 0 : (errno != 0 ? errno : EIO);
    if (written && (fchmod(pending_.file.get(), mode) != 0 || fsync(pending_.file.get()) != 0)) {
        written = false;
        error = errno;
    }
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (written && !closed) {
        written = false;
        error = errno;
    }
    if (!written) {
        release(pending_);
        pending_ = {};
        errno = error;
        return false;
    }
    if (activeSet != nullptr) {
        activeSet->held_.push_back(std::move(pending_));
        pending_ = {};
        return true;
    }
    const bool placed = place(pending_);
    error = errno;
    pending_ = {};
    errno = error;
    return placed;
}

void ReplacingFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    release(pending_);
    pending_ = {};
}

ReplacingFileSet::ReplacingFileSet() {
    if (activeSet == nullptr) {
        activeSet = this;
        active_ = true;
    }
}

ReplacingFileSet::~ReplacingFileSet() {
    for (PendingFile& file : held_) {
        release(file);
    }
    if (active_) {
        activeSet = nullptr;
    }
}

bool ReplacingFileSet::commit() {
    if (active_) {
        activeSet = nullptr;
        active_ = false;
    }
    std::vector<PendingFile> files = std::move(held_);
    held_.clear();
    if (files.empty()) {
        return true;
    }
    if (files.size() == 1) {
        if (place(files.front())) {
            return true;
        }
        failedTarget_ = files.front().target;
        return false;
    }
    const auto fail = [&](const PendingFile& file) {
        const int error = errno;
        failedTarget_ = file.target;
        for (PendingFile& held : files) {
            release(held);
        }
        errno = error;
        return false;
    };

    // The plan, put beside the first target before any part has a name: whoever finds it
    // without its writer removes the parts it names.
    const std::string journalFolder = folderOf(files.front().target);
    const FileDescriptor folder = openFolder(AT_FDCWD, journalFolder);
    if (!folder.valid()) {
        return fail(files.front());
    }
    const std::string tag = newWriterTag();
    std::vector<JournalEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i) {
        entries.push_back(
            {journalFolderPath(files[i], journalFolder), partFileName(tag, i), files[i].name});
    }
    const std::string prepared = preparedFileName(tag);
    const std::string journal = journalFileName(tag);
    FileDescriptor list;
    if (!writeLockedList(folder.get(), prepared, encodeJournal(entries), list)) {
        return fail(files.front());
    }
    const auto undo = [&](const PendingFile& file) {
        const int error = errno;
        for (std::size_t i = 0; i < files.size(); ++i) {
            unlinkat(files[i].folder.get(), entries[i].temporary.c_str(), 0);
        }
        unlinkat(folder.get(), prepared.c_str(), 0);
        errno = error;
        return fail(file);
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!nameFile(files[i], entries[i].temporary)) {
            return undo(files[i]);
        }
        files[i].namedTemporary.clear();
    }
    syncFolders(files);

    // The journal's name is the moment the new set counts as written.
    if (renameat(folder.get(), prepared.c_str(), folder.get(), journal.c_str()) != 0) {
        return undo(files.front());
    }
    fsync(folder.get());
    bool placed = true;
    int error = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (renameat(files[i].folder.get(), entries[i].temporary.c_str(), files[i].folder.get(),
                     files[i].name.c_str()) != 0) {
            // Nothing can bring the old set back now: the others are put in place.
            if (placed) {
                error = errno;
                failedTarget_ = files[i].target;
            }
            placed = false;
            unlinkat(files[i].folder.get(), entries[i].temporary.c_str(), 0);
        }
    }
    syncFolders(files);
    unlinkat(folder.get(), journal.c_str(), 0);
    fsync(folder.get());
    for (PendingFile& file : files) {
        release(file);
    }
    errno = error;
    return placed;
}
