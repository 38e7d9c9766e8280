// Folders of the tests under the build tree, named after the test under way, so that tests
// running beside each other (each its own CTest test) never share one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// BUILD/AREA/SUITE/TEST, emptied and made anew (a parameterised case's "/" becomes "_"). It
// is kept after the test, so that a failure's files can be looked at.
std::filesystem::path freshTestFolder(std::string_view area);

// A fresh folder of the test under way (as freshTestFolder, in AREA/SUITE/TEST-N for the Nth
// of the test), removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(std::string_view area = "temporary");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    // The names of the entries in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path folder_;
};
