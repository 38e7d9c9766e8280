// The one exception of file work: which file, and what was being done to it.
#pragma once

#include <exception>
#include <string>

class ioException : public std::exception {
public:
    enum Kind { Opening = 0, Closing = 1, Reading = 2, Writing = 3 };

    ioException(std::string fileName, Kind kind);
    // The same with what was wrong, shown after the name: "IO Error reading sky.png: ...".
    ioException(std::string fileName, Kind kind, const std::string& reason);

    const std::string& fileName() const noexcept { return fileName_; }
    Kind kind() const noexcept { return kind_; }

    // The text of the file-error box: "IO Error reading <name>" and its siblings.
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string fileName_;
    Kind kind_;
    std::string text_;
};
