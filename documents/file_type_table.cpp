#include "documents/file_type_table.h"

#include "documents/file_names.h"
#include "documents/match_pattern.h"
#include "platform/existing_file.h"

namespace {

std::string buildFilter(const auto& entries, auto patternOf) {
    std::string filter;
    for (const auto& entry : entries) {
        filter += entry.type.description;
        filter += '\0';
        filter += patternOf(entry.type);
        filter += '\0';
    }
    filter += '\0';
    return filter;
}

// The indexes below count whose match length is the greatest positive one, in order.
std::vector<int> bestMatches(int count, auto lengthOf) {
    std::vector<int> best;
    int bestLength = 0;
    for (int i = 0; i < count; ++i) {
        const int length = lengthOf(i);
        if (length > bestLength) {
            best.clear();
            bestLength = length;
        }
        if (length > 0 && length == bestLength) {
            best.push_back(i);
        }
    }
    return best;
}

} // namespace

bool FileTypeTable::registerType(const FileType& type) {
    const bool opens =
        (type.reader != nullptr || type.floatReader != nullptr) && !type.openPattern.empty();
    const bool saves =
        (type.writer != nullptr || type.floatWriter != nullptr) && !type.savePattern.empty();
    if ((opens && openCount() == capacity) || (saves && saveCount() == capacity)) {
        return false;
    }
    const int openIndex = opens ? openCount() : -1;
    const int saveIndex = saves ? saveCount() : -1;
    if (opens) {
        open_.push_back({type, saveIndex});
    }
    if (saves) {
        save_.push_back({type, openIndex});
    }
    openFilter_.clear();
    saveFilter_.clear();
    return true;
}

int FileTypeTable::saveIndexForOpen(int openIndex) const {
    return isOpenIndex(openIndex) ? open_[std::size_t(openIndex)].pairedIndex : -1;
}

int FileTypeTable::openIndexForSave(int saveIndex) const {
    return isSaveIndex(saveIndex) ? save_[std::size_t(saveIndex)].pairedIndex : -1;
}

int FileTypeTable::findOpenType(const std::string& name) const {
    const std::vector<int> best = bestOpenTypes(name);
    return best.empty() ? -1 : best.front();
}

std::vector<int> FileTypeTable::bestOpenTypes(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    const auto existing = findExistingFile(name);
    const std::string matched = existing ? fileTitle(*existing) : name;
    return bestMatches(openCount(),
                       [&](int i) { return matchPattern(matched, openType(i).openPattern); });
}

std::vector<int> FileTypeTable::bestSaveTypes(const std::string& name) const {
    return bestMatches(saveCount(),
                       [&](int i) { return matchPattern(name, saveType(i).savePattern); });
}

std::string FileTypeTable::openStem(const std::string& name, int openIndex) const {
    if (openIndex == -1) {
        openIndex = findOpenType(name);
    }
    // The name is kept as typed: this file system has no short names, and a name that
    // differs from the file's only in letter case is kept as the user wrote it.
    std::string stem = name;
    if (isOpenIndex(openIndex)) {
        stem.resize(stem.size() - std::size_t(matchPattern(stem, openType(openIndex).openPattern)));
    }
    return stem;
}

std::string FileTypeTable::saveStem(const std::string& name, int saveIndex) const {
    if (saveIndex == -1) {
        const std::vector<int> best = bestSaveTypes(name);
        saveIndex = best.empty() ? -1 : best.front();
    }
    std::string stem = name;
    if (isSaveIndex(saveIndex)) {
        stem.resize(stem.size() - std::size_t(matchPattern(stem, saveType(saveIndex).savePattern)));
    }
    return stem;
}

std::string FileTypeTable::saveName(const std::string& stem, int saveIndex) const {
    const std::string& pattern = saveType(saveIndex).savePattern;
    std::string first = pattern.substr(0, pattern.find(';'));
    first.erase(0, first.find_first_not_of('*'));
    return stem + first;
}

int FileTypeTable::findOpenId(const std::string& id) const {
    for (int i = 0; i < openCount(); ++i) {
        if (openType(i).id == id) {
            return i;
        }
    }
    return -1;
}

int FileTypeTable::findSaveId(const std::string& id) const {
    for (int i = 0; i < saveCount(); ++i) {
        if (saveType(i).id == id) {
            return i;
        }
    }
    return -1;
}

const std::string& FileTypeTable::openFilter() const {
    if (openFilter_.empty()) {
        openFilter_ = buildFilter(open_, [](const FileType& type) { return type.openPattern; });
    }
    return openFilter_;
}

const std::string& FileTypeTable::saveFilter() const {
    if (saveFilter_.empty()) {
        saveFilter_ = buildFilter(save_, [](const FileType& type) { return type.savePattern; });
    }
    return saveFilter_;
}
