// A fresh folder for each test of file work, named after the test, with the listings the
// tests check their results with (whole files are tests/support's).
#pragma once

#include "tests/support/test_folder.h"
#include "tests/support/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <string>

class FileTestFolder : public ::testing::Test {
protected:
    explicit FileTestFolder(const char* suite) : suite_(suite) {}

    void SetUp() override { folder = freshTestFolder(suite_); }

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
