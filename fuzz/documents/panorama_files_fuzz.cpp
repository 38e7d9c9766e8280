// Opening a panorama from hostile files, through the reader the editor and the command-line
// tool use (readFromFile): the first byte picks an open type of the target's family (set by
// CMake as FUZZ_PANORAMAS, see panorama_family.h), the rest holds its pictures, the faces of
// a six-file set separated by faceSeparator. An ioException is the expected end of a bad
// panorama; anything else is a finding.
#include "base/io_exception.h"
#include "codecs/reader_memory.h"
#include "documents/face_tags.h"
#include "documents/read_from_file.h"
#include "documents/standard_file_types.h"
#include "editor/engine/declining_prompts.h"
#include "fuzz_support.h"
#include "geometry/six_image.h"
#include "panorama_family.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One folder for this process's files, removed at exit.
const fs::path& folder() {
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "fuzz-panorama-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        std::atexit([] { fs::remove_all(folder()); });
        return fs::path(pattern);
    }();
    return path;
}

void save(const fs::path& file, std::span<const std::uint8_t> bytes) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fclose(out) != 0) {
        std::abort();
    }
}

// The input's pictures: up to six pieces between separators.
std::vector<std::span<const std::uint8_t>> pieces(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view separator = faceSeparator;
    std::vector<std::span<const std::uint8_t>> found;
    while (found.size() < 5) {
        const auto at = std::search(bytes.begin(), bytes.end(), separator.begin(), separator.end());
        if (at == bytes.end()) {
            break;
        }
        found.push_back(bytes.first(std::size_t(at - bytes.begin())));
        bytes = bytes.subspan(std::size_t(at - bytes.begin()) + separator.size());
    }
    found.push_back(bytes);
    return found;
}

// Writes the pictures under the names the type opens and opens the first. The folder holds
// nothing else, so that every input reads the same files whatever ran before it.
void openPanorama(int openIndex, std::span<const std::uint8_t> bytes) {
    for (const fs::directory_entry& left : fs::directory_iterator(folder())) {
        fs::remove_all(left.path());
    }
    const FileType& type = standardFileTypes().openType(openIndex);
    const std::string pattern = type.openPattern.substr(0, type.openPattern.find(';'));
    const std::string opened = (folder() / ("sky" + pattern.substr(1))).string();
    const std::vector<std::span<const std::uint8_t>> pictures = pieces(bytes);
    const bool sixFiles =
        hasSixFaceFiles(type.layout) || type.layout == PanoramaLayout::ConventionFaces;
    if (sixFiles) {
        const std::array<const char*, 6>& tags = type.convention != nullptr ? type.convention->tags
                                                 : type.layout == PanoramaLayout::QuakeFaces
                                                     ? quakeFaceTags
                                                     : faceTags;
        const std::string extension = opened.substr(opened.rfind('.'));
        const std::string stem = standardFileTypes().openStem(opened, openIndex);
        for (std::size_t i = 0; i < tags.size(); ++i) {
            // A face the input does not give is an empty file, a face that cannot be read.
            save(stem + tags[i] + extension,
                 i < pictures.size() ? pictures[i] : std::span<const std::uint8_t>());
        }
    } else {
        save(opened, pictures.front());
    }
    SixImage document;
    // Nobody answers: a cylinder keeps the field of view it proposes.
    DecliningPrompts prompts;
    readFromFile(document, prompts, openIndex, opened);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    prepareFuzzRun();
    if (size == 0) {
        return 0;
    }
    // A machine of little memory: the pictures, and the faces converted from them, stay
    // small enough to be made in milliseconds.
    const ReaderMemoryLimit memory(fuzzReaderMemory / 128);
    const std::vector<int>& types = panoramaFamily(PanoramaFamily(FUZZ_PANORAMAS));
    try {
        openPanorama(types[data[0] % types.size()], std::span(data + 1, size - 1));
    } catch (const ioException&) {
    }
    return 0;
}
