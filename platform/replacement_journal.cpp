#include "platform/replacement_journal.h"

#include "platform/file_descriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <random>

namespace {

constexpr std::string_view prefix = ".halvoren-";
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::string_view partSuffix = ".part";
constexpr std::string_view preparedSuffix = ".prepared";
constexpr std::string_view journalSuffix = ".journal";
constexpr std::string_view header = "halvoren replacement journal 1\n";
constexpr std::string_view trailer = "end\n";
// A list of thousands of entries stays far below this; anything larger is not ours.
constexpr off_t largestJournal = off_t(1) << 20;

void appendField(std::string& out, std::string_view field) {
    out += std::to_string(field.size());
    out += ':';
    out += field;
    out += '\n';
}

// Reads one "LENGTH:BYTES\n" field from the front of rest.
std::optional<std::string> takeField(std::string_view& rest) {
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), length);
    const std::size_t digits = std::size_t(end - rest.data());
    if (error != std::errc() || digits == 0 || digits >= rest.size() || *end != ':' ||
        length > rest.size() - digits - 1 || rest.size() - digits - 1 - length < 1 ||
        end[1 + length] != '\n') {
        return std::nullopt;
    }
    std::string field(end + 1, length);
    rest.remove_prefix(digits + 1 + length + 1);
    return field;
}

bool isBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool hasOurShape(std::string_view name, std::string_view suffix) {
    return name.size() > prefix.size() + suffix.size() && name.starts_with(prefix) &&
           name.ends_with(suffix);
}

bool processAlive(pid_t id) {
    return kill(id, 0) == 0 || errno == EPERM;
}

// A regular file of this user in the folder, opened without following a link.
FileDescriptor openOwnFile(int folder, const std::string& name) {
    FileDescriptor file(openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != geteuid() || status.st_size > largestJournal) {
        return FileDescriptor();
    }
    return file;
}

std::optional<std::string> readAll(int descriptor) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, std::size_t(got));
        if (bytes.size() > std::size_t(largestJournal)) {
            return std::nullopt;
        }
    }
}

FileDescriptor openEntryFolder(int folder, const std::string& path) {
    return FileDescriptor(openat(folder, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Finishes (journal) or undoes (prepared list) the save a list names.
void settle(int folder, const std::vector<JournalEntry>& entries, bool finish) {
    for (const JournalEntry& entry : entries) {
        const FileDescriptor where = openEntryFolder(folder, entry.folder);
        if (!where.valid()) {
            continue;
        }
        // A part that is gone was renamed or removed already.
        if (finish) {
            renameat(where.get(), entry.temporary.c_str(), where.get(), entry.target.c_str());
        } else {
            unlinkat(where.get(), entry.temporary.c_str(), 0);
        }
        fsync(where.get());
    }
}

// Settles one list whose writer has let go of it; one its writer still holds is left alone.
void settleList(int folder, const std::string& name, bool finish) {
    const FileDescriptor list = openOwnFile(folder, name);
    if (!list.valid() || flock(list.get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    struct stat status {};
    if (fstat(list.get(), &status) != 0 || status.st_nlink == 0) {
        return; // its writer finished and removed it meanwhile
    }
    const std::optional<std::string> bytes = readAll(list.get());
    if (const auto entries = bytes ? decodeJournal(*bytes) : std::nullopt) {
        settle(folder, *entries, finish);
    }
    unlinkat(folder, name.c_str(), 0);
    fsync(folder);
}

} // namespace

std::string encodeJournal(const std::vector<JournalEntry>& entries) {
    std::string out(header);
    appendField(out, std::to_string(entries.size()));
    for (const JournalEntry& entry : entries) {
        appendField(out, entry.folder);
        appendField(out, entry.temporary);
        appendField(out, entry.target);
    }
    out += trailer;
    return out;
}

std::optional<std::vector<JournalEntry>> decodeJournal(std::string_view bytes) {
    if (!bytes.starts_with(header)) {
        return std::nullopt;
    }
    bytes.remove_prefix(header.size());
    const std::optional<std::string> countText = takeField(bytes);
    std::size_t count = 0;
    if (!countText ||
        std::from_chars(countText->data(), countText->data() + countText->size(), count).ptr !=
            countText->data() + countText->size()) {
        return std::nullopt;
    }
    std::vector<JournalEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        auto folder = takeField(bytes);
        auto temporary = takeField(bytes);
        auto target = takeField(bytes);
        if (!folder || !target || !temporary || folder->empty() ||
            folder->find('\0') != std::string::npos || !isBareName(*temporary) ||
            !hasOurShape(*temporary, partSuffix) || !isBareName(*target)) {
            return std::nullopt;
        }
        entries.push_back({std::move(*folder), std::move(*temporary), std::move(*target)});
    }
    if (bytes != trailer) {
        return std::nullopt;
    }
    return entries;
}

std::string newWriterTag() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char tail[32];
    std::snprintf(tail, sizeof tail, "%016llx", static_cast<unsigned long long>(random()));
    return std::to_string(getpid()) + "-" + tail;
}

std::string temporaryFileName(std::string_view tag) {
    return std::string(prefix) + std::string(tag) + std::string(temporarySuffix);
}

std::string partFileName(std::string_view tag, std::size_t index) {
    return std::string(prefix) + std::string(tag) + "-" + std::to_string(index) +
           std::string(partSuffix);
}

std::string preparedFileName(std::string_view tag) {
    return std::string(prefix) + std::string(tag) + std::string(preparedSuffix);
}

std::string journalFileName(std::string_view tag) {
    return std::string(prefix) + std::string(tag) + std::string(journalSuffix);
}

pid_t writerOfName(std::string_view name) {
    if (!hasOurShape(name, temporarySuffix) && !hasOurShape(name, partSuffix) &&
        !hasOurShape(name, preparedSuffix) && !hasOurShape(name, journalSuffix)) {
        return 0;
    }
    name.remove_prefix(prefix.size());
    long id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
    return error == std::errc() && end != name.data() && *end == '-' && id > 0 ? pid_t(id) : 0;
}

void recoverInterruptedSaves(const std::string& folder) {
    const FileDescriptor descriptor(
        open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.valid()) {
        recoverInterruptedSaves(descriptor.get());
    }
}

void recoverInterruptedSaves(int folderDescriptor) {
    const int listing = dup(folderDescriptor);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (entries == nullptr) {
        if (listing >= 0) {
            close(listing);
        }
        return;
    }
    std::vector<std::string> journals;
    std::vector<std::string> prepared;
    std::vector<std::string> temporaries;
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (hasOurShape(name, journalSuffix)) {
            journals.emplace_back(name);
        } else if (hasOurShape(name, preparedSuffix)) {
            prepared.emplace_back(name);
        } else if (hasOurShape(name, temporarySuffix)) {
            temporaries.emplace_back(name);
        }
    }
    closedir(entries);
    for (const std::string& name : journals) {
        settleList(folderDescriptor, name, true);
    }
    for (const std::string& name : prepared) {
        settleList(folderDescriptor, name, false);
    }
    // A single file's temporary is gone with its writer: nothing refers to it.
    for (const std::string& name : temporaries) {
        const pid_t writer = writerOfName(name);
        if (writer != 0 && writer != getpid() && !processAlive(writer)) {
            unlinkat(folderDescriptor, name.c_str(), 0);
        }
    }
}
