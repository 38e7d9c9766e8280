// The panorama file conventions the program reads and writes. Opening, saving, the dialogs'
// type lists and the face file names are all derived from it. Registering a row appends it
// to the open list when it can be read and has an open pattern, to the save list when it can
// be written and has a save pattern, and pairs the two indexes when it joins both.
#pragma once

#include "documents/file_type.h"

#include <string>
#include <vector>

class FileTypeTable {
public:
    // Room for the thirteen conventions of old and those of today's engines and viewers, in
    // 8 bits and in float light.
    static constexpr int capacity = 64;

    // Appends the row as described above; false when a list it would join is full.
    bool registerType(const FileType& type);

    int openCount() const { return int(open_.size()); }
    int saveCount() const { return int(save_.size()); }
    bool isOpenIndex(int index) const { return index >= 0 && index < openCount(); }
    bool isSaveIndex(int index) const { return index >= 0 && index < saveCount(); }

    // The row at an index of either list; the index must be valid.
    const FileType& openType(int index) const { return open_[std::size_t(index)].type; }
    const FileType& saveType(int index) const { return save_[std::size_t(index)].type; }

    // The other list's index of the same row, −1 when the row is in one list only or the
    // index is not valid.
    int saveIndexForOpen(int openIndex) const;
    int openIndexForSave(int saveIndex) const;

    // The open type a file name belongs to, −1 when none: the first of the types matching
    // the greatest number of trailing characters. An existing file is matched under the
    // name the file system has for it.
    int findOpenType(const std::string& name) const;

    // All open types matching the greatest number of trailing characters of the name, in
    // list order (findOpenType is the first); empty when none matches.
    std::vector<int> bestOpenTypes(const std::string& name) const;

    // All save types matching the greatest number of trailing characters of the name, in
    // list order; empty when none matches.
    std::vector<int> bestSaveTypes(const std::string& name) const;

    // The panorama name without its pattern part: the name whole when it does not match its
    // type's pattern. An open index of −1 is found from the name; a save index of −1 is the
    // first of bestSaveTypes.
    std::string openStem(const std::string& name, int openIndex) const;
    std::string saveStem(const std::string& name, int saveIndex) const;

    // The name a panorama of that stem is saved under as the save type: the stem followed by
    // the first alternative of the save pattern without its leading "*" (sky → sky.wrl).
    std::string saveName(const std::string& stem, int saveIndex) const;

    // The index of the type with that id in the open or save list, −1 when none.
    int findOpenId(const std::string& id) const;
    int findSaveId(const std::string& id) const;

    // The type lists for a file dialog: description, NUL, pattern, NUL for each entry in
    // order, and one more NUL at the end. The save list shows the pattern alone, without
    // the picture extension. Built on first use, then kept.
    const std::string& openFilter() const;
    const std::string& saveFilter() const;

private:
    struct Entry {
        FileType type;
        int pairedIndex = -1;
    };

    std::vector<Entry> open_;
    std::vector<Entry> save_;
    mutable std::string openFilter_;
    mutable std::string saveFilter_;
};
