// The codec benchmarks' files: in a folder of their own under the temporary folder, made once.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string benchFile(const char* name) {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "halvoren-bench-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }();
    return folder + "/" + name;
}
