// A fresh folder for each test of file work, named after the test, with the few file
// operations the tests check their results with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

class FileTestFolder : public ::testing::Test {
protected:
    explicit FileTestFolder(const char* suite) : suite_(suite) {}

    void SetUp() override {
        folder = std::filesystem::path(HALVOREN_TEST_BINARY_DIR) / suite_ /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    static void write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t entryCount() const {
        return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
    }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path folder;

private:
    const char* suite_;
};
