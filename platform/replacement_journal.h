// The journal that makes the files of one save replace their targets together, even when the
// writer is killed half way. Before any complete file gets a name, the writer puts a list of
// the planned renames beside the first target as ".halvoren-PID-RANDOM.prepared", holding a
// lock on it; each complete file is then named ".halvoren-PID-RANDOM-N.part" beside its target.
// Renaming the list to ".journal" is the moment the new set counts as saved; the parts are then
// renamed over their targets and the journal removed. Whoever finds a list whose writer is gone
// (its lock is free) finishes the save from a journal and undoes it from a prepared list, so
// the folder holds the whole old set or the whole new one and no leftovers.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One planned rename: the part named temporary becomes target, both in folder, which is a path
// from the journal's folder ("." for that folder itself) or from the root.
struct JournalEntry {
    std::string folder;
    std::string temporary;
    std::string target;

    bool operator==(const JournalEntry&) const = default;
};

// The list as stored; decodeJournal gives it back, or none for bytes that are not exactly one
// whole list whose names are bare names of the kinds written.
std::string encodeJournal(const std::vector<JournalEntry>& entries);
std::optional<std::vector<JournalEntry>> decodeJournal(std::string_view bytes);

// The names a writer gives its files for a moment: a single file's temporary (".tmp"), a
// save's parts (".part"), its prepared list and its journal. They are short, so that a
// target of any legal name length can be written, and they name their writer's process.
std::string temporaryFileName(std::string_view tag);
std::string partFileName(std::string_view tag, std::size_t index);
std::string preparedFileName(std::string_view tag);
std::string journalFileName(std::string_view tag);
// A fresh tag for the names of one writer: its process id and a random number.
std::string newWriterTag();
// The process id in one of these names, or 0 when the name is none of them.
pid_t writerOfName(std::string_view name);

// Finishes or undoes every save in the folder whose writer is gone, and removes the single
// temporaries of writers that are gone. Saves under way (their lists locked) are left alone;
// so is everything that is not a regular file of this user. Errors are ignored: the next look
// tries again.
void recoverInterruptedSaves(const std::string& folder);
// The same for a folder open as a descriptor.
void recoverInterruptedSaves(int folderDescriptor);
