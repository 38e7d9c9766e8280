// Whole files read and written by the tests, as bytes: a file that cannot be read reads as
// empty, which the test's own comparison then shows.
//   const std::string text = readWholeFile(path);
//   const auto bytes = readWholeFile<std::vector<std::uint8_t>>(path);
#pragma once

#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <string>
#include <string_view>

template <typename Bytes = std::string>
Bytes readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    try {
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        // A read that fails half way (a process's /proc file as it ends).
        return Bytes();
    }
}

inline void writeWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}
