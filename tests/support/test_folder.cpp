#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string withoutSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

fs::path testPath(std::string_view area) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path base = fs::path(HALVOREN_TEST_BINARY_DIR) / area;
    if (test == nullptr) {
        return base / "outside_a_test";
    }
    return base / withoutSlashes(test->test_suite_name()) / withoutSlashes(test->name());
}

void makeFresh(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

} // namespace

fs::path freshTestFolder(std::string_view area) {
    const fs::path folder = testPath(area);
    makeFresh(folder);
    return folder;
}

TempFolder::TempFolder(std::string_view area) {
    // The test's folders are counted, so that several in one test stay apart.
    static std::mutex guard;
    static std::map<fs::path, int> made;
    const fs::path test = testPath(area);
    int count = 0;
    {
        const std::lock_guard lock(guard);
        count = ++made[test];
    }
    folder_ = test.parent_path() / (test.filename().string() + "-" + std::to_string(count));
    makeFresh(folder_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        result.push_back(entry.path().filename().string());
    }
    std::sort(result.begin(), result.end());
    return result;
}
