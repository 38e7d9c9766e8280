#include "documents/file_names.h"

#include "platform/existing_file.h"
#include "platform/regular_file.h"

#include <sys/stat.h>

#include <cstdio>

std::string folderPart(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string fileTitle(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string extensionOf(const std::string& name) {
    const std::string title = fileTitle(name);
    const std::size_t dot = title.find_last_of('.');
    return dot == std::string::npos ? std::string() : title.substr(dot);
}

std::string existingOrGiven(const std::string& name) {
    return findExistingFile(name).value_or(name);
}

bool canOpenForReading(const std::string& fileName) {
    std::FILE* file = openRegularFileStream(fileName);
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
